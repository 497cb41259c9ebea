// The answers of the hall's API, apart from the HTTP layer that carries them.
#pragma once

#include "feed.hpp"
#include "files.hpp"
#include "media.hpp"

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zal {

inline constexpr const char* kJsonType = "application/json; charset=utf-8";

// Wrong PINs per computer: a PIN has few digits, so guessing must not be fast.
class PinAttempts {
public:
    static constexpr int kFreeTries = 5;
    static constexpr std::chrono::seconds kWindow{60};
    // Whether this computer may try now.
    bool may_try(const std::string& peer);
    void failed(const std::string& peer);
    void succeeded(const std::string& peer);

private:
    std::mutex mu_;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> failures_;
};
inline constexpr size_t kAdminBodyMax = 4096;

struct Reply {
    unsigned status = 200;
    std::string content_type = kJsonType;
    std::string body;
    bool close = false;    // close the connection after the answer
    bool silent = false;   // close the connection without an answer
    std::function<void()> after;  // runs once the answer has been sent
};

Reply json_reply(unsigned status, std::string body, bool close = false);

// What the requests share: the store and the facts of this run.
struct ServerContext {
    ServerContext(Hall& h, fs::path dir, int p) : hall(h), server_dir(std::move(dir)), port(p) {}

    Hall& hall;
    fs::path server_dir;
    int port = 8080;
    std::optional<int> secure_port;  // while the secure port runs
    std::function<void()> stop;      // ends the server (after a local stop request)
    VideoNames video_names;
    PinAttempts pin_attempts;

    fs::path video_folder() const { return server_dir / "arhiv" / "video"; }
    fs::path media_folder() const { return server_dir / "reklama"; }
};

Reply ping_reply(const ServerContext& ctx, bool local);
Reply index_reply(const ServerContext& ctx);
Reply stop_reply(const ServerContext& ctx, bool local);
Reply write_reply(ServerContext& ctx, const Requester& who, std::string_view body, bool batch);
Reply admin_reply(ServerContext& ctx, const Requester& who, const std::string& peer, std::string_view body);

}  // namespace zal
