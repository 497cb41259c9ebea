// One HTTP/1.1 connection of the hall server, over a plain or an encrypted stream. It only moves
// bytes: it reads each request's head, finds the route, and lends the handler an exchange that
// reads the body and sends the answer on this stream. What to answer is the handlers' business.
#pragma once

#include "console.hpp"
#include "device_key.hpp"
#include "idle_sweep.hpp"
#include "query.hpp"
#include "routes.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <memory>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

namespace zal {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

inline constexpr auto kUseTuple = asio::as_tuple(asio::use_awaitable);

bool is_local_address(const asio::ip::address& a);
// Connection errors are the device's business, not the server's: nothing is printed for them.
bool is_dropped(const error_code& ec);

template <class Stream>
class Session {
public:
    static constexpr size_t kHeaderLimit = 64 * 1024;
    static constexpr std::chrono::seconds kIdle{120};      // between requests of a connection
    static constexpr std::chrono::seconds kTransfer{60};   // for each piece of a body or answer
    static constexpr size_t kIgnoredBodyMax = 1024 * 1024; // a body no handler takes, read and dropped
    static constexpr size_t kFirstRoom = 16 * 1024;        // buffers for a body start this small
    static constexpr size_t kMostRoom = 256 * 1024;        // and the read buffer grows to this
    static constexpr size_t kBodyPiece = 64 * 1024;        // a plain route's body is read in these
    static constexpr size_t kSlice = 4 * 1024 * 1024;       // a shared text is sent in these

    Session(ServerContext& ctx, Stream stream, bool local, std::string peer)
        : ctx_(ctx), stream_(std::move(stream)), local_(local), peer_(std::move(peer)) {}

    asio::awaitable<void> run() {
        // Plain connections are watched by their loop's sweep (every connection of the hall's
        // loops is); the encrypted ones keep the stream's own timer.
        struct Leave {
            std::weak_ptr<IdleSweep> sweep;  // gone when the loop itself goes
            IdleSweep::Ticket t;
            ~Leave() {
                if (auto s = sweep.lock()) s->leave(t);
            }
        } leave;
        if constexpr (kPlain) {
            if (auto* sweep = IdleSweep::here()) {
                leave.t = sweep->enter(stream_);
                leave.sweep = sweep->weak_from_this();
                idle_ = &*leave.t;
            }
        }
        for (;;) {
            Head head;
            head.header_limit(static_cast<std::uint32_t>(kHeaderLimit));
            head.body_limit(boost::none);
            error_code ec;
            {
                auto armed = arm(kIdle);
                auto [read_ec, n] = co_await http::async_read_header(stream_, buf_, head, kUseTuple);
                ec = read_ec;
            }
            if (ec) {
                if (is_dropped(ec) ||
                    ec.category() != http::make_error_code(http::error::bad_target).category())
                    co_return;
                // A request the parser refuses gets a clear answer, then the connection closes.
                Reply refusal = json_reply(400, R"({"error":"bad request"})", true);
                if (ec == http::error::header_limit) {
                    refusal = json_reply(431, R"({"error":"headers"})", true);
                } else if (ec == http::error::bad_content_length &&
                           head.get().method() == http::verb::post) {
                    refusal = json_reply(413, R"({"error":"size"})", true);
                }
                co_await write_reply(refusal, 11, false);
                close();
                co_return;
            }
            if (!co_await serve(head)) {
                close();
                co_return;
            }
        }
    }

private:
    using Head = http::request_parser<http::empty_body>;

    // One request and its answer on this connection.
    class Turn final : public Exchange {
    public:
        Turn(Session& s, Head& head, const Request& r)
            : Exchange(r), s_(s), head_(head), no_body_(head.is_done()),
              keep_alive_(head.get().keep_alive()), version_(head.get().version()),
              expect_continue_(beast::iequals(head.get()[http::field::expect], "100-continue")) {}

        std::uint64_t limit = 0;  // the route's body limit
        bool answered = false;
        bool must_close = false;

        bool body_done() const { return no_body_ || (req.length && got_ >= *req.length); }

        asio::any_io_executor executor() override { return s_.stream_.get_executor(); }

        asio::awaitable<std::uint64_t> receive(std::uint64_t upto, size_t piece, BodySink sink) override {
            std::uint64_t room = limit > got_ ? limit - got_ : 0;
            co_return co_await read_body(std::min(upto, room), piece, sink);
        }

