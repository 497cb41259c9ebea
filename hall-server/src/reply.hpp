// A whole answer, as handlers give it and the transport sends it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

namespace zal {

inline constexpr const char* kJsonType = "application/json; charset=utf-8";

// A large text kept in pieces that are never joined, shared by several answers; whatever the
// pieces point into lives as long as it does.
struct SharedText {
    virtual ~SharedText() = default;
    std::vector<std::string_view> pieces;
    size_t size = 0;
};

struct Reply {
    unsigned status = 200;
    std::string content_type = kJsonType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // beyond the type and no caching
    // Sent before body, when set: a large text that several answers share.
    std::shared_ptr<const SharedText> shared;
    bool close = false;           // close the connection after the answer
    bool silent = false;          // close the connection without an answer
    std::function<void()> after;  // runs once the answer has been sent
    // Let go once the answer has been sent or could not be (whatever it holds runs its end then).
    std::shared_ptr<void> hold;
};

inline Reply json_reply(unsigned status, std::string body, bool close = false) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.close = close;
    return r;
}

}  // namespace zal
