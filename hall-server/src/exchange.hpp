// One request and its answer as a handler sees them: the head as read, the body in pieces, and
// ways to answer. The transport (plain or encrypted, or a test's fake) stays behind it.
#pragma once

#include "poll_room.hpp"
#include "reply.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>

#include <cstdint>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zal {

namespace asio = boost::asio;

enum class Method { get, post, other };

struct Request {
    Method method = Method::other;
    std::string target;  // as sent: path and query
    std::string path;    // percent-decoded, without the query: what routes match
    std::string query;   // after the "?", as sent
    // Below a route that ends in "/": the rest of the path as sent (not decoded). Empty when the
    // path as sent does not spell the route.
    std::string tail;
    std::string dev;    // the device identifier derived from its key; empty without one
    std::string peer;   // the peer's address
    std::string range;  // the Range header
    std::string accept_encoding;
    bool local = false;
    std::optional<std::uint64_t> length;  // Content-Length; nothing when absent or chunked
};

// A part of a file to send: status and headers (sent in this order), then count bytes from start.
struct FilePart {
    unsigned status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::ifstream file;
    std::uint64_t start = 0, count = 0;
};

// Takes one piece of a body; false stops the reading.
using BodySink = std::function<bool(const char* data, size_t size)>;

class Exchange {
public:
    explicit Exchange(const Request& r) : req(r) {}
    virtual ~Exchange() = default;
    Exchange(const Exchange&) = delete;
    Exchange& operator=(const Exchange&) = delete;

    const Request& req;

    // The connection's executor: a handler's timers run on it.
    virtual asio::any_io_executor executor() = 0;
    // Reads up to `upto` bytes of the body, never beyond the announced length or the route's
    // limit, handing pieces of at most `piece` bytes to sink. Returns the bytes received: fewer
    // than asked when the device stopped sending or sink said stop.
    virtual asio::awaitable<std::uint64_t> receive(std::uint64_t upto, size_t piece, BodySink sink) = 0;
    // Sends a whole answer. False when it could not be sent.
    virtual asio::awaitable<bool> send(Reply reply) = 0;
    // Sends a part of a file, in pieces. False when the connection failed or the file ran short.
    virtual asio::awaitable<bool> send_file(FilePart part) = 0;

    // The waiting room of the connection's event loop, when the connection can take an answer
    // built once for many (plain HTTP/1.1 kept open, nothing left unread); nullptr otherwise.
    virtual PollRoom* poll_room() { return nullptr; }
    // Writes what the socket takes of a ready answer at once (PollRoom::WriteNow).
    virtual size_t write_now(const std::string&) { return PollRoom::npos; }
    // Sends the rest of a ready answer of which `written` bytes went out (npos: the connection
    // failed) and counts it as this request's answer.
    virtual asio::awaitable<bool> send_ready(ReadyAnswer, size_t) { co_return false; }
};

}  // namespace zal
