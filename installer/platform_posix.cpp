// The platform layer outside Windows: the native build that runs the installer's tests.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "platform.hpp"

// posix_spawnp takes the child's environment as an argument; passing this one hands on the
// installer's own.
extern char** environ;

namespace installer {

namespace {

// Takes the error number as a parameter, so a caller can pass a value it saved before a further
// system call changed errno.
std::string osError(const std::string& path, int err) {
    return path + ": " + std::strerror(err);
}

// Returns a connected non-blocking socket that the caller must close, or -1. Without blocking,
// connect returns at once and poll can limit the wait to timeoutMs.
int connectLocal(int port, int timeoutMs) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    // EINPROGRESS means the connection is still being made; any other error is final.
    if (errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int err = 0;
    socklen_t len = sizeof err;
    // A socket also turns writable when connecting failed, so SO_ERROR has to tell the outcome. A
    // poll result of 0 is a timeout.
    if (::poll(&p, 1, timeoutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 ||
        err != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Keeps no state of its own between calls. Methods returning Error give nothing on success and a
// text with the system's reason otherwise.
class PosixPlatform final : public Platform {
  public:
    void utf8Console() override {}
    char separator() const override { return '/'; }
    std::string rootFolder() const override { return "/"; }

    std::optional<std::string> homeFolder() const override {
        const char* home = std::getenv("HOME");
        // A HOME that is set but empty counts as unknown too.
        if (!home || !*home) return std::nullopt;
        return std::string(home);
    }

    std::string tempFolder() const override {
        const char* tmp = std::getenv("TMPDIR");
        return tmp && *tmp ? tmp : "/tmp";
    }

    bool exists(const std::string& path) const override {
        struct stat st;
        // lstat does not follow links, so a symbolic link counts as existing even when its target
        // is gone.
        return ::lstat(path.c_str(), &st) == 0;
    }

    Error createFolders(const std::string& path) override {
        if (path.empty()) return std::nullopt;
        // Starting at 1 skips the leading slash, which would otherwise give an empty first part.
        // "/a/b" creates "/a", then "/a/b".
        for (size_t pos = 1;; ++pos) {
            pos = path.find('/', pos);
            std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return osError(part, errno);
            if (pos == std::string::npos) break;
        }
        // mkdir reports EEXIST for a plain file as well, so only this check proves that the path
        // ended up as a folder. stat follows links, so a link to a folder is accepted.
        struct stat st;
        if (::stat(path.c_str(), &st) != 0) return osError(path, errno);
        if (!S_ISDIR(st.st_mode)) return osError(path, ENOTDIR);
        return std::nullopt;
    }

    Error writeFile(const std::string& path, std::string_view bytes) override {
        // A read-only file refuses writing here as it does on Windows, where the attribute holds
        // even for an administrator (root would otherwise pass over the permission bits).
        struct stat st;
        // When stat fails, as for a file that does not exist yet, open decides and reports any
        // error.
        if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
            return osError(path, EACCES);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return osError(path, errno);
        size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than offered, so the loop goes on from done until all are
            // written.
            ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                // close may change errno, so the reason is kept first.
                int err = errno;
                ::close(fd);
                return osError(path, err);
            }
            done += static_cast<size_t>(n);
        }
        // Some file systems report a failed write only on closing, so this result counts too.
        if (::close(fd) != 0) return osError(path, errno);
        return std::nullopt;
    }

    void removeFile(const std::string& path) override { ::unlink(path.c_str()); }

    Error renameOver(const std::string& from, const std::string& to) override {
        // The error names the target, not the temporary source. rename works only within one file
        // system, so both paths must lie on the same one.
        if (::rename(from.c_str(), to.c_str()) != 0) return osError(to, errno);
        return std::nullopt;
    }

    // Nothing locks a file here; a folder in its place or a read-only file is refused, as on
    // Windows.
    FileCheck checkReplace(const std::string& path) override {
        struct stat st;
        // Looks at a link itself, not its target, because rename replaces the link.
        if (::lstat(path.c_str(), &st) != 0) {
            // Only a missing file is fine; other failures, such as a parent folder that may not be
            // searched, count as refused.
            if (errno == ENOENT) return {};
            return {FileCheck::refused, osError(path, errno)};
        }
        if (S_ISDIR(st.st_mode)) return {FileCheck::refused, osError(path, EISDIR)};
        if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
            return {FileCheck::refused, osError(path, EACCES)};
        return {};
    }

    unsigned long processId() const override { return static_cast<unsigned long>(::getpid()); }

    Error run(const Command& command) override {
        pid_t pid;
        // With null input a program that reads gets end of file at once, instead of waiting or
        // taking the answers meant for the installer.
        if (auto err = spawn(command, true, pid)) return err;
        int status = 0;
        // A signal can interrupt the wait while the child still runs, so EINTR waits again.
        while (::waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR)
                return std::string("ожидание ") + command.program + ": " + std::strerror(errno);
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
        // A program ended by a signal gets 128 plus the signal number, as in a shell: signal 9
        // gives 137.
        return exitStatusText(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }

    void start(const Command& command) override {
        pid_t pid;
        (void)spawn(command, false, pid);
    }

    // The hall server runs from server-zala.exe only on Windows.
    std::vector<RunningProgram> runningPrograms(const std::string&) override { return {}; }
    // No processes are ever listed here, so there is nothing to wait for.
    bool waitForEnd(const std::vector<unsigned long>&, int) override { return true; }

    std::optional<std::string> httpGetLocal(int port, const std::string& path,
                                            int timeoutMs) override {
        int fd = connectLocal(port, timeoutMs);
        if (fd < 0) return std::nullopt;
        // Connection: close makes the server end the connection after its answer, which the
        // receive loop needs to know that the answer is whole.
        std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
        // One deadline covers sending and receiving together; connecting had its own timeoutMs
        // before it.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        auto left = [&] {
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // Never below 0, because poll takes a negative timeout as waiting without limit.
            return static_cast<int>(std::max<long long>(0, ms.count()));
        };
        size_t sent = 0;
        while (sent < request.size()) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, left()) != 1) break;
            // Without MSG_NOSIGNAL, a server that has already closed the connection would raise
            // SIGPIPE and end the installer.
            ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        std::string answer;
        bool complete = false;
        char buf[4096];
        // Skipped unless the whole request went out. An answer that grows past 65536 bytes ends
        // the loop with complete still false, so it is dropped.
        while (sent == request.size() && answer.size() <= (1u << 16)) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, left()) != 1) break;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            // Zero bytes means the server closed its side; a timeout or an error leaves the answer
            // incomplete.
            if (n == 0) complete = true;
            if (n <= 0) break;
            answer.append(buf, static_cast<size_t>(n));
        }
        ::close(fd);
        size_t body = answer.find("\r\n\r\n");
        if (!complete || body == std::string::npos) return std::nullopt;
        // Skips the four bytes of the blank line that ends the headers.
        return answer.substr(body + 4);
    }

    void sleepMs(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  private:
    // Sets pid only on success, so callers must not use it after an error.
    Error spawn(const Command& command, bool nullInput, pid_t& pid) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (nullInput) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // Changes the folder in the child alone; the installer's own working folder stays as it
        // was.
        if (!command.workdir.empty())
            posix_spawn_file_actions_addchdir_np(&actions, command.workdir.c_str());
        // The pointers refer to strings inside command, which outlive the call. The list starts
        // with the program name and must end with a null pointer.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(command.program.c_str()));
        for (const auto& a : command.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int rc =
            ::posix_spawnp(&pid, command.program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawnp returns the error number itself, so errno is not consulted.
        if (rc != 0) return "не удалось запустить " + command.program + ": " + std::strerror(rc);
        return std::nullopt;
    }
};

}  // namespace

std::unique_ptr<Platform> systemPlatform() {
    return std::make_unique<PosixPlatform>();
}

std::istream& standardInput() {
    return std::cin;
}

std::ostream& standardOutput() {
    return std::cout;
}

}  // namespace installer