        asio::awaitable<bool> send(Reply reply) override {
            if (answered) co_return false;
            answered = true;
            if (reply.silent) {
                must_close = true;
                co_return false;
            }
            bool closing = reply.close || !keep_alive_ || !body_done();
            bool sent = co_await s_.write_reply(reply, version_, !closing);
            must_close = must_close || closing || !sent;
            if (sent && reply.after) reply.after();
            co_return sent;
        }

        asio::awaitable<bool> send_file(FilePart part) override {
            if (answered) co_return false;
            answered = true;
            bool closing = !keep_alive_ || !body_done();
            must_close = true;  // until the whole part has gone out
            http::response<http::buffer_body> res{static_cast<http::status>(part.status), version_};
            for (auto& [name, value] : part.headers) res.set(name, value);
            res.keep_alive(!closing);
            res.body().data = nullptr;
            res.body().more = true;
            http::response_serializer<http::buffer_body> sr{res};
            {
                auto armed = s_.arm(kTransfer);
                auto [hec, hn] = co_await http::async_write_header(s_.stream_, sr, kUseTuple);
                if (hec) co_return false;
            }
            part.file.seekg(static_cast<std::streamoff>(part.start));
            std::vector<char> chunk(static_cast<size_t>(
                std::min<std::uint64_t>(kChunk, std::max<std::uint64_t>(part.count, 1))));
            std::uint64_t left = part.count;
            do {
                size_t n = 0;
                if (left > 0) {
                    part.file.read(chunk.data(),
                                   static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size(), left)));
                    n = static_cast<size_t>(part.file.gcount());
                    // The file shrank meanwhile: the promised length cannot be kept, so end here.
                    if (n == 0) co_return false;
                    left -= n;
                }
                res.body().data = n ? chunk.data() : nullptr;
                res.body().size = n;
                res.body().more = left > 0;
                auto armed = s_.arm(kTransfer);
                auto [wec, wn] = co_await http::async_write(s_.stream_, sr, kUseTuple);
                if (wec && wec != http::error::need_buffer) co_return false;
            } while (left > 0);
            must_close = closing;
            co_return true;
        }

        PollRoom* poll_room() override {
            if constexpr (kPlain) {
                if (version_ == 11 && keep_alive_ && body_done() && !answered) return PollRoom::here();
            }
            return nullptr;
        }

        size_t write_now(const std::string& text) override {
            if constexpr (kPlain) {
                auto& socket = s_.socket();
                error_code ec;
                // Set once: setting it is a system call of its own, every time.
                if (!socket.non_blocking()) socket.non_blocking(true, ec);
                size_t n = socket.write_some(asio::buffer(text), ec);
                if (ec == asio::error::would_block || ec == asio::error::try_again) return 0;
                return ec ? PollRoom::npos : n;
            }
            return PollRoom::npos;
        }

        asio::awaitable<bool> send_ready(ReadyAnswer text, size_t written) override {
            if (answered) co_return false;
            answered = true;
            if (written == PollRoom::npos) {
                must_close = true;
                co_return false;
            }
            if (written < text->size()) {
                auto armed = s_.arm(kTransfer);
                auto [ec, n] = co_await asio::async_write(
                    s_.stream_, asio::buffer(text->data() + written, text->size() - written), kUseTuple);
                if (ec) {
                    must_close = true;
                    co_return false;
                }
            }
            co_return true;
        }

