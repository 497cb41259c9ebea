#pragma once
// Stage 1 of the installation: the program files, the arhiv folder and the uninstaller.
#include <string>

#include "carried_tree.hpp"
#include "console.hpp"
#include "platform.hpp"
#include "settings.hpp"

namespace installer {

// Creates the install folder, stops this folder's running hall server, makes sure every file to
// be replaced can be replaced (a locked one is named, with the choice to try again or cancel),
// and only then writes anything. Stops the installer when the folder cannot be created, the
// files cannot be written or the user cancels.
void programFiles(Console& con, Platform& os, const CarriedTree& tree, const Settings& settings,
                  const std::string& folder);

}  // namespace installer
