#pragma once
// Joining folder names the way the install folder is built on each platform.
#include <string>
#include <string_view>

#include "platform.hpp"
#include "settings.hpp"

namespace installer {

// Joins a folder and a name with the separator, without doubling a trailing separator. On
// Windows ('\\') the forward slash counts as a separator too.
std::string joinPath(std::string_view folder, std::string_view name, char separator);

// The proposed install folder: the home folder (or the root folder when it is unknown) joined
// with dirName.
std::string defaultInstallFolder(const Platform& os, const Settings& settings);

// The folder a typed path means: as typed, with dirName always appended.
std::string typedInstallFolder(std::string_view typed, const Platform& os,
                               const Settings& settings);

}  // namespace installer
