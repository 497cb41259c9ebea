// The Windows side of the platform layer: the console code pages and console text, folders and
// files with wide paths, child processes, the processes of an earlier hall server and the
// loopback requests to it.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <winsock2.h>

#include <iphlpapi.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <winternl.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstdio>
#include <istream>
#include <ostream>
#include <streambuf>
#include <vector>

#include "command_line.hpp"
#include "platform.hpp"

namespace installer {

namespace {

// UTF-8 to UTF-16 in two passes: the first call only counts the units, the second fills the
// string. The length is passed explicitly, so no terminator is counted. Empty text returns early
// because the system call treats a zero length as an error.
std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

// The reverse of wide, with the same two passes and the same early return for empty text.
std::string narrow(const std::wstring& text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n,
                        nullptr, nullptr);
    return out;
}

// The system's own text for an error code, in the language of this Windows.
std::string systemMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text itself and stores its address through the buffer argument,
    // hence the cast and the LocalFree below. Inserts are ignored because some messages contain
    // placeholders such as %1 and no values for them are given here.
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : L"";
    if (buffer) LocalFree(buffer);
    // System messages end with a line break, which would split the sentence they are put into.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) return "ошибка " + std::to_string(code);
    return narrow(text);
}

std::string osError(const std::string& path, DWORD code) {
    return path + ": " + systemMessage(code);
}

// A handle closed at the end of its scope.
class Handle {
  public:
    // CreateFileW and the process snapshot report failure as INVALID_HANDLE_VALUE, OpenProcess as
    // null. Both are stored as null, so one test covers them all.
    explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
    ~Handle() {
        if (h_) CloseHandle(h_);
    }
    // The source gives up its handle, so it is closed once; this is what lets waitForEnd keep
    // these objects in a vector.
    Handle(Handle&& other) noexcept : h_(other.h_) { other.h_ = nullptr; }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

  private:
    HANDLE h_;
};

