// Document writes and the PIN of the main computer.
#include "handlers.hpp"
#include "writes.hpp"

namespace zal {

namespace {

Reply write_reply(ServerContext& ctx, const Request& req, std::string_view body, bool batch) {
    std::vector<Item> items;
    if (!parse_items(body, batch, items)) return json_reply(400, R"({"error":"bad request"})");
    auto outcome = apply_writes(ctx.hall, Requester{req.local, req.dev}, items);
    if (!batch && !outcome.denied.empty()) return json_reply(403, R"({"error":"no access"})");
    std::string out = "{\"ok\": true, \"rev\": " + std::to_string(outcome.rev) + ", \"denied\": [";
    for (size_t i = 0; i < outcome.denied.size(); ++i) {
        if (i) out += ", ";
        dump_string(out, outcome.denied[i]);
    }
    out += "]}";
    return json_reply(200, std::move(out));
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
    // Too many wrong PINs from this computer lately: refused without looking.
    if (!ctx.pin_attempts.may_try(req.peer)) {
        co_await ex.send(json_reply(403, R"({"error":"pin"})"));
        co_return;
    }
    if (!admin_login(ctx.hall, Requester{req.local, req.dev}, body)) {
        ctx.pin_attempts.failed(req.peer);
        co_await ex.send(json_reply(403, R"({"error":"pin"})"));
        co_return;
    }
    ctx.pin_attempts.succeeded(req.peer);
    co_await ex.send(json_reply(200, R"({"ok":true})"));
}

}  // namespace zal
