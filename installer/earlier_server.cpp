/*
 * Asks a hall server still running from the install folder to stop, so that its program file can
 * be replaced. For each process running that file, stopEarlierServer tries the ports from
 * candidatePorts until one answers the ping with its own number, and that port gets the stop
 * request. The processes asked are then waited for together.
 */
#include "earlier_server.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

#include "paths.hpp"

namespace installer {

namespace {

// from_chars stops at the first character that is not a digit, so the check on end rejects
// "8080x". 0 and 65536 are refused, 1 and 65535 pass.
std::optional<int> portNumber(std::string_view text) {
    int port = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (ec != std::errc() || end != text.data() + text.size() || port <= 0 || port > 65535)
        return std::nullopt;
    return port;
}

// The ports worth asking, lowest first: the hall port is always below the secure port (+363),
// so the secure port is never sent plain HTTP when the hall port answers first.
std::vector<int> candidatePorts(const RunningProgram& program, const Settings& settings) {
    std::vector<int> ports = program.listening;
    if (ports.empty()) {
        // server-zala [port [data file]] [nobrowser]
        auto fromLine = program.args.empty() ? std::nullopt : portNumber(program.args.front());
        // A first argument that is no port, such as nobrowser, falls back to settings.port. If
        // that is no port either, the list stays empty and the process is not asked.
        if (auto port = fromLine ? fromLine : portNumber(settings.port)) ports.push_back(*port);
    }
    std::sort(ports.begin(), ports.end());
    // unique drops only neighbouring duplicates, so the sort must come first.
    ports.erase(std::unique(ports.begin(), ports.end()), ports.end());
    return ports;
}

}  // namespace

bool isHallPing(std::string_view body, int port) {
    // Returns the raw text of a value: {"ok":true,"port":8080} gives 8080 for port. A quoted value
    // keeps its quotes, so "true" as a string does not match.
    auto member = [&body](std::string_view name) -> std::string_view {
        std::string key = "\"" + std::string(name) + "\"";
        size_t pos = body.find(key);
        if (pos == std::string_view::npos) return {};
        pos = body.find_first_not_of(" \t\r\n", pos + key.size());
        if (pos == std::string_view::npos || body[pos] != ':') return {};
        pos = body.find_first_not_of(" \t\r\n", pos + 1);
        if (pos == std::string_view::npos) return {};
        size_t end = body.find_first_of(",} \t\r\n", pos);
        return body.substr(pos, end == std::string_view::npos ? body.size() - pos : end - pos);
    };
    return body.starts_with("{") && member("ok") == "true" &&
           member("port") == std::to_string(port);
}

void stopEarlierServer(Platform& os, const Settings& settings, const std::string& installFolder) {
    const std::string program = joinPath(installFolder, "server-zala.exe", os.separator());
    if (!os.exists(program)) return;
    std::vector<unsigned long> asked;
    for (const auto& running : os.runningPrograms(program)) {
        for (int port : candidatePorts(running, settings)) {
            auto ping = os.httpGetLocal(port, "/api/ping", 1000);
            if (!ping || !isHallPing(*ping, port)) continue;
            os.httpGetLocal(port, "/api/stop", 3000);
            // Noted whatever the stop request returned, so the process is waited for even when no
            // answer came.
            asked.push_back(running.id);
            break;
        }
    }
    if (!asked.empty()) (void)os.waitForEnd(asked, 5000);
}

}  // namespace installer
