#pragma once
// Everything the installer asks of the operating system. The dialogue, the unpacking and the
// generated scripts use only this, so they run and are tested on any system.
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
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

// Whether an existing file can be replaced now.
struct FileCheck {
    enum State { replaceable, locked, refused };
    State state = replaceable;
    std::string error;  // for locked and refused: the file and the system's reason
};

// A process running from a given program file.
struct RunningProgram {
    unsigned long id = 0;
    std::vector<std::string> args;  // its command-line arguments, without the program
    std::vector<int> listening;     // TCP ports it listens on, where the system tells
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
    // Moves a file over another in one step: the target is either the old or the new file.
    virtual Error renameOver(const std::string& from, const std::string& to) = 0;
    // A missing file is replaceable; one that another program holds open is locked; a read-only
    // file or a folder in its place is refused.
    virtual FileCheck checkReplace(const std::string& path) = 0;
    // Distinguishes this installer's temporary files from those of another run.
    virtual unsigned long processId() const = 0;

    // Runs a program with empty standard input and the installer's own output; waits for it.
    // A non-zero exit code is an error.
    virtual Error run(const Command& command) = 0;
    // Starts a program and does not wait; a failure to start is ignored.
    virtual void start(const Command& command) = 0;

    // The processes whose program is this very file (compared as files, not as path texts).
    virtual std::vector<RunningProgram> runningPrograms(const std::string& programFile) = 0;
    // Waits until none of these processes runs any more, at most timeoutMs; true when so.
    virtual bool waitForEnd(const std::vector<unsigned long>& ids, int timeoutMs) = 0;
    // GET http://127.0.0.1:{port}{path}: the body of the answer, or nothing on any failure.
    virtual std::optional<std::string> httpGetLocal(int port, const std::string& path,
                                                    int timeoutMs) = 0;
    virtual void sleepMs(int ms) = 0;
};

// The platform this executable runs on.
std::unique_ptr<Platform> systemPlatform();

// Standard input as UTF-8 bytes. A Windows console is read as UTF-16 and converted, since its
// byte-wise reading loses non-ASCII letters on many Windows versions even in code page 65001.
std::istream& standardInput();

// Standard output. Each flush is one message: on a Windows console it goes out as one write of
// UTF-16 text, since a console that receives UTF-8 in pieces shows every split letter as "�";
// elsewhere the UTF-8 bytes go out in one write.
std::ostream& standardOutput();

// Text for a program that ended with a non-zero exit code.
std::string exitStatusText(long code);

}  // namespace installer
