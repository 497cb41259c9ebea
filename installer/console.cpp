/*
 * Writes messages and prompts to one stream and reads whole-line answers from another. Each write
 * is flushed at once, so text is visible before the program waits for input or starts other work.
 */
#include "console.hpp"

#include <array>

#include "text.hpp"

namespace installer {

void Console::line(std::string_view text) {
    out_ << text << '\n';
    out_.flush();
}

void Console::line(std::string_view text, std::string_view value) {
    out_ << text << ' ' << value << '\n';
    out_.flush();
}

std::string Console::ask(std::string_view prompt) {
    out_ << prompt;
    out_.flush();
    std::string answer;
    if (in_.good()) {
        std::getline(in_, answer);
    }
    // A failed or ended stream gives what was read before it, as an empty answer would.
    return trimSpace(answer);
}

void Console::pause() {
    out_ << "\nНажмите Enter, чтобы закрыть окно... ";
    out_.flush();
    std::string ignored;
    if (in_.good()) std::getline(in_, ignored);
}

void Console::stop(std::string_view message) {
    line();
    line(message);
    pause();
    // Thrown rather than exiting here, so destructors on the way up still run.
    throw Stopped{1};
}

bool yes(std::string_view answer) {
    std::string a = trimSpace(toLower(answer));
    if (a.empty()) return true;
    static constexpr std::array<std::string_view, 9> prefixes = {
        "да", "д", "y", "yes", "1", "\xA4\xA0", "\xA4", "\xE4\xE0", "\xE4",
    };
    // Only the beginning is compared, so "yes, please" counts as yes.
    for (auto p : prefixes) {
        if (a.starts_with(p)) return true;
    }
    return false;
}

}  // namespace installer
