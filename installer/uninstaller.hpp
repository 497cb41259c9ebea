#pragma once
// udalit.bat: removes the shortcuts and the program files, keeps the tournament data.
#include <string>

#include "platform.hpp"
#include "settings.hpp"

namespace installer {

// The batch file's text: UTF-8 without a byte-order mark, CR LF after every line.
std::string uninstallText(const Settings& settings);

// Writes udalit.bat into the install folder; a failure is ignored.
void writeUninstall(Platform& os, const Settings& settings, const std::string& installFolder);

}  // namespace installer
