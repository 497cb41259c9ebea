#pragma once
// The Windows command line of a program and its arguments.
#include <string>

#include "platform.hpp"

namespace installer {

// Arguments are quoted by the rules the C runtime uses to split them again. cmd splits its
// command line its own way: after /c the whole rest is wrapped in one more pair of quotes, which
// cmd strips, so quoted paths with spaces, parentheses or & reach it intact.
std::string windowsCommandLine(const Command& command);

}  // namespace installer
