// The Windows side of the platform layer: the console code pages, folders and files with wide
// paths, child processes, and the loopback requests to an earlier hall server.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstdio>
#include <istream>
#include <streambuf>
#include <thread>

#include "command_line.hpp"
#include "platform.hpp"

namespace installer {

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return {};
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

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
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = n && buffer ? std::wstring(buffer, n) : L"";
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    if (text.empty()) return "ошибка " + std::to_string(code);
    return narrow(text);
}

std::string osError(const std::string& path, DWORD code) {
    return path + ": " + systemMessage(code);
}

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
    timeval tv{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    // A refused connection on Windows is retried for about a second; waiting less than that and
    // taking no answer as "nobody listens" is right here, since a listener answers at once.
    if (select(0, nullptr, &writable, &failed, &tv) != 1 || !FD_ISSET(s, &writable)) {
        closesocket(s);
        return INVALID_SOCKET;
    }
    nonBlocking = 0;
    ioctlsocket(s, FIONBIO, &nonBlocking);
    return s;
}

class WindowsPlatform final : public Platform {
  public:
    WindowsPlatform() {
        // Answers and messages pass as bytes: no CR LF translation, no end of input at Ctrl+Z.
        _setmode(_fileno(stdin), _O_BINARY);
        _setmode(_fileno(stdout), _O_BINARY);
    }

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
        if (n == 0 || n > MAX_PATH + 1) return ".";
        return narrow(std::wstring(buffer, n));
    }

    bool exists(const std::string& path) const override {
        return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    Error createFolders(const std::string& path) override {
        std::wstring w = wide(path);
        for (size_t pos = 0; pos <= w.size(); ++pos) {
            if (pos < w.size() && w[pos] != L'\\' && w[pos] != L'/') continue;
            std::wstring part = w.substr(0, pos);
            // Skip the drive ("C:") and the server part of a network path.
            if (part.empty() || (part.size() == 2 && part[1] == L':') ||
                part.find_first_not_of(L"\\/") == std::wstring::npos)
                continue;
            if (CreateDirectoryW(part.c_str(), nullptr)) continue;
            DWORD err = GetLastError();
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
        HANDLE h = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return osError(path, GetLastError());
        size_t done = 0;
        while (done < bytes.size()) {
            DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 24));
            DWORD written = 0;
            if (!WriteFile(h, bytes.data() + done, chunk, &written, nullptr)) {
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

    Error run(const Command& command) override {
        SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE nul = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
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
            WaitForSingleObject(pi.hProcess, INFINITE);
            DWORD code = 0;
            GetExitCodeProcess(pi.hProcess, &code);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            if (code != 0) result = exitStatusText(static_cast<long>(code));
        }
        for (HANDLE h : {nul, out, err})
            if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
        return result;
    }

    void start(const Command& command) override {
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!create(command, &si, FALSE, pi)) {
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
    }

    bool portListening(int port) override {
        if (!winsock_.ok()) return false;
        SOCKET s = connectLocal(port, 300);
        if (s == INVALID_SOCKET) return false;
        closesocket(s);
        return true;
    }

    void httpGetLocal(int port, const std::string& path, int timeoutMs) override {
        if (!winsock_.ok()) return;
        SOCKET s = connectLocal(port, timeoutMs);
        if (s == INVALID_SOCKET) return;
        DWORD ms = static_cast<DWORD>(timeoutMs);
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&ms), sizeof ms);
        std::string request = "GET " + path +
                              " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
        if (send(s, request.data(), static_cast<int>(request.size()), 0) ==
            static_cast<int>(request.size())) {
            char buf[4096];
            while (recv(s, buf, sizeof buf, 0) > 0) {
            }
        }
        closesocket(s);
    }

    void sleepMs(int ms) override { Sleep(static_cast<DWORD>(ms)); }

  private:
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
        if (name.find(L'.') == std::wstring::npos) name += L".exe";
        const wchar_t* path = _wgetenv(L"PATH");
        std::wstring list = path ? path : L"";
        size_t start = 0;
        while (start <= list.size()) {
            size_t end = list.find(L';', start);
            if (end == std::wstring::npos) end = list.size();
            std::wstring folder = list.substr(start, end - start);
            start = end + 1;
            if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
                folder = folder.substr(1, folder.size() - 2);
            if (folder.empty()) continue;
            if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
            std::wstring candidate = folder + name;
            DWORD attr = GetFileAttributesW(candidate.c_str());
            if (attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY))
                return candidate;
        }
        return std::nullopt;
    }

    static Error create(const Command& command, STARTUPINFOW* si, BOOL inheritHandles,
                        PROCESS_INFORMATION& pi) {
        auto file = findOnPath(command.program);
        if (!file)
            return "не удалось запустить " + command.program + ": " +
                   systemMessage(ERROR_FILE_NOT_FOUND);
        std::wstring line = wide(windowsCommandLine(command));
        std::wstring dir = wide(command.workdir);
        if (!CreateProcessW(file->c_str(), line.data(), nullptr, nullptr, inheritHandles, 0,
                            nullptr, dir.empty() ? nullptr : dir.c_str(), si, &pi))
            return "не удалось запустить " + command.program + ": " + systemMessage(GetLastError());
        return std::nullopt;
    }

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
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        if (!in || in == INVALID_HANDLE_VALUE) return traits_type::eof();
        DWORD mode;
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
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
        return traits_type::to_int_type(*gptr());
    }

  private:
    std::string bytes_;
};

}  // namespace

std::istream& standardInput() {
    static InputBuffer buffer;
    static std::istream stream(&buffer);
    return stream;
}

}  // namespace installer
