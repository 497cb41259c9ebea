#include "fake_platform.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace installer::testing {

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kvarelt-installer-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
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
    if (onRun) onRun(command);
    auto it = runResults.find(command.program);
    return it == runResults.end() ? std::nullopt : it->second;
}

bool FakePlatform::portListening(int port) {
    listeningPort = port;
    return serverListening;
}

void FakePlatform::httpGetLocal(int port, const std::string& path, int) {
    events.push_back("request " + std::to_string(port) + path);
    requestedPath = path;
    if (path == "/api/stop") serverListening = false;
}

}  // namespace installer::testing
