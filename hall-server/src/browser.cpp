/*
 * Hands an address to the system's own opener and returns without waiting for the browser: the
 * shell on Windows, a spawned helper program elsewhere.
 */
#include "browser.hpp"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#include "files.hpp"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
extern char** environ;
#endif

namespace zal {

void open_in_browser(const std::string& url) {
#ifdef _WIN32
    auto wide = u8path(url).wstring();
    ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
#else
#ifdef __APPLE__
    const char* opener = "open";
#else
    const char* opener = "xdg-open";
#endif
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // argv needs writable strings, hence the copies. The address is passed as a single argument
    // with no shell in between, so characters such as & keep their plain meaning.
    std::string arg0 = opener, arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, &actions, nullptr, argv, environ) == 0) {
        // Collect the opener when it ends, so it does not linger as a zombie.
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    }
    posix_spawn_file_actions_destroy(&actions);
#endif
}

}  // namespace zal
