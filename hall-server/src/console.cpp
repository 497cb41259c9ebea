#include "console.hpp"

#include <cstdio>
#include <mutex>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zal {

namespace {
std::mutex console_mu;

void put(std::FILE* f, std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::lock_guard lock(console_mu);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
}
}  // namespace

void console_init() {
#ifdef _WIN32
    // The launcher switches the console to UTF-8 too; this covers a start by double click.
    SetConsoleOutputCP(CP_UTF8);
#endif
}

void say(std::string_view line) { put(stdout, line); }
void say_error(std::string_view line) { put(stderr, line); }

}  // namespace zal
