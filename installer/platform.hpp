#pragma once
// Everything the installer asks of the operating system. The dialogue, the unpacking and the
// generated scripts use only this, so they run and are tested on any system.
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace installer {

// An error text from the operating system (or a short one of ours), or nothing on success.
using Error = std::optional<std::string>;

struct Command {
    std::string program;  // looked up along the PATH
    std::vector<std::string> args;
    std::string workdir;  // empty: the installer's own
};

class Platform {
  public:
    virtual ~Platform() = default;

    // Switches the console to UTF-8 for output and input.
    virtual void utf8Console() = 0;

    virtual char separator() const = 0;
    // The folder that stands in for an unknown home folder ("C:\" on Windows).
    virtual std::string rootFolder() const = 0;
    virtual std::optional<std::string> homeFolder() const = 0;
    virtual std::string tempFolder() const = 0;

    virtual bool exists(const std::string& path) const = 0;
    // Creates the folder and all missing parents (0755 where permission bits exist).
    virtual Error createFolders(const std::string& path) = 0;
    // Creates or truncates the file (0644) and writes all bytes. A read-only file is an error.
    virtual Error writeFile(const std::string& path, std::string_view bytes) = 0;
    virtual void removeFile(const std::string& path) = 0;

    // Runs a program with empty standard input and the installer's own output; waits for it.
    // A non-zero exit code is an error.
    virtual Error run(const Command& command) = 0;
    // Starts a program and does not wait; a failure to start is ignored.
    virtual void start(const Command& command) = 0;

    // True when a program accepts connections on 127.0.0.1 at this port.
    virtual bool portListening(int port) = 0;
    // GET http://127.0.0.1:{port}{path}; the answer is read and discarded, every error ignored.
    virtual void httpGetLocal(int port, const std::string& path, int timeoutMs) = 0;
    virtual void sleepMs(int ms) = 0;
};

// The platform this executable runs on.
std::unique_ptr<Platform> systemPlatform();

// Standard input as UTF-8 bytes. A Windows console is read as UTF-16 and converted, since its
// byte-wise reading loses non-ASCII letters on many Windows versions even in code page 65001.
std::istream& standardInput();

// Text for a program that ended with a non-zero exit code.
std::string exitStatusText(long code);

}  // namespace installer
