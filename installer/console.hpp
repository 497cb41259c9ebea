#pragma once
// The installer's console: questions, answers and the closing pause. One reader over standard
// input serves every question and the pause; nothing else reads standard input.
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace installer {

// Thrown by Console::stop; the installer ends with this exit code.
struct Stopped {
    int exitCode;
};

class Console {
  public:
    Console(std::istream& in, std::ostream& out) : in_(in), out_(out) {}

    // Prints a line; with a value, the fixed text, one space and the value.
    void line(std::string_view text = {});
    void line(std::string_view text, std::string_view value);

    // Prints the prompt without a line end and returns the next input line, trimmed. At the end
    // of input, or on a read error, the answer is empty.
    std::string ask(std::string_view prompt);
    void pause();
    // Empty line, the message, pause, then ends the installer with exit code 1.
    [[noreturn]] void stop(std::string_view message);

    void flush() { out_.flush(); }
    // True once standard input has ended: a question can no longer be answered.
    bool ended() const { return !in_.good(); }

  private:
    std::istream& in_;
    std::ostream& out_;
};

// Whether an answer means yes: empty, or beginning with да, д, y, yes or 1 — also as the bytes
// of code pages 866 and 1251, since a console that kept its code page sends those.
bool yes(std::string_view answer);

}  // namespace installer
