#pragma once
// A platform for tests: real files in a scratch folder, recorded child processes and requests.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform.hpp"

namespace installer::testing {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

std::string readFile(const std::string& path);
void putFile(const std::string& path, const std::string& bytes);

class FakePlatform : public Platform {
  public:
    FakePlatform();

    // What the tests set.
    std::optional<std::string> home;
    char sep = '/';
    std::string root = "/";
    std::string temp;
    std::map<std::string, Error> runResults;  // by program; missing: success
    std::function<void(const Command&)> onRun;
    bool serverListening = false;  // a hall server on the hall port, until asked to stop

    // What the tests read.
    std::vector<Command> runs;
    std::vector<Command> starts;
    std::vector<std::string> events;  // "write <path>", "stop-request", in order

    void utf8Console() override { events.push_back("utf8Console"); }
    char separator() const override { return sep; }
    std::string rootFolder() const override { return root; }
    std::optional<std::string> homeFolder() const override { return home; }
    std::string tempFolder() const override { return temp; }
    bool exists(const std::string& path) const override { return real_->exists(path); }
    Error createFolders(const std::string& path) override { return real_->createFolders(path); }
    Error writeFile(const std::string& path, std::string_view bytes) override;
    void removeFile(const std::string& path) override { real_->removeFile(path); }
    Error run(const Command& command) override;
    void start(const Command& command) override { starts.push_back(command); }
    bool portListening(int port) override;
    void httpGetLocal(int port, const std::string& path, int timeoutMs) override;
    void sleepMs(int) override {}

    int listeningPort = 0;
    std::string requestedPath;

  private:
    std::unique_ptr<Platform> real_;
};

}  // namespace installer::testing
