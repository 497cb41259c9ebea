#pragma once
// Running a generated PowerShell script, and the script that creates the five shortcuts.
#include <string>
#include <string_view>

#include "platform.hpp"
#include "settings.hpp"

namespace installer {

// PowerShell single-quoting: every single quote doubled, the whole in single quotes. The
// typographic single quotes count as quotes for PowerShell and are doubled as well.
std::string q(std::string_view text);

// The inside of q, without the enclosing quotes.
std::string doubleQuotes(std::string_view text);

// Writes the script (UTF-8 with a byte-order mark) to the temporary folder, runs it with
// powershell and removes it again, also when the run failed.
Error runPS(Platform& os, std::string_view script);

// The script that creates the five shortcuts on the desktop and in the Start-menu folder.
std::string shortcutScript(const Settings& settings, std::string_view installFolder);

Error shortcuts(Platform& os, const Settings& settings, const std::string& installFolder);

}  // namespace installer
