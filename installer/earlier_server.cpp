#include "earlier_server.hpp"

#include <charconv>

#include "paths.hpp"

namespace installer {

void stopEarlierServer(Platform& os, const Settings& settings, const std::string& installFolder) {
    if (!os.exists(joinPath(installFolder, "server-zala.exe", os.separator()))) return;
    int port = 0;
    auto [end, ec] =
        std::from_chars(settings.port.data(), settings.port.data() + settings.port.size(), port);
    if (ec != std::errc() || port <= 0 || port > 65535) return;
    if (!os.portListening(port)) return;
    os.httpGetLocal(port, "/api/stop", 3000);
    constexpr int step = 100;
    for (int waited = 0; waited < 5000 && os.portListening(port); waited += step) os.sleepMs(step);
}

}  // namespace installer
