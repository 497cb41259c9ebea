#pragma once
// Windows cannot replace a running program file, so a hall server of an earlier installation is
// asked to stop (it saves its data first) before the program files are unpacked over it.
#include <string>

#include "platform.hpp"
#include "settings.hpp"

namespace installer {

// When the install folder holds a hall server and something listens on the hall port: asks it
// to stop and waits up to 5 s for the port to be free.
void stopEarlierServer(Platform& os, const Settings& settings, const std::string& installFolder);

}  // namespace installer