// The identity of a file: the same file whatever path, case, short name or link names it.
struct FileIdentity {
    DWORD volume = 0, high = 0, low = 0;
    bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> identityOf(const std::wstring& path) {
    // Asking for attributes only, with all sharing allowed, lets this open a program file that is
    // running. The backup flag is what allows a folder to be opened too.
    Handle h(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!h || !GetFileInformationByHandle(h.get(), &info)) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::wstring imageOf(HANDLE process) {
    // 32768 characters cover the longest path Windows supports. The count goes in as the capacity
    // and comes back as the length without the terminator.
    std::vector<wchar_t> buffer(32768);
    DWORD n = static_cast<DWORD>(buffer.size());
    if (!QueryFullProcessImageNameW(process, 0, buffer.data(), &n)) return {};
    return std::wstring(buffer.data(), n);
}

// The command line of another process, read from its process parameters.
std::wstring commandLineOf(DWORD id) {
    // Needs stronger rights than the query in runningPrograms, so it can fail for a process that
    // was found there. The result is then empty and the program is listed without arguments.
    Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    if (!process) return {};
    using Query = NTSTATUS(NTAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
    // Found by name at run time in ntdll, which is loaded in every Windows process; a missing
    // function gives an empty result.
    auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic{};
    if (!query || query(process.get(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return {};
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    SIZE_T read = 0;
    // These are addresses in the other process, so each step needs its own read: the process
    // block, then the parameters it points to, then the text they point to.
    if (!ReadProcessMemory(process.get(), basic.PebBaseAddress, &peb, sizeof peb, &read) ||
        !ReadProcessMemory(process.get(), peb.ProcessParameters, &parameters, sizeof parameters,
                           &read))
        return {};
    // Length is in bytes without a terminator: 40 bytes make a string of 20 characters.
    std::wstring line(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (line.empty() || !ReadProcessMemory(process.get(), parameters.CommandLine.Buffer,
                                           line.data(), parameters.CommandLine.Length, &read))
        return {};
    return line;
}

// The TCP ports each process listens on. Empty where the system does not name the owners.
std::vector<std::pair<DWORD, int>> listeningOwners() {
    std::vector<std::pair<DWORD, int>> owners;
    std::vector<char> table(16384);
    // The table can grow between two calls, so a reported size may be outdated by the next one.
    // Each retry adds 4096 bytes of slack, and after four attempts the list stays empty.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(table.size());
        DWORD rc = GetExtendedTcpTable(table.data(), &size, FALSE, AF_INET,
                                       TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (rc == ERROR_INSUFFICIENT_BUFFER) {
            table.resize(size + 4096);
            continue;
        }
        if (rc != NO_ERROR) return owners;
        auto* rows = reinterpret_cast<const MIB_TCPTABLE_OWNER_PID*>(table.data());
        for (DWORD i = 0; i < rows->dwNumEntries; ++i) {
            const auto& row = rows->table[i];
            if (row.dwOwningPid != 0)
                owners.emplace_back(row.dwOwningPid, ntohs(static_cast<u_short>(row.dwLocalPort)));
        }
        return owners;
    }
    return owners;
}

// An ordinal comparison doesn't depend on the user's language, where rules for letters such as the
// Turkish i could make equal file names differ.
bool sameNameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

std::wstring baseName(const std::wstring& path) {
    auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Pairs WSAStartup with WSACleanup, which must be called only after a successful start.
class Winsock {
  public:
    Winsock() {
        WSADATA data;
        ok_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~Winsock() {
        if (ok_) WSACleanup();
    }
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
};

SOCKET connectLocal(int port, int timeoutMs) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return s;
    u_long nonBlocking = 1;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<u_short>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A non-blocking connect normally reports WSAEWOULDBLOCK, meaning the attempt is under way;
    // other errors end it here.
    if (connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 &&
        WSAGetLastError() != WSAEWOULDBLOCK) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    fd_set writable, failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(s, &writable);
    FD_SET(s, &failed);
    // Split into seconds and microseconds: 1500 ms gives 1 and 500000.
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // A refused connection on Windows is retried for about a second; waiting less than that and
    // taking no answer as "nobody listens" is right here, since a listener answers at once.
    if (select(0, nullptr, &writable, &failed, &tv) != 1 || !FD_ISSET(s, &writable)) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    // Back to blocking mode, so that the send and receive timeouts set by httpGetLocal take
    // effect.
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}

// Paths and texts come in as UTF-8 and are converted at each system call. Failures return as the
// path or program name followed by the system's own message; an empty Error means success.
class WindowsPlatform final : public Platform {
  public:
    // The code pages belong to the console, not to this process, so child programs sharing the
    // console see them as well.
    void utf8Console() override {
        SetConsoleOutputCP(CP_UTF8);
        SetConsoleCP(CP_UTF8);
    }

    char separator() const override { return '\\'; }
    std::string rootFolder() const override { return "C:\\"; }

    std::optional<std::string> homeFolder() const override {
        const wchar_t* home = _wgetenv(L"USERPROFILE");
        if (!home || !*home) return std::nullopt;
        return narrow(home);
    }

    std::string tempFolder() const override {
        wchar_t buffer[MAX_PATH + 2];
        DWORD n = GetTempPathW(MAX_PATH + 2, buffer);
        // On success the result is the length without the terminator; a larger value is the size
        // the buffer would have needed, and its contents can't be used then.
        if (n == 0 || n > MAX_PATH + 1) return ".";
        return narrow(std::wstring(buffer, n));
    }

    bool exists(const std::string& path) const override {
        return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    Error createFolders(const std::string& path) override {
        std::wstring w = wide(path);
        // Creates each leading part in turn, cutting before every separator and at the end: for
        // C:\a\b the parts are C:, which is skipped, then C:\a and C:\a\b.
        for (size_t pos = 0; pos <= w.size(); ++pos) {
            if (pos < w.size() && w[pos] != L'\\' && w[pos] != L'/') continue;
            std::wstring part = w.substr(0, pos);
            // Skip the drive ("C:") and the server part of a network path.
            if (part.empty() || (part.size() == 2 && part[1] == L':') ||
                part.find_first_not_of(L"\\/") == std::wstring::npos)
                continue;
            if (CreateDirectoryW(part.c_str(), nullptr)) continue;
            DWORD err = GetLastError();
            // Windows may answer "access denied" for a folder that already exists, so the
            // attributes decide: a folder is accepted, while a file of that name is an error.
            if (err == ERROR_ALREADY_EXISTS || err == ERROR_ACCESS_DENIED) {
                DWORD attr = GetFileAttributesW(part.c_str());
                if (attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY)) continue;
                if (attr != INVALID_FILE_ATTRIBUTES)
                    return osError(narrow(part), ERROR_ALREADY_EXISTS);
            }
            // The share of a network path cannot be created but may be usable.
            if (part.starts_with(L"\\\\") && err == ERROR_BAD_NETPATH) continue;
            return osError(narrow(part), err);
        }
        return std::nullopt;
    }

    Error writeFile(const std::string& path, std::string_view bytes) override {
        // CREATE_ALWAYS empties an existing file, and the zero share mode keeps others from
        // opening it until it is closed. With no bytes to write, the loop is skipped and an empty
        // file remains.
        HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return osError(path, GetLastError());
        size_t done = 0;
        while (done < bytes.size()) {
            // WriteFile takes a 32-bit count, so the data goes out in pieces of at most 16 MiB; 40
            // MiB takes pieces of 16, 16 and 8.
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
            DWORD written = 0;
            if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) {
                // Saved first, since CloseHandle may overwrite the last error.
                DWORD err = GetLastError();
                CloseHandle(h);
                return osError(path, err);
            }
            done += written;
        }
        if (!CloseHandle(h)) return osError(path, GetLastError());
        return std::nullopt;
    }

    void removeFile(const std::string& path) override { DeleteFileW(wide(path).c_str()); }

    Error renameOver(const std::string& from, const std::string& to) override {
        // Copying isn't allowed here, so a move to another volume fails instead of turning into a
        // slow copy; the temporary file therefore has to be on the target's volume. Write-through
        // makes the call return after the move has reached the disk.
        if (MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return std::nullopt;
        return osError(to, GetLastError());
    }

    // Tells whether a file could be replaced without changing it. Locked means another program is
    // using it, so ending that program may help; refused covers the other errors. A file that
    // doesn't exist yet is no obstacle.
    FileCheck checkReplace(const std::string& path) override {
        std::wstring w = wide(path);
        DWORD attr = GetFileAttributesW(w.c_str());
        if (attr == INVALID_FILE_ATTRIBUTES) {
            DWORD err = GetLastError();
            if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND) return {};
            return {FileCheck::refused, osError(path, err)};
        }
        if (attr & FILE_ATTRIBUTE_DIRECTORY)
            return {FileCheck::refused, osError(path, ERROR_ACCESS_DENIED)};
        // Replacing a read-only file would fail with the same error, so it is reported before
        // anything is written.
        if (attr & FILE_ATTRIBUTE_READONLY)
            return {FileCheck::refused, osError(path, ERROR_ACCESS_DENIED)};
        // Opened for writing as every other holder permits: a running program file, or one that
        // another program keeps open without sharing it, refuses with a sharing violation.
        Handle h(CreateFileW(w.c_str(), GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // OPEN_EXISTING leaves the contents alone, and the handle closes on return.
        if (h) return {};
        DWORD err = GetLastError();
        if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION ||
            err == ERROR_USER_MAPPED_FILE)
            return {FileCheck::locked, osError(path, err)};
        return {FileCheck::refused, osError(path, err)};
    }

    unsigned long processId() const override { return GetCurrentProcessId(); }

    // Runs a program to its end and turns a non-zero exit code into an error text. The child
    // shares the installer's output but reads from NUL, so it can't swallow the answers meant for
    // the installer's questions.
    Error run(const Command& command) override {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
        // A child can only receive handles marked inheritable, which the standard ones need not
        // be, so copies are passed and closed below.
        HANDLE out = inheritable(GetStdHandle(STD_OUTPUT_HANDLE));
        HANDLE err = inheritable(GetStdHandle(STD_ERROR_HANDLE));
        STARTUPINFOW si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = nul;
        si.hStdOutput = out;
        si.hStdError = err;
        PROCESS_INFORMATION pi{};
        Error result = create(command, &si, TRUE, pi);
        if (!result) {
            // There is no time limit: the installer waits as long as the program runs.
            WaitForSingleObject(pi.hProcess, INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            if (code != 0) result = exitStatusText(static_cast<long>(code));
        }
        // Both kinds of failure are skipped: CreateFileW gives INVALID_HANDLE_VALUE, inheritable
        // gives null.
        for (HANDLE h : {nul, out, err})
            if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return result;
    }

    // Starts a program without waiting and without reporting a failure. Closing the two handles
    // doesn't end the child; it only gives up this process's hold on it.
    void start(const Command& command) override {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!create(command, &si, FALSE, pi)) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }

    // Finds processes running exactly this file, with their arguments and listening ports. The
    // cheap name comparison comes first, so only namesakes are opened and compared by file
    // identity; a copy in another folder has the same name but another identity.
    std::vector<RunningProgram> runningPrograms(const std::string& programFile) override {
        std::vector<RunningProgram> found;
        std::wstring target = wide(programFile);
        auto targetIdentity = identityOf(target);
        // Without the file on disk there is nothing to compare with, so the list is empty.
        if (!targetIdentity) return found;
        Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        if (!snapshot) return found;
        std::vector<std::pair<DWORD, int>> owners;
        bool ownersRead = false;
        PROCESSENTRY32W entry{};
        // The size must be set before the first call, or Process32FirstW fails.
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
             more = Process32NextW(snapshot.get(), &entry)) {
            if (entry.th32ProcessID == GetCurrentProcessId() ||
                !sameNameIgnoringCase(entry.szExeFile, baseName(target)))
                continue;
            Handle process(
                OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
            if (!process) continue;
            std::wstring image = imageOf(process.get());
            // The target's identity is known to be present here, so an image whose identity can't
            // be read never matches.
            if (image.empty() || identityOf(image) != targetIdentity) continue;

            RunningProgram program;
            program.id = entry.th32ProcessID;
            int argc = 0;
            std::wstring line = commandLineOf(entry.th32ProcessID);
            // Given an empty string, CommandLineToArgvW would return the path of the installer
            // itself, so that case is kept away from it. The first item is the program's name and
            // is skipped; one LocalFree releases the whole array.
            if (wchar_t** argv = line.empty() ? nullptr : CommandLineToArgvW(line.c_str(), &argc)) {
                for (int i = 1; i < argc; ++i) program.args.push_back(narrow(argv[i]));
                LocalFree(argv);
            }
            // The port table is read at the first match and reused for later ones, so a search
            // without matches doesn't pay for it.
            if (!ownersRead) {
                owners = listeningOwners();
                ownersRead = true;
            }
            for (const auto& [owner, port] : owners)
                if (owner == entry.th32ProcessID) program.listening.push_back(port);
            found.push_back(std::move(program));
        }
        return found;
    }

    bool waitForEnd(const std::vector<unsigned long>& ids, int timeoutMs) override {
        // The system call wants a plain array of handles, while the owning objects keep them open
        // until the function returns. Both lists must therefore live through the wait.
        std::vector<Handle> processes;
        std::vector<HANDLE> raw;
        for (unsigned long id : ids) {
            Handle h(OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(id)));
            if (!h) continue;  // already gone
            raw.push_back(h.get());
            processes.push_back(std::move(h));
        }
        // Waiting on zero handles is an error for the system, and with no process left the answer
        // is already known.
        if (raw.empty()) return true;
        return WaitForMultipleObjects(static_cast<DWORD>(raw.size()), raw.data(), TRUE,
                                      static_cast<DWORD>(timeoutMs)) != WAIT_TIMEOUT;
    }

    std::optional<std::string> httpGetLocal(int port, const std::string& path,
                                            int timeoutMs) override {
        if (!winsock_.ok()) return std::nullopt;
        SOCKET s = connectLocal(port, timeoutMs);
        if (s == INVALID_SOCKET) return std::nullopt;
        DWORD ms = static_cast<DWORD>(timeoutMs);
        // Winsock takes these limits as a number of milliseconds. They apply to each send or
        // receive, not to the exchange as a whole.
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
        std::string answer;
        bool complete = false;
        if (send(s, request.data(), static_cast<int>(request.size()), 0) ==
            static_cast<int>(request.size())) {
            char buf[4096];
            for (;;) {
                int n = recv(s, buf, sizeof buf, 0);
                // The request asks for the connection to be closed after the answer, so a zero
                // from recv marks its end. A timeout, an error or an oversized answer leaves the
                // flag false, and the partial text is discarded.
                if (n == 0) complete = true;
                if (n <= 0) break;
                // An answer far larger than any of the hall server's small ones is not its.
                if (answer.size() > (1u << 16)) break;
                answer.append(buf, static_cast<size_t>(n));
            }
        }
        closesocket(s);
        size_t body = answer.find("\r\n\r\n");
        if (!complete || body == std::string::npos) return std::nullopt;
        // Skips the four bytes of the blank line: "HTTP/1.1 200 OK\r\n\r\nok" gives "ok".
        return answer.substr(body + 4);
    }

    void sleepMs(int ms) override { Sleep(static_cast<DWORD>(ms)); }

  private:
    // Duplicates a standard handle so that children can inherit it. Null means there was no handle
    // or the copy failed; otherwise the caller closes the copy.
    static HANDLE inheritable(HANDLE h) {
        if (!h || h == INVALID_HANDLE_VALUE) return nullptr;
        HANDLE copy = nullptr;
        if (!DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &copy, 0, TRUE,
                             DUPLICATE_SAME_ACCESS))
            return nullptr;
        return copy;
    }

    // The program's file along the PATH only: CreateProcess on its own would first try the
    // installer's folder (often Downloads) and the current folder.
    static std::optional<std::wstring> findOnPath(const std::string& program) {
        std::wstring name = wide(program);
        // A name without a dot gets the extension, so "tool" is looked up as tool.exe, while
        // "tool.cmd" stays as it is.
        if (name.find(L'.') == std::wstring::npos) name += L".exe";
        const wchar_t* path = _wgetenv(L"PATH");
        std::wstring list = path ? path : L"";
        size_t start = 0;
        // At the last entry end is the list's size, so start becomes one more and the loop ends.
        // An unset PATH gives a single empty entry and no result.
        while (start <= list.size()) {
            size_t end = list.find(L';', start);
            if (end == std::wstring::npos) end = list.size();
            std::wstring folder = list.substr(start, end - start);
            start = end + 1;
            // PATH entries may be wrapped in quotes, which aren't part of the folder's name.
            if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
                folder = folder.substr(1, folder.size() - 2);
            // An empty entry would become a bare separator and point to the root of the current
            // drive.
            if (folder.empty()) continue;
            if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
            std::wstring candidate = folder + name;
            DWORD attr = GetFileAttributesW(candidate.c_str());
            if (attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY))
                return candidate;
        }
        return std::nullopt;
    }

    // Shared by run and start. On success the caller owns both handles in pi and must close them;
    // on failure there is nothing to close.
    static Error create(const Command& command, STARTUPINFOW* si, BOOL inheritHandles,
                        PROCESS_INFORMATION& pi) {
        auto file = findOnPath(command.program);
        if (!file)
            return "не удалось запустить " + command.program + ": " +
                   systemMessage(ERROR_FILE_NOT_FOUND);
        // CreateProcessW may write into the command line, so it gets a modifiable string of its
        // own.
        std::wstring line = wide(windowsCommandLine(command));
        std::wstring dir = wide(command.workdir);
        // The full path names the file to run, so the system doesn't search for it by the first
        // word of the line. An empty working folder is passed as null, which gives the child the
        // installer's current one.
        if (!CreateProcessW(file->c_str(), line.data(), nullptr, nullptr, inheritHandles, 0,
                            nullptr, dir.empty() ? nullptr : dir.c_str(), si, &pi))
            return "не удалось запустить " + command.program + ": " + systemMessage(GetLastError());
        return std::nullopt;
    }

    // Lives as long as the platform object, so Winsock is started once and not for each request.
    Winsock winsock_;
};

}  // namespace

std::unique_ptr<Platform> systemPlatform() {
    return std::make_unique<WindowsPlatform>();
}

namespace {

// Standard input: a console through ReadConsoleW (converted to UTF-8), anything else byte for byte.
class InputBuffer final : public std::streambuf {
  protected:
    // Called when the characters handed out earlier are used up; fetches the next piece and points
    // the stream at it.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        if (!in || in == INVALID_HANDLE_VALUE) return traits_type::eof();
        DWORD mode;
        // This call succeeds only for a console, which is how redirected input is told apart. A
        // console line longer than 1024 characters arrives over several calls.
        if (GetConsoleMode(in, &mode)) {
            wchar_t wide[1024];
            DWORD n = 0;
            if (!ReadConsoleW(in, wide, 1024, &n, nullptr) || n == 0) return traits_type::eof();
            // A lone Ctrl+Z at the start of a line ends the input, as the console means it.
            if (wide[0] == 0x1A) return traits_type::eof();
            bytes_ = narrow(std::wstring(wide, n));
        } else {
            bytes_.resize(4096);
            DWORD n = 0;
            if (!ReadFile(in, bytes_.data(), static_cast<DWORD>(bytes_.size()), &n, nullptr) ||
                n == 0)
                return traits_type::eof();
            bytes_.resize(n);
        }
        if (bytes_.empty()) return traits_type::eof();
        // The stream reads directly from bytes_, so the pointers must be set again after every
        // change to it.
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::string bytes_;
};

}  // namespace

std::istream& standardInput() {
    // The buffer is declared before the stream that uses it, so it is created first and destroyed
    // last.
    static InputBuffer buffer;
    static std::istream stream(&buffer);
    return stream;
}

namespace {

// Standard output, collected until a flush and then written as one piece: to a console as UTF-16
// through WriteConsoleW, anything else as UTF-8 bytes.
class OutputBuffer final : public std::streambuf {
  protected:
    // The buffer has no put area, so single characters arrive here one by one; longer pieces go
    // through xsputn.
    int_type overflow(int_type c) override {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            pending_ += traits_type::to_char_type(c);
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* s, std::streamsize n) override {
        pending_.append(s, static_cast<size_t>(n));
        return n;
    }

    int sync() override {
        // Reached through a flush of the stream. Text stays here until then, so it must be flushed
        // before a child program writes to the same console, or the two would appear in the wrong
        // order.
        if (pending_.empty()) return 0;
        HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
        bool ok = true;
        if (out && out != INVALID_HANDLE_VALUE) {
            DWORD mode;
            if (GetConsoleMode(out, &mode)) {
                // Converted in one go, so a character of several bytes is not cut in half even if
                // it was added byte by byte.
                std::wstring text = wide(pending_);
                size_t done = 0;
                // A write may take only part of the text, so the rest is sent again from where it
                // stopped. Success with nothing written also ends the loop, which would otherwise
                // spin forever.
                while (ok && done < text.size()) {
                    DWORD written = 0;
                    ok = WriteConsoleW(out, text.data() + done,
                                       static_cast<DWORD>(text.size() - done), &written, nullptr) &&
                         written > 0;
                    done += written;
                }
            } else {
                size_t done = 0;
                while (ok && done < pending_.size()) {
                    DWORD written = 0;
                    ok = WriteFile(out, pending_.data() + done,
                                   static_cast<DWORD>(pending_.size() - done), &written, nullptr) &&
                         written > 0;
                    done += written;
                }
            }
        }
        // What cannot be written (a closed console) is dropped, as the C runtime would.
        pending_.clear();
        // Reports success even after a failed write, so the stream doesn't enter an error state
        // and later messages are still tried.
        return 0;
    }

  private:
    std::string pending_;
};

}  // namespace

// Destroying the stream doesn't flush it, so the last text has to be flushed before the program
// ends.
std::ostream& standardOutput() {
    static OutputBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace installer
