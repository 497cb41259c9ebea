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

struct HttpServer::Impl {
    ServerContext& ctx;
    int threads;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    tcp::acceptor secure_acceptor{io};
    std::shared_ptr<asio::ssl::context> tls;
    std::vector<std::thread> workers;

    Impl(ServerContext& c, int n) : ctx(c), threads(n), io(n) {}

    // Accepts connections and hands each socket (with its peer) to serve, until the acceptor closes.
    asio::awaitable<void> accept(tcp::acceptor& from,
                                 std::function<void(tcp::socket, const asio::ip::address&)> serve);
    void serve_plain(tcp::socket socket, const asio::ip::address& peer);
    void serve_secure(tcp::socket socket, const asio::ip::address& peer);
};

}  // namespace zal
