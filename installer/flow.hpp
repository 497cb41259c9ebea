#pragma once
// The installer's dialogue, top to bottom.
#include "carried_tree.hpp"
#include "console.hpp"
#include "platform.hpp"
#include "settings.hpp"

namespace installer {

// Runs the whole installation and returns the exit code: 0 when it went through, 1 when it was
// cancelled or stopped in stage 1.
int runInstaller(Console& con, Platform& os, const CarriedTree& tree, const Settings& settings);

}  // namespace installer
