// Shared between the plain and the secure listener (kept apart so each compiles on its own).
#pragma once

#include "http_server.hpp"
#include "session.hpp"

#include <functional>
#include <thread>
#include <vector>

namespace boost::asio::ssl {
class context;
}

namespace zal {

// Opens a listening socket with the hall's exclusive-bind rule.
bool open_acceptor(tcp::acceptor& acc, int port, std::string& error);

// One event loop per thread, each run by that thread alone: a connection stays on the loop that
// accepted it for its whole life, so its handlers never meet another thread's (no strands, no
// waits for a shared queue). The listening sockets live on the first loop.
struct HttpServer::Impl {
    ServerContext& ctx;
    int threads;
    std::vector<std::unique_ptr<asio::io_context>> loops;
    asio::io_context& io;
    tcp::acceptor acceptor{io};
    tcp::acceptor secure_acceptor{io};
    std::shared_ptr<asio::ssl::context> tls;
    std::vector<std::thread> workers;
    std::vector<std::shared_ptr<PollRoom>> rooms;  // one per loop
    std::vector<std::shared_ptr<IdleSweep>> sweeps;  // one per loop
    size_t next_loop = 0;  // on the first loop only

    Impl(ServerContext& c, int n) : ctx(c), threads(n), loops(make_loops(n)), io(*loops.front()) {}

    static std::vector<std::unique_ptr<asio::io_context>> make_loops(int n) {
        std::vector<std::unique_ptr<asio::io_context>> out;
        for (int i = 0; i < n; ++i) out.push_back(std::make_unique<asio::io_context>(1));
        return out;
    }
    // The loop a new connection is given to: each in turn.
    asio::io_context& take_loop() { return *loops[next_loop++ % loops.size()]; }

    // Accepts connections and hands each socket (with its peer) to serve, until the acceptor closes.
    asio::awaitable<void> accept(tcp::acceptor& from,
                                 std::function<void(tcp::socket, const asio::ip::address&)> serve);
    void serve_plain(tcp::socket socket, const asio::ip::address& peer);
    void serve_secure(tcp::socket socket, const asio::ip::address& peer);
};

}  // namespace zal