        // Reads up to upto bytes of the body, whatever the route's limit (the session's own reads).
        asio::awaitable<std::uint64_t> read_body(std::uint64_t upto, size_t piece, const BodySink& sink) {
            std::uint64_t length = req.length.value_or(0);
            std::uint64_t want = std::min(upto, length > got_ ? length - got_ : 0);
            if (want == 0 || no_body_) co_return 0;
            if (expect_continue_) {
                expect_continue_ = false;
                http::response<http::empty_body> cont{http::status::continue_, version_};
                auto armed = s_.arm(kTransfer);
                auto [ec, n] = co_await http::async_write(s_.stream_, cont, kUseTuple);
                if (ec) co_return 0;
            }
            if (!body_) {
                body_.emplace(std::move(head_));
                body_->body_limit(boost::none);
            }
            auto& buf = s_.buf_;
            // The parser reads as much as the buffer has room for: give large bodies room, and
            // hand it back afterwards, since most connections only ever carry small requests.
            // Room grows with what has arrived, never with what was announced: a device that
            // announces 16 MiB and sends one byte costs a few kilobytes.
            struct Shrink {
                beast::flat_buffer& b;
                ~Shrink() { b.shrink_to_fit(); }
            } shrink{buf};
            std::vector<char> chunk;
            std::uint64_t got = 0;
            while (got < want && !body_->is_done()) {
                auto room_for = [&](std::uint64_t most) {
                    return static_cast<size_t>(std::min<std::uint64_t>(
                        {most, want - got, std::max<std::uint64_t>(kFirstRoom, 2 * got)}));
                };
                if (auto size = room_for(piece); chunk.size() < size) chunk.resize(size);
                if (auto size = room_for(kMostRoom); buf.capacity() - buf.size() < size) buf.reserve(buf.size() + size);
                auto room = static_cast<size_t>(std::min<std::uint64_t>(chunk.size(), want - got));
                body_->get().body().data = chunk.data();
                body_->get().body().size = room;
                error_code ec;
                {
                    auto armed = s_.arm(kTransfer);
                    auto [read_ec, n] = co_await http::async_read_some(s_.stream_, buf, *body_, kUseTuple);
                    ec = read_ec;
                }
                size_t filled = room - body_->get().body().size;
                got += filled;
                got_ += filled;
                if (filled && !sink(chunk.data(), filled)) break;
                if (ec && ec != http::error::need_buffer) break;
            }
            co_return got;
        }

        // A body that no handler takes: read and dropped when small, so the connection goes on.
        asio::awaitable<void> drop_body() {
            if (no_body_ || !req.length || *req.length > kIgnoredBodyMax) co_return;
            co_await read_body(*req.length, static_cast<size_t>(*req.length),
                               [](const char*, size_t) { return true; });
        }

