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

    // A hall server process as the fake knows it.
    struct Server {
        unsigned long id = 0;
        std::string program;            // the program file it runs from
        std::vector<std::string> args;  // its command line after the program
        std::vector<int> listening;     // what the system tells of its ports (may be empty)
        int port = 0;                   // where it answers plain HTTP
        bool running = true;            // until asked to stop
    };

    // What the tests set.
    std::optional<std::string> home;
    char sep = '/';
    std::string root = "/";
    std::string temp;
    std::map<std::string, Error> runResults;  // by program; missing: success
    std::function<void(const Command&)> onRun;
    std::vector<Server> servers;
    std::map<int, std::string> otherAnswers;  // port → body of whatever else answers there
    std::map<std::string, int> locks;         // file → how many more checks find it locked

    // What the tests read.
    std::vector<Command> runs;
    std::vector<Command> starts;
    // "write <path>", "replace <target>", "request <port><path>", "wait", in order
    std::vector<std::string> events;

    void utf8Console() override { events.push_back("utf8Console"); }
    char separator() const override { return sep; }
    std::string rootFolder() const override { return root; }
    std::optional<std::string> homeFolder() const override { return home; }
    std::string tempFolder() const override { return temp; }
    bool exists(const std::string& path) const override { return real_->exists(path); }
    Error createFolders(const std::string& path) override { return real_->createFolders(path); }
    Error writeFile(const std::string& path, std::string_view bytes) override;
    void removeFile(const std::string& path) override { real_->removeFile(path); }
    Error renameOver(const std::string& from, const std::string& to) override;
    FileCheck checkReplace(const std::string& path) override;
    unsigned long processId() const override { return 4242; }
    Error run(const Command& command) override;
    void start(const Command& command) override { starts.push_back(command); }
    std::vector<RunningProgram> runningPrograms(const std::string& programFile) override;
    bool waitForEnd(const std::vector<unsigned long>& ids, int timeoutMs) override;
    std::optional<std::string> httpGetLocal(int port, const std::string& path,
                                            int timeoutMs) override;
    void sleepMs(int) override {}

  private:
    std::unique_ptr<Platform> real_;
};

}  // namespace installer::testing
