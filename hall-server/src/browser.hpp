// Opens an address in the computer's default browser.
#pragma once

#include <string>

namespace zal {

// Asks the system to open url; errors are ignored.
void open_in_browser(const std::string& url);

}  // namespace zal
