/*
 * File helpers for the server: UTF-8 path conversion, whole-file reading, replacement of a file in
 * one step, and readable texts for errors. atomic_write has one version for Windows and one for
 * POSIX, both following the same path: write a uniquely named file beside the target, flush it,
 * then rename it over the target. A reader therefore finds either the old content or the new.
 * Write failures are thrown as filesystem_error, while read_file reports failure through its
 * result.
 */
#include "files.hpp"

#include "ids.hpp"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <system_error>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zal {

fs::path u8path(std::string_view utf8) {
    // A path made from char8_t text is read as UTF-8 on every platform; from plain char, Windows
    // would use its code page.
    std::u8string text(utf8.begin(), utf8.end());
    return fs::path(text);
}

std::string path_u8(const fs::path& p) {
    auto text = p.u8string();
    return std::string(text.begin(), text.end());
}

bool read_file(const fs::path& p, std::string& out) {
    std::error_code ec;
    // A folder opens as a stream on some systems; only regular files hold data.
    if (!fs::is_regular_file(p, ec)) return false;
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

namespace {

// The seed differs between processes, and the counter separates calls made within one clock tick.
// At most 32 digits and a terminator fit the buffer.
std::string unique_tag() {
    static std::atomic<unsigned> counter{0};
    static const unsigned seed = std::random_device{}();
    char tag[48];
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    std::snprintf(tag, sizeof tag, "%x%llx%x", seed, static_cast<unsigned long long>(now),
                  counter.fetch_add(1));
    return tag;
}

[[noreturn]] void fail(const char* what, const fs::path& p, int err) {
    throw fs::filesystem_error(what, p, std::error_code(err, std::generic_category()));
}

}  // namespace

#ifdef _WIN32

void atomic_write(const fs::path& target, std::string_view data, std::string_view suffix,
                  int mode) {
    (void)mode;
    std::string tail = ".";
    tail.append(unique_tag()).append(suffix);
    fs::path temp = target;
    temp += u8path(tail);
    // Exclusive creation refuses a name that already exists, and binary mode keeps line ends from
    // being translated.
    int fd = _wopen(temp.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
    if (fd < 0) fail("open", temp, errno);
    size_t done = 0;
    while (done < data.size()) {
        // _write returns an int, so a piece is held to 1 GiB to keep the count within its range.
        auto piece = static_cast<unsigned>(std::min<size_t>(data.size() - done, 1u << 30));
        int n = _write(fd, data.data() + done, piece);
        if (n <= 0) {
            // Saved first, because closing and deleting may overwrite errno.
            int err = errno;
            _close(fd);
            _wunlink(temp.c_str());
            fail("write", temp, err);
        }
        done += static_cast<size_t>(n);
    }
    if (_commit(fd) != 0 || _close(fd) != 0) {
        int err = errno;
        _wunlink(temp.c_str());
        fail("flush", temp, err);
    }
    // A virus scanner or an indexer may hold the target for a moment: try again briefly.
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(temp.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        DWORD err = GetLastError();
        // Twenty waits of 50 ms allow about one second; other errors end the attempt at once.
        if (attempt < 20 && (err == ERROR_ACCESS_DENIED || err == ERROR_SHARING_VIOLATION ||
                             err == ERROR_LOCK_VIOLATION)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        _wunlink(temp.c_str());
        throw fs::filesystem_error("rename", temp, target,
                                   std::error_code(static_cast<int>(err), std::system_category()));
    }
}

fs::path program_dir() {
    std::wstring buffer(32768, L'\0');
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // n excludes the terminator, so this cuts off the unused zeros.
    buffer.resize(n);
    return fs::path(buffer).parent_path();
}

#else

void atomic_write(const fs::path& target, std::string_view data, std::string_view suffix,
                  int mode) {
    std::string tail = ".";
    tail.append(unique_tag()).append(suffix);
    // The temporary file lies in the target's own folder, since a rename cannot cross file
    // systems.
    fs::path temp = target;
    temp += tail;
    // Only the owner can read the file while it is being written; the requested mode is set once
    // the content is complete.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail("open", temp, errno);
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A return of zero sets no errno, so a general I/O error is reported instead.
            int err = n < 0 ? errno : EIO;
            ::close(fd);
            ::unlink(temp.c_str());
            fail("write", temp, err);
        }
        done += static_cast<size_t>(n);
    }
    // fchmod is not narrowed by the umask. The flush comes before the rename so that the target's
    // name does not reach the disk ahead of its content.
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0 || ::fsync(fd) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        fail("flush", temp, err);
    }
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        fail("close", temp, err);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        fail("rename", temp, err);
    }
    // The rename itself reaches the disk with the folder.
    fs::path folder = target.parent_path();
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the target is already replaced, so a folder that cannot be opened or flushed is not
    // reported as a failed write.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

