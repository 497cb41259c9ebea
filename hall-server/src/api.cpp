/*
 * Builds the answers to the API's requests as Reply values, without touching a connection. Each
 * function takes what it needs from the shared ServerContext and sets the status, the body and,
 * where needed, flags or an action for the HTTP layer to carry out.
 */
#include "api.hpp"

#include "addresses.hpp"

#include <thread>

namespace zal {

Reply json_reply(unsigned status, std::string body, bool close) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.close = close;
    return r;
}

// The JSON is put together by hand; the addresses go through dump_string for quoting, and sport is
// null while no secure port runs.
Reply ping_reply(const ServerContext& ctx, bool local) {
    std::string out = "{\"ok\": true, \"port\": " + std::to_string(ctx.port) + ", \"sport\": ";
    out += ctx.secure_port ? std::to_string(*ctx.secure_port) : "null";
    out += ", \"addrs\": [";
    bool first = true;
    for (const auto& a : addresses()) {
        if (!first) out += ", ";
        first = false;
        dump_string(out, a);
    }
    out += "], \"local\": ";
    out += local ? "true" : "false";
    out += ", \"t\": " + std::to_string(now_ms()) + "}";
    return json_reply(200, std::move(out));
}

Reply index_reply(const ServerContext& ctx) {
    Reply r;
    // The page is read anew for each request, so a replaced index.html shows without a restart. If
    // it can't be read, the connection closes without an answer.
    if (!read_file(ctx.server_dir / "index.html", r.body)) {
        r.silent = true;
        return r;
    }
    r.content_type = "text/html; charset=utf-8";
    return r;
}

Reply stop_reply(const ServerContext& ctx, bool local) {
    // Only the server's own computer may stop it. The action set below captures a copy of the stop
    // function, so it does not depend on ctx when it runs.
    if (!local) return json_reply(403, "{\"ok\": false}");
    Reply r = json_reply(200, "{\"ok\": true}");
    // The stop runs on a thread of its own, so that this answer leaves first.
    r.after = [stop = ctx.stop] { std::thread(stop).detach(); };
    return r;
}

Reply write_reply(ServerContext& ctx, const Requester& who, std::string_view body, bool batch) {
    std::vector<Item> items;
    if (!parse_items(body, batch, items)) return json_reply(400, R"({"error":"bad request"})");
    auto outcome = apply_writes(ctx.hall, who, items);
    // A single write that is denied fails as a whole with 403. A batch still answers 200 and lists
    // the denied items, because the others may have been applied.
    if (!batch && !outcome.denied.empty()) return json_reply(403, R"({"error":"no access"})");
    std::string out = "{\"ok\": true, \"rev\": " + std::to_string(outcome.rev) + ", \"denied\": [";
    for (size_t i = 0; i < outcome.denied.size(); ++i) {
        if (i) out += ", ";
        dump_string(out, outcome.denied[i]);
    }
    out += "]}";
    return json_reply(200, std::move(out));
}

// Times older than the window are dropped from the front first, then the rest are counted. With
// failures at 0, 10, 20, 30 and 40 s the computer is refused until just past 60 s, when four
// remain.
bool PinAttempts::may_try(const std::string& peer) {
    std::lock_guard lock(mu_);
    auto it = failures_.find(peer);
    if (it == failures_.end()) return true;
    auto now = std::chrono::steady_clock::now();
    while (!it->second.empty() && now - it->second.front() > kWindow) it->second.pop_front();
    if (it->second.empty()) {
        // A computer with no recent failure loses its entry, so the map keeps no empty lists.
        failures_.erase(it);
        return true;
    }
    return it->second.size() < static_cast<size_t>(kFreeTries);
}

void PinAttempts::failed(const std::string& peer) {
    std::lock_guard lock(mu_);
    failures_[peer].push_back(std::chrono::steady_clock::now());
}

void PinAttempts::succeeded(const std::string& peer) {
    std::lock_guard lock(mu_);
    failures_.erase(peer);
}

Reply admin_reply(ServerContext& ctx, const Requester& who, const std::string& peer, std::string_view body) {
    // Too many wrong PINs from this computer lately: refused without looking.
    if (!ctx.pin_attempts.may_try(peer)) return json_reply(403, R"({"error":"pin"})");
    if (!admin_login(ctx.hall, who, body)) {
        ctx.pin_attempts.failed(peer);
        return json_reply(403, R"({"error":"pin"})");
    }
    ctx.pin_attempts.succeeded(peer);
    return json_reply(200, R"({"ok":true})");
}

}  // namespace zal
