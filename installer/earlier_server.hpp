#pragma once
// Windows cannot replace a running program file, so a hall server of an earlier installation in
// the same folder is asked to stop (it saves its data first) before the program files are
// replaced. A hall server of another folder is never touched, whatever port it has.
#include <string>
#include <string_view>

#include "platform.hpp"
#include "settings.hpp"

namespace installer {

// Finds the processes running this folder's server-zala.exe, asks each through its hall port to
// stop, and waits up to 5 s for them to end. The hall port is one the process listens on (when
// the system tells) or the one on its command line (the build's port when it names none), and
// counts only when the hall server there answers /api/ping with that very port.
void stopEarlierServer(Platform& os, const Settings& settings, const std::string& installFolder);

// Whether a /api/ping answer comes from a hall server on this port.
bool isHallPing(std::string_view body, int port);

}  // namespace installer
