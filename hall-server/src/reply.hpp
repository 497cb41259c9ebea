// A whole answer, as handlers give it and the transport sends it.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zal {

inline constexpr const char* kJsonType = "application/json; charset=utf-8";

struct Reply {
    unsigned status = 200;
    std::string content_type = kJsonType;
    std::string body;
    // Sent before body, when set: a large text that several answers share.
    std::shared_ptr<const std::string> shared;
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
