/*
 * Words the error text for a program's non-zero exit code.
 */
#include "platform.hpp"

namespace installer {

std::string exitStatusText(long code) {
    return "код завершения " + std::to_string(code);
}

}  // namespace installer
