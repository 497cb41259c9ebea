// To add a route: write its handler in a handle_*.cpp file (plain when it answers from the
// request and a body small enough to hold in memory; streaming when it reads or sends in pieces,
// or waits), declare it in handlers.hpp and give it one line below.
#include "routes.hpp"

#include "writes.hpp"

#include <array>

namespace zal {

namespace {

constexpr auto kTable = std::to_array<Route>({
    {.method = Method::get, .path = "/", .plain = index_page},
    {.method = Method::get, .path = "/index.html", .plain = index_page},
    {.method = Method::get, .path = "/api/ping", .plain = ping},
    {.method = Method::get, .path = "/api/changes", .stream = changes},
    {.method = Method::get, .path = "/api/stop", .plain = stop, .local_only = true,
     .refusal = {403, R"({"ok": false})", false}},
    {.method = Method::get, .path = "/media/", .stream = send_media},
    {.method = Method::post, .path = "/api/set", .plain = set_one, .body_limit = kMaxWriteBody},
    {.method = Method::post, .path = "/api/setm", .plain = set_many, .body_limit = kMaxWriteBody},
    {.method = Method::post, .path = "/api/admin", .stream = admin, .body_limit = kAdminBodyMax},
    {.method = Method::post, .path = "/api/video", .stream = save_video, .body_limit = kMaxVideo,
     .local_only = true, .refusal = {403, R"({"error":"video"})", true}},
    {.method = Method::post, .path = "/api/media", .stream = save_media, .body_limit = kMaxMedia},
});

bool takes_below(std::string_view route) { return route.size() > 1 && route.ends_with('/'); }

bool matches(std::string_view route, std::string_view path) {
    return takes_below(route) ? path.starts_with(route) : route == path;
}

}  // namespace

std::span<const Route> routes() { return kTable; }

const Route* find_route(Method method, std::string_view path) {
    for (const auto& r : kTable) {
        if (r.method == method && matches(r.path, path)) return &r;
    }
    return nullptr;
}

std::string_view tail_of(const Route& route, std::string_view sent_path) {
    if (!takes_below(route.path) || !sent_path.starts_with(route.path)) return {};
    return sent_path.substr(route.path.size());
}

}  // namespace zal
