// File-system helpers: UTF-8 paths on every platform and writes that are never seen half-done.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zal {

namespace fs = std::filesystem;

fs::path u8path(std::string_view utf8);
std::string path_u8(const fs::path& p);

// Reads a whole file; false when it cannot be read.
bool read_file(const fs::path& p, std::string& out);

// Writes data to a new uniquely named temporary file (name ending in suffix) in the target's
// folder, flushes it to the disk and moves it over the target with one rename. Throws
// fs::filesystem_error on failure; the temporary file is removed then.
void atomic_write(const fs::path& target, std::string_view data, std::string_view suffix = ".tmp",
                  int mode = 0644);

// The folder that holds the running program.
fs::path program_dir();

// Local time formatted by strftime.
std::string local_time_text(const char* format);

// The error text of a failed file operation, as the console shows it.
std::string error_text(const std::exception& e);

}  // namespace zal
