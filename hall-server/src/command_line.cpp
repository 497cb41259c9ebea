/*
 * Builds the start options from the program's arguments. utf8_arguments gathers them as texts
 * without the program name; parse_command_line then reads them by position over the defaults and
 * lets the environment switch the browser off.
 */
#include "command_line.hpp"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace zal {

std::optional<Options> parse_command_line(const std::vector<std::string>& args,
                                          const fs::path& server_dir, const fs::path& current_dir,
                                          const char* no_browser_env, std::string& error) {
    Options opt;
    opt.data_file = server_dir / "turnir-data.json";
    if (!args.empty()) {
        const std::string& p = args[0];
        size_t start = (!p.empty() && p[0] == '+') ? 1 : 0;
        long value = 0;
        // One leading plus is skipped, and at most six digits are accepted, so value stays below
        // 1000000 and cannot overflow. "+8080" gives 8080; "70000" passes here and fails the range
        // check.
        bool digits = start < p.size() && p.size() - start <= 6;
        for (size_t i = start; digits && i < p.size(); ++i) {
            if (p[i] < '0' || p[i] > '9') digits = false;
            else value = value * 10 + (p[i] - '0');
        }
        if (!digits || value < 1 || value > 65535) {
            error = "Порт должен быть целым числом от 1 до 65535, а получено: " + p;
            return std::nullopt;
        }
        opt.port = static_cast<int>(value);
    }
    if (args.size() >= 2) {
        fs::path given = u8path(args[1]);
        opt.data_file = given.is_absolute() ? given : current_dir / given;
    }
    for (const auto& a : args) {
        if (a == "nobrowser") opt.browser = false;
    }
    // A variable that is set but empty changes nothing.
    if (no_browser_env && *no_browser_env) opt.browser = false;
    return opt;
}

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    std::vector<std::string> out;
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int n = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &n);
    // Index 0 is the program name. If splitting failed, wide is null and the list stays empty.
    for (int i = 1; wide && i < n; ++i) out.push_back(path_u8(fs::path(wide[i])));
    if (wide) LocalFree(wide);
#else
    for (int i = 1; i < argc; ++i) out.emplace_back(argv[i]);
#endif
    return out;
}

}  // namespace zal
