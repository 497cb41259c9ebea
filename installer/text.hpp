#pragma once
// UTF-8 helpers for answers typed at the console. Bytes that are not valid UTF-8 (an answer
// that arrived in code page 866 or 1251) are kept as they are.
#include <string>
#include <string_view>

namespace installer {

// Removes leading and trailing white space in the Unicode sense.
std::string trimSpace(std::string_view text);

// Unicode simple lower-case mapping of every validly encoded letter.
std::string toLower(std::string_view text);

}  // namespace installer
