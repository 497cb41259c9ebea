/*
 * Builds a single command line string from a program and its argument list. Ordinary programs get
 * each argument quoted so that the C runtime splits it back unchanged, while cmd gets its switches
 * as they are and everything after /c inside one outer pair of quotes.
 */
#include "command_line.hpp"

namespace installer {

namespace {

std::string quoteForRuntime(const std::string& arg) {
    // An empty argument must still be quoted, or it would vanish from the line.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special to the runtime only before a quote: there each is doubled and
        // one more escapes the quote itself. Elsewhere they are copied as counted.
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

// cmd knows no escapes: an argument with blanks or special characters goes in plain quotes.
std::string quoteForCmd(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t&()[]{}^=;!'+,`~|<>") == std::string::npos)
        return arg;
    return "\"" + arg + "\"";
}

bool isCmd(const std::string& program) {
    std::string p;
    for (char c : program) p += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return p == "cmd" || p == "cmd.exe";
}

}  // namespace

std::string windowsCommandLine(const Command& command) {
    std::string line = quoteForRuntime(command.program);
    if (isCmd(command.program)) {
        size_t i = 0;
        for (; i < command.args.size(); ++i) {
            line += " " + command.args[i];
            if (command.args[i] == "/c" || command.args[i] == "/C") {
                ++i;
                break;
            }
        }
        if (i < command.args.size()) {
            std::string rest;
            // With /c, C:\My Dir\a.cmd and x, the line becomes cmd /c ""C:\My Dir\a.cmd" x".
            for (; i < command.args.size(); ++i)
                rest += (rest.empty() ? "" : " ") + quoteForCmd(command.args[i]);
            line += " \"" + rest + "\"";
        }
        return line;
    }
    for (const auto& arg : command.args) line += " " + quoteForRuntime(arg);
    return line;
}

}  // namespace installer
