#include "http_server.hpp"

#include "console.hpp"

#include <boost/asio.hpp>
#include <boost/asio/experimental/awaitable_operators.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <array>
#include <functional>
#include <list>
#include <thread>
#include <vector>

namespace zal {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

namespace {

constexpr auto kUseTuple = asio::as_tuple(asio::use_awaitable);
constexpr size_t kHeaderLimit = 64 * 1024;
constexpr std::chrono::seconds kIdle{120};       // between requests of a connection
constexpr std::chrono::seconds kTransfer{60};    // for each piece of a body or an answer
constexpr std::chrono::seconds kWait{20};        // the longest long poll
constexpr size_t kIgnoredBodyMax = 1024 * 1024;  // a GET body that is read and dropped

bool is_local(const asio::ip::address& a) {
    if (a.is_v4()) return a.to_v4().to_uint() == 0x7f000001;
    auto v6 = a.to_v6();
    if (v6.is_loopback()) return true;
    return v6.is_v4_mapped() &&
           asio::ip::make_address_v4(asio::ip::v4_mapped, v6).to_uint() == 0x7f000001;
}

// Connection errors are the device's business, not the server's: nothing is printed.
bool is_dropped(const error_code& ec) {
    return ec == http::error::end_of_stream || ec == http::error::partial_message ||
           ec == asio::error::eof || ec == asio::error::connection_reset ||
           ec == asio::error::connection_aborted || ec == asio::error::broken_pipe ||
           ec == asio::error::operation_aborted || ec == beast::error::timeout ||
           ec == asio::error::timed_out || ec == asio::error::not_connected ||
           ec == asio::error::shut_down;
}

// A long poll waiting on a timer that a write cancels.
class TimerWaiter : public Waiter, public std::enable_shared_from_this<TimerWaiter> {
public:
    explicit TimerWaiter(const asio::any_io_executor& ex) : timer(ex) {}
    void wake() override {
        asio::post(timer.get_executor(), [self = shared_from_this()] { self->timer.cancel(); });
    }
    asio::steady_timer timer;
};

struct Request {
    http::verb method;
    std::string target;
    std::string path;
    std::string query;
    std::string dev;
    bool local = false;
    bool keep_alive = true;
    unsigned version = 11;
    bool expect_continue = false;
    std::optional<std::uint64_t> length;
};

}  // namespace

struct HttpServer::Impl {
    ServerContext& ctx;
    int threads;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    std::vector<std::thread> workers;

    Impl(ServerContext& c, int n) : ctx(c), threads(n), io(n) {}

    template <class Stream>
    asio::awaitable<bool> send(Stream& stream, Reply& reply, const Request& req) {
        http::response<http::string_body> res{static_cast<http::status>(reply.status), req.version};
        res.set(http::field::content_type, reply.content_type);
        res.set(http::field::cache_control, "no-store");
        res.body() = std::move(reply.body);
        res.prepare_payload();
        res.keep_alive(req.keep_alive && !reply.close);
        beast::get_lowest_layer(stream).expires_after(kTransfer);
        auto [ec, n] = co_await http::async_write(stream, res, kUseTuple);
        co_return !ec;
    }

    // Reads up to want bytes of the body; nothing when the connection fails or ends first.
    template <class Stream>
    asio::awaitable<std::optional<std::string>> read_body(
        Stream& stream, beast::flat_buffer& buf, http::request_parser<http::empty_body>& head,
        size_t want, const Request& req) {
        if (req.expect_continue) {
            http::response<http::empty_body> cont{http::status::continue_, req.version};
            beast::get_lowest_layer(stream).expires_after(kTransfer);
            auto [ec, n] = co_await http::async_write(stream, cont, kUseTuple);
            if (ec) co_return std::nullopt;
        }
        std::string body(want, '\0');
        http::request_parser<http::buffer_body> parser(std::move(head));
        size_t got = 0;
        while (got < want && !parser.is_done()) {
            parser.get().body().data = body.data() + got;
            parser.get().body().size = want - got;
            beast::get_lowest_layer(stream).expires_after(kTransfer);
            auto [ec, n] = co_await http::async_read_some(stream, buf, parser, kUseTuple);
            got = want - parser.get().body().size;
            if (ec == http::error::need_buffer) continue;
            if (ec) co_return std::nullopt;
        }
        body.resize(got);
        co_return body;
    }

