// The route table of the hall's API: which handler answers which request, and on what terms.
#pragma once

#include "handlers.hpp"

#include <cstdint>
#include <span>
#include <string_view>

namespace zal {

// The answer a local-only route gives to every other computer.
struct Refusal {
    unsigned status = 403;
    std::string_view body;
    bool close = false;
};

struct Route {
    Method method;
    // Matched against the decoded path, exactly; a path other than "/" that ends in "/" takes
    // every path below it (the handler finds the rest in Request::tail).
    std::string_view path;
    // Exactly one of the two. A plain handler gets the whole body, read before it runs: a body
    // must then be announced and fit body_limit, else the answer is 413 {"error":"size"} and the
    // connection closes. A streaming handler reads and sends through the exchange itself.
    PlainHandler plain = nullptr;
    StreamHandler stream = nullptr;
    // The most of a body the handler reads; a route without one drops a small body unread.
    std::uint64_t body_limit = 0;
    bool local_only = false;
    Refusal refusal{};
};

std::span<const Route> routes();

// The route for a method and a decoded path; nullptr when none (answered 404).
const Route* find_route(Method method, std::string_view path);

// Request::tail for a route and the path as sent.
std::string_view tail_of(const Route& route, std::string_view sent_path);

}  // namespace zal
