// The hall server's command line: [port [data file]] [nobrowser].
#pragma once

#include "files.hpp"

#include <optional>
#include <string>
#include <vector>

namespace zal {

struct Options {
    int port = 8080;
    fs::path data_file;    // absolute
    bool browser = true;
};

// args excludes the program name. Returns nothing and sets error for a port that is not a whole
// number from 1 to 65535.
std::optional<Options> parse_command_line(const std::vector<std::string>& args,
                                          const fs::path& server_dir, const fs::path& current_dir,
                                          const char* no_browser_env, std::string& error);

// The arguments as UTF-8 texts (on Windows read from the wide command line).
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace zal