    asio::awaitable<Reply> changes(std::int64_t since) {
        auto deadline = std::chrono::steady_clock::now() + kWait;
        auto waiter = std::make_shared<TimerWaiter>(co_await asio::this_coro::executor);
        FeedView view;
        for (;;) {
            {
                std::lock_guard lock(ctx.hall.mu);
                if (ctx.hall.rev != since || std::chrono::steady_clock::now() >= deadline) {
                    ctx.hall.remove_waiter(waiter);
                    view = take_feed(ctx.hall, since);
                    break;
                }
                ctx.hall.add_waiter(waiter);
            }
            waiter->timer.expires_at(deadline);
            co_await waiter->timer.async_wait(kUseTuple);
        }
        co_return json_reply(200, feed_text(view, now_ms()));
    }

    template <class Stream>
    asio::awaitable<Reply> handle(Stream& stream, beast::flat_buffer& buf,
                                  http::request_parser<http::empty_body>& head, Request& req) {
        std::uint64_t length = req.length.value_or(0);
        if (req.method == http::verb::get) {
            if (length > 0) {
                // Keep the connection in step: a small body is read and dropped.
                if (length > kIgnoredBodyMax ||
                    !co_await read_body(stream, buf, head, static_cast<size_t>(length), req)) {
                    req.keep_alive = false;
                }
            }
            if (req.path == "/" || req.path == "/index.html") co_return index_reply(ctx);
            if (req.path == "/api/ping") co_return ping_reply(ctx, req.local);
            if (req.path == "/api/stop") co_return stop_reply(ctx, req.local);
            if (req.path == "/api/changes") co_return co_await changes(parse_since(req.query));
            co_return json_reply(404, "{}");
        }
        if (req.method != http::verb::post) {
            co_return json_reply(501, R"({"error":"method"})", true);
        }
        Requester who{req.local, req.dev};
        if (req.target == "/api/set" || req.target == "/api/setm") {
            if (!req.length || length == 0 || length > static_cast<std::uint64_t>(kMaxWriteBody))
                co_return json_reply(413, R"({"error":"size"})", true);
            auto body = co_await read_body(stream, buf, head, static_cast<size_t>(length), req);
            if (!body || body->size() < length) {
                Reply gone;
                gone.silent = true;
                co_return gone;
            }
            co_return write_reply(ctx, who, *body, req.target == "/api/setm");
        }
        if (req.target == "/api/admin") {
            std::string body;
            if (length > 0) {
                auto got = co_await read_body(stream, buf, head,
                                              static_cast<size_t>(std::min<std::uint64_t>(length, kAdminBodyMax)), req);
                if (got) body = std::move(*got);
                // Whatever was left unread cannot be followed by another request.
                if (!got || length > kAdminBodyMax) req.keep_alive = false;
            }
            co_return admin_reply(ctx, who, body);
        }
        // Unknown targets (and uploads not served here): the body stays unread.
        co_return json_reply(404, "{}", length > 0);
    }

