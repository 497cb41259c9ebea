// The page, the ping and the stop request.
#include "addresses.hpp"
#include "feed.hpp"
#include "gzip.hpp"
#include "handlers.hpp"

#include <thread>

namespace zal {

Reply index_page(ServerContext& ctx, const Request& req, std::string_view) {
    Reply r;
    if (!read_file(ctx.server_dir / "index.html", r.body)) {
        r.silent = true;
        return r;
    }
    r.content_type = "text/html; charset=utf-8";
    r.headers.emplace_back("Vary", "Accept-Encoding");
    if (accepts_gzip(req.accept_encoding)) {
        r.body = *ctx.page_gzip.of(std::move(r.body));
        r.headers.emplace_back("Content-Encoding", "gzip");
    }
    return r;
}

Reply ping(ServerContext& ctx, const Request& req, std::string_view) {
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
    out += req.local ? "true" : "false";
    SaveState save;
    {
        Hall::Lock lock(ctx.hall);
        save = ctx.hall.save_state();
    }
    append_notices(out, now_ms(), save, ctx.recovered);
    out += "}";
    return json_reply(200, std::move(out));
}

Reply stop(ServerContext& ctx, const Request&, std::string_view) {
    // Saved before answering: a stop whose final save fails must not end the server and lose
    // what the devices were told was written.
    if (ctx.final_save) {
        if (auto failure = ctx.final_save()) {
            std::string out = "{\"ok\": false, \"error\": ";
            dump_string(out, *failure);
            return json_reply(500, out + "}");
        }
    }
    Reply r = json_reply(200, "{\"ok\": true}");
    // The end comes on a thread of its own, so that this answer leaves first.
    r.after = [stop = ctx.stop] {
        if (stop) std::thread(stop).detach();
    };
    return r;
}

}  // namespace zal
