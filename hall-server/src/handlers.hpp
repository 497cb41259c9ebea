// The handlers of the hall's API, one per route (routes.cpp). Plain handlers answer from the
// request and its whole body; streaming handlers drive the exchange themselves.
#pragma once

#include "exchange.hpp"
#include "server_context.hpp"

#include <string_view>

namespace zal {

using PlainHandler = Reply (*)(ServerContext& ctx, const Request& req, std::string_view body);
using StreamHandler = asio::awaitable<void> (*)(ServerContext& ctx, Exchange& ex);

// GET / and /index.html: the page, read afresh for every request.
Reply index_page(ServerContext& ctx, const Request& req, std::string_view body);
// GET /api/ping
Reply ping(ServerContext& ctx, const Request& req, std::string_view body);
// GET /api/stop (local only)
Reply stop(ServerContext& ctx, const Request& req, std::string_view body);
// POST /api/set and /api/setm
Reply set_one(ServerContext& ctx, const Request& req, std::string_view body);
Reply set_many(ServerContext& ctx, const Request& req, std::string_view body);

// GET /api/changes: the long poll.
asio::awaitable<void> changes(ServerContext& ctx, Exchange& ex);
// POST /api/admin: the PIN of the main computer.
asio::awaitable<void> admin(ServerContext& ctx, Exchange& ex);
// POST /api/video (local only)
asio::awaitable<void> save_video(ServerContext& ctx, Exchange& ex);
// POST /api/media
asio::awaitable<void> save_media(ServerContext& ctx, Exchange& ex);
// GET /media/{id}
asio::awaitable<void> send_media(ServerContext& ctx, Exchange& ex);

}  // namespace zal
