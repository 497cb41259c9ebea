/*
 * Accepts connections on the hall port and, when it is open, the secure port, and hands each one
 * to a session. open_acceptor takes a port, start launches an accept coroutine per open port, and
 * an accepted socket is bound to the loop that take_loop names. Each loop runs on a thread of its
 * own with its own PollRoom and IdleSweep. Both ports must be opened before start, which looks at
 * the secure acceptor only once; join then waits for the threads.
 */
#include "server_impl.hpp"

#include <array>
#include <functional>

namespace zal {

bool is_local_address(const asio::ip::address& a) {
    if (a.is_v4()) return a.to_v4().to_uint() == 0x7f000001;
    auto v6 = a.to_v6();
    if (v6.is_loopback()) return true;
    return v6.is_v4_mapped() &&
           asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_uint() == 0x7f000001;
}

// Errors that mean the peer went away or the connection was ended here. operation_aborted belongs
// to them because closing a socket, as IdleSweep does at a deadline, ends its pending read or
// write with that code.
bool is_dropped(const error_code& ec) {
    return ec == http::error::end_of_stream || ec == http::error::partial_message ||
           ec == asio::error::eof || ec == asio::error::connection_reset ||
           ec == asio::error::connection_aborted || ec == asio::error::broken_pipe ||
           ec == asio::error::operation_aborted || ec == beast::error::timeout ||
           ec == asio::error::timed_out || ec == asio::error::not_connected ||
           ec == asio::error::shut_down;
}

bool open_acceptor(tcp::acceptor& acc, int port, std::string& error) {
    error_code ec;
    // Closing first lets the same acceptor be tried again, as main does while an earlier server
    // still holds the port.
    if (acc.is_open()) acc.close(ec);
    // Checked before the cast to unsigned short below, which would turn 65563 into 27.
    if (port < 1 || port > 65535) {
        error = "порт " + std::to_string(port) + " вне допустимых номеров";
        return false;
    }
    acc.open(tcp::v4(), ec);
    if (!ec) {
#ifdef _WIN32
        // Exclusive use: a second program must see the port as busy, not share it.
        BOOL on = TRUE;
        ::setsockopt(acc.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<const char*>(&on), sizeof on);
#else
        // Lets the port be taken again while old connections of an earlier run are still in
        // TIME_WAIT.
        acc.set_option(tcp::acceptor::reuse_address(true), ec);
        ec = {};
#endif
        acc.bind({asio::ip::address_v4::any(), static_cast<unsigned short>(port)}, ec);
    }
    if (!ec) acc.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = ec.message();
        acc.close(ec);
        return false;
    }
    return true;
}

asio::awaitable<void> HttpServer::Impl::accept(
    tcp::acceptor& from, std::function<void(tcp::socket, const asio::ip::address&)> serve) {
    for (;;) {
        auto [ec, socket] = co_await from.async_accept(take_loop(), kUseTuple);
        // The acceptor was closed or cancelled: the one error that ends the loop.
        if (ec == asio::error::operation_aborted) co_return;
        if (ec) {
            // Out of descriptors or a similar passing trouble: wait a moment and go on.
            asio::steady_timer pause(io, std::chrono::milliseconds(50));
            co_await pause.async_wait(kUseTuple);
            continue;
        }
        error_code peer_ec;
        auto peer = socket.remote_endpoint(peer_ec);
        // The caller hung up before being served; its socket closes as it goes out of scope.
        if (peer_ec) continue;
        socket.set_option(tcp::no_delay(true), peer_ec);
        serve(std::move(socket), peer.address());
    }
}

void HttpServer::Impl::serve_plain(tcp::socket socket, const asio::ip::address& peer) {
    spawn_session(ctx, std::move(socket), is_local_address(peer), peer.to_string(), false);
}

HttpServer::HttpServer(ServerContext& ctx, int threads)
    : impl_(std::make_unique<Impl>(ctx, threads)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(int port, std::string& error) {
    return open_acceptor(impl_->acceptor, port, error);
}

void HttpServer::start() {
    auto* impl = impl_.get();
    asio::co_spawn(impl->io,
                   impl->accept(impl->acceptor, [impl](tcp::socket s, const asio::ip::address& peer) {
                       impl->serve_plain(std::move(s), peer);
                   }),
                   asio::detached);
    if (impl->secure_acceptor.is_open()) {
        asio::co_spawn(impl->io,
                       impl->accept(impl->secure_acceptor, [impl](tcp::socket s, const asio::ip::address& peer) {
                           impl->serve_secure(std::move(s), peer);
                       }),
                       asio::detached);
    }
    for (auto& loop : impl_->loops) {
        auto room = std::make_shared<PollRoom>(loop->get_executor(), impl_->ctx.hall, impl_->ctx.ready_answers,
                                               impl_->ctx.recovered);
        impl_->rooms.push_back(room);
        auto sweep = std::make_shared<IdleSweep>(loop->get_executor());
        impl_->sweeps.push_back(sweep);
        impl_->workers.emplace_back([this, &io = *loop, room = room.get(), sweep = sweep.get()] {
            // Set from inside the thread, since IdleSweep::here reads a thread-local pointer, and
            // before run so that the first handler finds it.
            PollRoom::set_here(room);
            IdleSweep::set_here(sweep);
            // Kept running while it has no connection.
            auto work = asio::make_work_guard(io);
            for (;;) {
                try {
                    // The work guard keeps run from returning until the loop is stopped. An
                    // exception from a handler leaves the loop usable, so it is logged and run is
                    // entered again.
                    io.run();
                    return;
                } catch (const std::exception& e) {
                    say_error(std::string("Ошибка сервера зала: ") + e.what());
                }
            }
        });
    }
}

void HttpServer::join() {
    for (auto& t : impl_->workers) t.join();
}

void http_get_quietly(int port, const std::string& path, std::chrono::milliseconds timeout) {
    asio::io_context io;
    tcp::socket socket(io);
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                          "\r\nConnection: close\r\n\r\n";
    std::array<char, 4096> sink;
    std::function<void()> read_more = [&] {
        socket.async_read_some(asio::buffer(sink), [&](error_code ec, size_t) {
            if (!ec) read_more();
        });
    };
    socket.async_connect({asio::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port)},
                         [&](error_code ec) {
                             if (ec) return;
                             asio::async_write(socket, asio::buffer(request),
                                               [&](error_code wec, size_t) {
                                                   if (!wec) read_more();
                                               });
                         });
    // The callbacks above run inside this call, so their references to locals stay valid. It
    // returns early when the answer ends and nothing is pending, otherwise at the timeout.
    io.run_for(timeout);
}

}  // namespace zal
