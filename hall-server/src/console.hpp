// Console output of the hall server: UTF-8 lines, written whole even from several threads.
#pragma once

#include <string_view>

namespace zal {

void console_init();
void say(std::string_view line);        // standard output
void say_error(std::string_view line);  // standard error

}  // namespace zal
