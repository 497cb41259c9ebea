// Document writes and the PIN of the main computer.
#include "feed.hpp"
#include "handlers.hpp"
#include "writes.hpp"

namespace zal {

namespace {

Reply write_reply(ServerContext& ctx, const Request& req, std::string_view body, bool batch) {
    std::vector<Item> items;
    if (!parse_items(body, batch, items)) return json_reply(400, R"({"error":"bad request"})");
    if (any_oversized(items)) return json_reply(413, R"({"error":"size"})");
    auto outcome = apply_writes(ctx.hall, Requester{req.local, req.dev}, items, true);
    // The server is stopping: the device sends it again, to the server that comes next.
    if (outcome.closed) return json_reply(503, R"({"error":"closing"})", true);
    // Refused in part: the applied part wakes the devices at once.
    if (!batch && (outcome.crowded || !outcome.denied.empty())) wake_all(outcome.to_wake);
    if (!batch && outcome.crowded) return json_reply(413, R"({"error":"devices"})");
    if (!batch && !outcome.denied.empty()) return json_reply(403, R"({"error":"no access"})");
    std::string out = "{\"ok\": true, \"rev\": " + std::to_string(outcome.rev) + ", \"denied\": [";
    for (size_t i = 0; i < outcome.denied.size(); ++i) {
        if (i) out += ", ";
        dump_string(out, outcome.denied[i]);
    }
    out += "]";
    // A write is held in memory whatever the disk does; the device is told when it is not saved.
    append_save(out, outcome.save);
    out += "}";
    Reply r = json_reply(200, std::move(out));
    // The writer hears first: the waiting devices are woken once its answer is out (or failed).
    if (!outcome.to_wake.empty()) {
        auto waiters = std::make_shared<std::list<std::shared_ptr<Waiter>>>(std::move(outcome.to_wake));
        r.hold = std::shared_ptr<void>(waiters.get(), [waiters](void*) mutable { wake_all(*waiters); });
    }
    return r;
}

}  // namespace

Reply set_one(ServerContext& ctx, const Request& req, std::string_view body) {
    return write_reply(ctx, req, body, false);
}

Reply set_many(ServerContext& ctx, const Request& req, std::string_view body) {
    return write_reply(ctx, req, body, true);
}

asio::awaitable<void> admin(ServerContext& ctx, Exchange& ex) {
    // Only the beginning of the body counts; the rest stays unread and closes the connection.
    std::string body;
    co_await ex.receive(kAdminBodyMax, kAdminBodyMax, [&](const char* d, size_t n) {
        body.append(d, n);
        return true;
    });
    const Request& req = ex.req;
    // Too many wrong PINs lately, from this computer or from the hall: refused without looking,
    // and the device is told how long to wait.
    auto wait = ctx.pin_attempts.wait(req.peer, req.local, stored_pin_text(ctx.hall));
    if (wait.count() > 0) {
        co_await ex.send(json_reply(403, "{\"error\": \"pin\", \"wait\": " + std::to_string(wait.count()) + "}"));
        co_return;
    }
    switch (admin_login(ctx.hall, Requester{req.local, req.dev}, body)) {
        case AdminLogin::made_main:
            ctx.pin_attempts.succeeded(req.peer);
            co_await ex.send(json_reply(200, R"({"ok":true})"));
            break;
        case AdminLogin::refused:
            if (!req.local) ctx.pin_attempts.failed(req.peer);
            co_await ex.send(json_reply(403, R"({"error":"pin"})"));
            break;
        case AdminLogin::closed:
            co_await ex.send(json_reply(503, R"({"error":"closing"})", true));
            break;
    }
}

}  // namespace zal