    template <class Stream>
    asio::awaitable<void> session(Stream stream, bool local) {
        beast::flat_buffer buf;
        for (;;) {
            http::request_parser<http::empty_body> head;
            head.header_limit(static_cast<std::uint32_t>(kHeaderLimit));
            head.body_limit(boost::none);
            beast::get_lowest_layer(stream).expires_after(kIdle);
            auto [ec, n] = co_await http::async_read_header(stream, buf, head, kUseTuple);
            Request req;
            req.local = local;
            if (ec) {
                if (is_dropped(ec) ||
                    ec.category() != http::make_error_code(http::error::bad_target).category()) {
                    co_return;
                }
                // A request the parser refuses gets a clear answer, then the connection closes.
                req.keep_alive = false;
                req.version = 11;
                Reply refusal = json_reply(400, R"({"error":"bad request"})", true);
                if (ec == http::error::header_limit) {
                    refusal = json_reply(431, R"({"error":"headers"})", true);
                } else if (ec == http::error::bad_content_length &&
                           head.get().method() == http::verb::post) {
                    refusal = json_reply(413, R"({"error":"size"})", true);
                }
                co_await send(stream, refusal, req);
                co_return;
            }
            auto& msg = head.get();
            req.method = msg.method();
            req.target = std::string(msg.target());
            auto q = req.target.find('?');
            req.path = req.target.substr(0, q);
            req.query = q == std::string::npos ? "" : req.target.substr(q + 1);
            req.dev = std::string(msg["X-Device"]);
            req.keep_alive = msg.keep_alive();
            req.version = msg.version();
            req.expect_continue = beast::iequals(msg[http::field::expect], "100-continue");
            if (auto cl = head.content_length(); cl && !msg.chunked()) req.length = *cl;

            Reply reply = co_await handle(stream, buf, head, req);
            if (reply.silent) co_return;
            bool sent = co_await send(stream, reply, req);
            if (sent && reply.after) reply.after();
            if (!sent || !req.keep_alive || reply.close) {
                error_code ignored;
                beast::get_lowest_layer(stream).socket().shutdown(tcp::socket::shutdown_send,
                                                                  ignored);
                co_return;
            }
        }
    }

    asio::awaitable<void> accept_loop() {
        for (;;) {
            tcp::socket socket(asio::make_strand(io));
            auto [ec] = co_await acceptor.async_accept(socket, kUseTuple);
            if (ec == asio::error::operation_aborted) co_return;
            if (ec) {
                // Out of descriptors or a similar passing trouble: wait a moment and go on.
                asio::steady_timer pause(io, std::chrono::milliseconds(50));
                co_await pause.async_wait(kUseTuple);
                continue;
            }
            error_code peer_ec;
            auto peer = socket.remote_endpoint(peer_ec);
            if (peer_ec) continue;
            bool local = is_local(peer.address());
            socket.set_option(tcp::no_delay(true), peer_ec);
            auto ex = socket.get_executor();
            asio::co_spawn(ex, session(beast::tcp_stream(std::move(socket)), local),
                           [addr = peer.address().to_string()](std::exception_ptr e) {
                               if (!e) return;
                               try {
                                   std::rethrow_exception(e);
                               } catch (const boost::system::system_error& se) {
                                   if (is_dropped(se.code())) return;
                                   say_error("Ошибка при обработке запроса от " + addr + ": " +
                                             se.what());
                               } catch (const std::exception& x) {
                                   say_error("Ошибка при обработке запроса от " + addr + ": " +
                                             x.what());
                               }
                           });
        }
    }
};

HttpServer::HttpServer(ServerContext& ctx, int threads)
    : impl_(std::make_unique<Impl>(ctx, threads)) {}

HttpServer::~HttpServer() = default;

bool HttpServer::listen(int port, std::string& error) {
    error_code ec;
    auto& acc = impl_->acceptor;
    if (acc.is_open()) acc.close(ec);
    acc.open(tcp::v4(), ec);
    if (!ec) {
#ifdef _WIN32
        // Exclusive use: a second program must see the port as busy, not share it.
        BOOL on = TRUE;
        ::setsockopt(acc.native_handle(), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                     reinterpret_cast<const char*>(&on), sizeof on);
#else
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

void HttpServer::start() {
    asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
    for (int i = 0; i < impl_->threads; ++i) {
        impl_->workers.emplace_back([this] {
            for (;;) {
                try {
                    impl_->io.run();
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
    io.run_for(timeout);
}

}  // namespace zal