fs::path program_dir() {
    std::error_code ec;
    auto exe = fs::read_symlink("/proc/self/exe", ec);
    // Where the link cannot be read, the current folder stands in.
    if (ec) return fs::current_path();
    return exe.parent_path();
}

#endif

std::string local_time_text(const char* format) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[64];
    // A result that does not fit in 64 bytes makes strftime return 0, and the text is then empty.
    size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

// Gives the bare reason without the path, as valid UTF-8 and without closing full stops, spaces or
// line ends, so that it can be put inside a sentence or a JSON answer.
std::string error_reason(const std::exception& e) {
    std::string text;
    if (auto* fe = dynamic_cast<const fs::filesystem_error*>(&e)) {
        text = fe->code().message();
    } else if (auto* se = dynamic_cast<const std::system_error*>(&e)) {
        text = se->code().message();
    } else {
        text = e.what();
    }
    // A system message may come in the console's code page rather than UTF-8.
    std::string out;
    for (size_t i = 0; i < text.size();) {
        size_t at = i;
        // Decoding moves i past a good character, which is copied whole. After a bad one only a
        // single byte becomes "?", and reading resumes at the next byte, so the loop always
        // advances.
        if (decode_utf8(text, i) < 0) {
            out.push_back('?');
            i = at + 1;
        } else {
            out.append(text, at, i - at);
        }
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.')) out.pop_back();
    return out;
}

// Names are collected first and removed afterwards, so the folder does not change under the
// iterator. Errors are ignored: a missing folder simply yields nothing to remove.
void remove_leftovers(const fs::path& folder, std::string_view prefix, std::string_view suffix) {
    std::error_code ec;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = path_u8(it->path().filename());
        // The length check keeps prefix and suffix from overlapping: "ab.tmp" does not match
        // prefix "ab." with suffix ".tmp".
        if (name.size() >= prefix.size() + suffix.size() && name.starts_with(prefix) && name.ends_with(suffix) &&
            it->is_regular_file(ec))
            found.push_back(it->path());
    }
    for (const auto& p : found) fs::remove(p, ec);
}

// Only the part before the first dot counts, without trailing spaces and regardless of ASCII case:
// "com1.txt" is a device name, "COM10" is not.
bool windows_device_name(std::string_view name) {
    std::string stem(name.substr(0, name.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (auto& c : stem) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL" || stem == "CONIN$" || stem == "CONOUT$")
        return true;
    if (stem.size() < 4 || (stem.compare(0, 3, "COM") != 0 && stem.compare(0, 3, "LPT") != 0)) return false;
    std::string_view digit = std::string_view(stem).substr(3);
    // COM0 to COM9 and the superscript forms COM¹ COM² COM³ (likewise LPT).
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\u00b9" || digit == "\u00b2" ||
           digit == "\u00b3";
}

// Unlike error_reason, this names the file concerned and leaves the system's message as it came.
std::string error_text(const std::exception& e) {
    if (auto* fe = dynamic_cast<const fs::filesystem_error*>(&e)) {
        std::string text = fe->code().message();
        if (!fe->path1().empty()) text += ": '" + path_u8(fe->path1()) + "'";
        return text;
    }
    return e.what();
}

}  // namespace zal