    private:
        Session& s_;
        Head& head_;
        std::optional<http::request_parser<http::buffer_body>> body_;
        std::uint64_t got_ = 0;
        bool no_body_;
        bool keep_alive_;
        unsigned version_;
        bool expect_continue_;
    };

    static constexpr bool kPlain = std::is_same_v<Stream, tcp::socket>;

    auto& lowest() { return beast::get_lowest_layer(stream_); }
    tcp::socket& socket() {
        if constexpr (kPlain) {
            return stream_;
        } else {
            return lowest().socket();
        }
    }
    // Bounds the read or write that follows, for as long as the result lives.
    IdleSweep::Armed arm(std::chrono::seconds within) {
        if constexpr (kPlain) {
            if (idle_) return IdleSweep::Armed(*idle_, within);
        } else {
            lowest().expires_after(within);
        }
        return {};
    }

    void close() {
        error_code ignored;
        socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    Request request_of(const http::request<http::empty_body>& msg) const {
        Request req;
        switch (msg.method()) {
            case http::verb::get: req.method = Method::get; break;
            case http::verb::post: req.method = Method::post; break;
            default: req.method = Method::other;
        }
        req.target = std::string(msg.target());
        auto q = req.target.find('?');
        req.path = decode_path(std::string_view(req.target).substr(0, q));
        req.query = q == std::string::npos ? "" : req.target.substr(q + 1);
        req.dev = device_id_of_key(msg["X-Device"]);
        req.peer = peer_;
        req.range = std::string(msg[http::field::range]);
        req.accept_encoding = std::string(msg[http::field::accept_encoding]);
        req.local = local_;
        return req;
    }

    // Answers one request; false when the connection must close.
    asio::awaitable<bool> serve(Head& head) {
        Request req = request_of(head.get());
        if (auto cl = head.content_length(); cl && !head.get().chunked()) req.length = *cl;
        const Route* route = req.method == Method::other ? nullptr : find_route(req.method, req.path);
        if (route) req.tail = tail_of(*route, std::string_view(req.target).substr(0, req.target.find('?')));
        Turn turn(*this, head, req);
        if (req.method == Method::other) {
            co_await turn.send(json_reply(501, R"({"error":"method"})", true));
            co_return false;
        }
        turn.limit = route ? route->body_limit : 0;
        if (turn.limit == 0) co_await turn.drop_body();
        if (!route) {
            co_await turn.send(json_reply(404, "{}"));
        } else if (route->local_only && !req.local) {
            const auto& r = route->refusal;
            co_await turn.send(json_reply(r.status, std::string(r.body), r.close));
        } else if (route->plain) {
            std::string body;
            if (route->body_limit > 0) {
                std::uint64_t length = req.length.value_or(0);
                if (length == 0 || length > route->body_limit) {
                    co_await turn.send(json_reply(413, R"({"error":"size"})", true));
                    co_return false;
                }
                auto got = co_await turn.read_body(length, kBodyPiece,
                                                   [&](const char* d, size_t n) {
                                                       body.append(d, n);
                                                       return true;
                                                   });
                // The device stopped sending: nothing to answer.
                if (got < length) co_return false;
            }
            co_await turn.send(route->plain(ctx_, req, body));
        } else {
            co_await route->stream(ctx_, turn);
        }
        co_return turn.answered && !turn.must_close;
    }

    // Sends a whole answer with the headers every reply carries.
    asio::awaitable<bool> write_reply(Reply& reply, unsigned version, bool keep_alive) {
        if (reply.shared) co_return co_await write_shared(reply, version, keep_alive);
        http::response<http::string_body> res{static_cast<http::status>(reply.status), version};
        res.set(http::field::content_type, reply.content_type);
        res.set(http::field::cache_control, "no-store");
        for (auto& [name, value] : reply.headers) res.set(name, value);
        res.body() = std::move(reply.body);
        res.prepare_payload();
        res.keep_alive(keep_alive);
        auto armed = arm(kTransfer);
        auto [ec, n] = co_await http::async_write(stream_, res, kUseTuple);
        co_return !ec;
    }

    // An answer whose body begins with a shared text: sent from its pieces, never copied or joined.
    asio::awaitable<bool> write_shared(Reply& reply, unsigned version, bool keep_alive) {
        http::response<http::empty_body> res{static_cast<http::status>(reply.status), version};
        res.set(http::field::content_type, reply.content_type);
        res.set(http::field::cache_control, "no-store");
        res.content_length(reply.shared->size + reply.body.size());
        res.keep_alive(keep_alive);
        http::response_serializer<http::empty_body> sr{res};
        {
            auto armed = arm(kTransfer);
            auto [hec, hn] = co_await http::async_write_header(stream_, sr, kUseTuple);
            if (hec) co_return false;
        }
        // The body goes out in slices of a few megabytes, each with its own deadline.
        std::vector<asio::const_buffer> slice;
        size_t in_slice = 0;
        auto send_slice = [&]() -> asio::awaitable<bool> {
            auto armed = arm(kTransfer);
            auto [ec, n] = co_await asio::async_write(stream_, slice, kUseTuple);
            slice.clear();
            in_slice = 0;
            co_return !ec;
        };
        for (std::string_view piece : reply.shared->pieces) {
            slice.emplace_back(piece.data(), piece.size());
            in_slice += piece.size();
            if (in_slice >= kSlice && !co_await send_slice()) co_return false;
        }
        if (!reply.body.empty()) slice.emplace_back(reply.body.data(), reply.body.size());
        if (!slice.empty() && !co_await send_slice()) co_return false;
        co_return true;
    }

    ServerContext& ctx_;
    Stream stream_;
    bool local_;
    std::string peer_;
    beast::flat_buffer buf_;
    IdleSweep::Entry* idle_ = nullptr;  // plain connections on the hall's loops
};

// Runs a session and reports what went wrong, unless it is a dropped connection or quiet is set.
template <class Stream>
void spawn_session(ServerContext& ctx, Stream stream, bool local, const std::string& peer, bool quiet) {
    auto ex = stream.get_executor();
    auto session = std::make_shared<Session<Stream>>(ctx, std::move(stream), local, peer);
    asio::co_spawn(ex, [session]() { return session->run(); },
                   [peer, quiet, session](std::exception_ptr e) {
                       if (!e || quiet) return;
                       try {
                           std::rethrow_exception(e);
                       } catch (const boost::system::system_error& se) {
                           if (!is_dropped(se.code()))
                               say_error("Ошибка при обработке запроса от " + peer + ": " + se.what());
                       } catch (const std::exception& x) {
                           say_error("Ошибка при обработке запроса от " + peer + ": " + x.what());
                       }
                   });
}

}  // namespace zal
