/*
 * Mixes real and pretended behaviour: file writes, replacements and, once any set locks run out,
 * lock checks go to the system platform in `real_`, while child processes, server lookups, waits
 * and HTTP requests are answered from fields the test fills in. Writes and replacements enter
 * `events` before they are tried, so failed attempts show up too. The `servers` list links the
 * process calls: a stop request clears `running`, and the lookup and the wait then no longer see
 * that server.
 */
#include "fake_platform.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace installer::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string.
    std::string pattern = (fs::temp_directory_path() / "kvarelt-installer-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // With an error code, a failed removal does not throw a filesystem error out of the
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void putFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

FakePlatform::FakePlatform() : real_(systemPlatform()) {}

Error FakePlatform::writeFile(const std::string& path, std::string_view bytes) {
    events.push_back("write " + path);
    return real_->writeFile(path, bytes);
}

Error FakePlatform::run(const Command& command) {
    runs.push_back(command);
    // The hook runs before the result is looked up, so it can see files that exist only during the
    // run.
    if (onRun) onRun(command);
    auto it = runResults.find(command.program);
    return it == runResults.end() ? std::nullopt : it->second;
}

Error FakePlatform::renameOver(const std::string& from, const std::string& to) {
    events.push_back("replace " + to);
    return real_->renameOver(from, to);
}

FileCheck FakePlatform::checkReplace(const std::string& path) {
    auto it = locks.find(path);
    if (it != locks.end() && it->second > 0) {
        // Each check uses up one count: with 2 set, two checks report a lock and the third asks
        // the real platform.
        --it->second;
        return {FileCheck::locked, path + ": занят другим процессом"};
    }
    return real_->checkReplace(path);
}

std::vector<RunningProgram> FakePlatform::runningPrograms(const std::string& programFile) {
    std::vector<RunningProgram> found;
    for (const auto& s : servers)
        if (s.running && s.program == programFile) found.push_back({s.id, s.args, s.listening});
    return found;
}

bool FakePlatform::waitForEnd(const std::vector<unsigned long>& ids, int) {
    events.push_back("wait");
    // Answers at once without waiting; an id that matches no server counts as ended.
    for (const auto& s : servers)
        if (s.running && std::find(ids.begin(), ids.end(), s.id) != ids.end()) return false;
    return true;
}

std::optional<std::string> FakePlatform::httpGetLocal(int port, const std::string& path, int) {
    events.push_back("request " + std::to_string(port) + path);
    for (auto& s : servers) {
        if (!s.running || s.port != port) continue;
        if (path == "/api/stop") {
            s.running = false;
            return "{\"ok\": true}";
        }
        if (path == "/api/ping")
            return "{\"ok\": true, \"port\": " + std::to_string(port) +
                   ", \"sport\": null, \"addrs\": [], \"local\": true, \"t\": 1}";
    }
    auto other = otherAnswers.find(port);
    if (other != otherAnswers.end()) return other->second;
    return std::nullopt;
}

}  // namespace installer::testing
