// One HTTP/1.1 connection of the hall server, over a plain or an encrypted stream: reading
// requests, routing them, long polls, uploads and media downloads in pieces.
#pragma once

#include "api.hpp"
#include "console.hpp"
#include "device_key.hpp"
#include "ids.hpp"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zal {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using boost::system::error_code;

inline constexpr auto kUseTuple = asio::as_tuple(asio::use_awaitable);

bool is_local_address(const asio::ip::address& a);
// Connection errors are the device's business, not the server's: nothing is printed for them.
bool is_dropped(const error_code& ec);
// A unique name for a temporary upload file.
std::string upload_temp_name();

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
    http::verb method{};
    std::string target, path, query, dev, range, peer;
    bool local = false;
    bool keep_alive = true;
    unsigned version = 11;
    bool expect_continue = false;
    std::optional<std::uint64_t> length;
};

template <class Stream>
class Session {
public:
    static constexpr size_t kHeaderLimit = 64 * 1024;
    static constexpr std::chrono::seconds kIdle{120};      // between requests of a connection
    static constexpr std::chrono::seconds kTransfer{60};   // for each piece of a body or answer
    static constexpr std::chrono::seconds kWait{20};       // the longest long poll
    static constexpr size_t kIgnoredBodyMax = 1024 * 1024; // a GET body that is read and dropped

    Session(ServerContext& ctx, Stream stream, bool local, std::string peer)
        : ctx_(ctx), stream_(std::move(stream)), local_(local), peer_(std::move(peer)) {}

    asio::awaitable<void> run() {
        for (;;) {
            http::request_parser<http::empty_body> head;
            head.header_limit(static_cast<std::uint32_t>(kHeaderLimit));
            head.body_limit(boost::none);
            lowest().expires_after(kIdle);
            auto [ec, n] = co_await http::async_read_header(stream_, buf_, head, kUseTuple);
            Request req;
            req.local = local_;
            if (ec) {
                if (is_dropped(ec) ||
                    ec.category() != http::make_error_code(http::error::bad_target).category())
                    co_return;
                // A request the parser refuses gets a clear answer, then the connection closes.
                req.keep_alive = false;
                Reply refusal = json_reply(400, R"({"error":"bad request"})", true);
                if (ec == http::error::header_limit) {
                    refusal = json_reply(431, R"({"error":"headers"})", true);
                } else if (ec == http::error::bad_content_length &&
                           head.get().method() == http::verb::post) {
                    refusal = json_reply(413, R"({"error":"size"})", true);
                }
                co_await send(refusal, req);
                close();
                co_return;
            }
            auto& msg = head.get();
            req.method = msg.method();
            req.target = std::string(msg.target());
            auto q = req.target.find('?');
            req.path = req.target.substr(0, q);
            req.query = q == std::string::npos ? "" : req.target.substr(q + 1);
            req.dev = device_id_of_key(msg["X-Device"]);
            req.peer = peer_;
            req.range = std::string(msg[http::field::range]);
            req.keep_alive = msg.keep_alive();
            req.version = msg.version();
            req.expect_continue = beast::iequals(msg[http::field::expect], "100-continue");
            if (auto cl = head.content_length(); cl && !msg.chunked()) req.length = *cl;

            Reply reply = co_await handle(head, req);
            if (reply.silent) {
                close();
                co_return;
            }
            bool sent = reply.status == 0 ? true : co_await send(reply, req);
            if (sent && reply.after) reply.after();
            if (!sent || !req.keep_alive || reply.close) {
                close();
                co_return;
            }
        }
    }

private:
    auto& lowest() { return beast::get_lowest_layer(stream_); }

    void close() {
        error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
    }

    asio::awaitable<bool> send(Reply& reply, const Request& req) {
        http::response<http::string_body> res{static_cast<http::status>(reply.status), req.version};
        res.set(http::field::content_type, reply.content_type);
        res.set(http::field::cache_control, "no-store");
        res.body() = std::move(reply.body);
        res.prepare_payload();
        res.keep_alive(req.keep_alive && !reply.close);
        lowest().expires_after(kTransfer);
        auto [ec, n] = co_await http::async_write(stream_, res, kUseTuple);
        co_return !ec;
    }

    asio::awaitable<bool> send_continue(const Request& req) {
        if (!req.expect_continue) co_return true;
        http::response<http::empty_body> cont{http::status::continue_, req.version};
        lowest().expires_after(kTransfer);
        auto [ec, n] = co_await http::async_write(stream_, cont, kUseTuple);
        co_return !ec;
    }

    // Reads the body in pieces, handing each to sink (which returns false to stop). Returns the
    // bytes received; fewer than announced when the device stopped sending.
    template <class Sink>
    asio::awaitable<std::uint64_t> receive(http::request_parser<http::empty_body>& head,
                                           std::uint64_t length, size_t piece, const Request& req,
                                           Sink&& sink) {
        if (!co_await send_continue(req)) co_return 0;
        http::request_parser<http::buffer_body> parser(std::move(head));
        parser.body_limit(boost::none);
        // The parser reads as much as the buffer has room for: give large bodies room, and hand
        // it back afterwards, since most connections only ever carry small requests.
        if (length > 4096) buf_.reserve(static_cast<size_t>(std::min<std::uint64_t>(length, 256 * 1024)));
        struct Shrink {
            beast::flat_buffer& b;
            ~Shrink() { b.shrink_to_fit(); }
        } shrink{buf_};
        std::vector<char> chunk(static_cast<size_t>(std::min<std::uint64_t>(piece, length)));
        std::uint64_t got = 0;
        while (got < length && !parser.is_done()) {
            auto room = static_cast<size_t>(std::min<std::uint64_t>(chunk.size(), length - got));
            parser.get().body().data = chunk.data();
            parser.get().body().size = room;
            lowest().expires_after(kTransfer);
            auto [ec, n] = co_await http::async_read_some(stream_, buf_, parser, kUseTuple);
            size_t filled = room - parser.get().body().size;
            got += filled;
            if (filled && !sink(chunk.data(), filled)) break;
            if (ec && ec != http::error::need_buffer) break;
        }
        co_return got;
    }

    // The whole body of a small request; nothing when it does not arrive in full.
    asio::awaitable<std::optional<std::string>> read_body(
        http::request_parser<http::empty_body>& head, std::uint64_t length, const Request& req) {
        std::string body;
        body.reserve(static_cast<size_t>(length));
        auto got = co_await receive(head, length, static_cast<size_t>(length), req,
                                    [&](const char* d, size_t n) {
                                        body.append(d, n);
                                        return true;
                                    });
        if (got < length) co_return std::nullopt;
        co_return body;
    }

    asio::awaitable<Reply> changes(std::int64_t since) {
        auto deadline = std::chrono::steady_clock::now() + kWait;
        auto waiter = std::make_shared<TimerWaiter>(co_await asio::this_coro::executor);
        FeedView view;
        for (;;) {
            {
                std::lock_guard lock(ctx_.hall.mu);
                if (ctx_.hall.rev != since || std::chrono::steady_clock::now() >= deadline) {
                    ctx_.hall.remove_waiter(waiter);
                    view = take_feed(ctx_.hall, since);
                    break;
                }
                ctx_.hall.add_waiter(waiter);
            }
            waiter->timer.expires_at(deadline);
            co_await waiter->timer.async_wait(kUseTuple);
        }
        co_return json_reply(200, feed_text(view, now_ms()));
    }

    // Copies the body into a new file, 1 MiB at a time. False (and no file) when the device
    // stopped sending before the announced length; throws on a file-system error.
    asio::awaitable<bool> upload_to(const fs::path& temp, http::request_parser<http::empty_body>& head,
                                    std::uint64_t length, const Request& req) {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) throw std::runtime_error("не удалось создать файл " + path_u8(temp));
        auto got = co_await receive(head, length, kChunk, req, [&](const char* d, size_t n) {
            out.write(d, static_cast<std::streamsize>(n));
            return static_cast<bool>(out);
        });
        out.close();
        if (!out) throw std::runtime_error("не удалось записать файл " + path_u8(temp));
        if (got < length) {
            std::error_code ignored;
            fs::remove(temp, ignored);
            co_return false;
        }
        co_return true;
    }

    asio::awaitable<Reply> save_video(http::request_parser<http::empty_body>& head, const Request& req) {
        std::string name = query_value(req.query, "name").value_or("");
        if (!req.local) co_return json_reply(403, R"({"error":"video"})", true);
        std::uint64_t length = req.length.value_or(0);
        if (length == 0 || length > kMaxVideo) co_return json_reply(413, R"({"error":"video"})", true);
        fs::path target, temp;
        try {
            std::string day = local_time_text("%Y-%m-%d");
            fs::path folder = ctx_.video_folder() / day;
            fs::create_directories(folder);
            target = ctx_.video_names.reserve(folder, video_base_name(name), video_extension(name));
            temp = folder / u8path(upload_temp_name());
            if (!co_await upload_to(temp, head, length, req)) {
                ctx_.video_names.release(target);
                co_return json_reply(400, R"({"error":"short"})", true);
            }
            fs::permissions(temp, fs::perms(0644));
            fs::rename(temp, target);
            ctx_.video_names.release(target);
            fs::path relative = fs::path("arhiv") / "video" / u8path(day) / target.filename();
            std::string body = "{\"ok\": true, \"file\": ";
            dump_string(body, path_u8(relative.make_preferred()));
            co_return json_reply(200, body + "}");
        } catch (const std::exception& e) {
            say("Не удалось сохранить видео: " + error_text(e));
            std::error_code ignored;
            if (!temp.empty()) fs::remove(temp, ignored);
            if (!target.empty()) ctx_.video_names.release(target);
            co_return json_reply(500, R"({"error":"disk"})", true);
        }
    }

    asio::awaitable<Reply> save_media(http::request_parser<http::empty_body>& head, const Request& req) {
        std::string id = query_value(req.query, "id").value_or("");
        std::string ext = query_value(req.query, "ext").value_or("");
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string remove = query_value(req.query, "delete").value_or("");
        std::uint64_t length = req.length.value_or(0);
        bool may = false;
        if (valid_media_id(id)) {
            std::lock_guard lock(ctx_.hall.mu);
            may = can_media(Requester{req.local, req.dev}, ctx_.hall);
        }
        if (!may) co_return json_reply(403, R"({"error":"media"})", true);
        fs::path folder = ctx_.media_folder();
        if (!remove.empty()) {
            try {
                if (auto present = media_file(folder, id)) fs::remove(*present);
            } catch (const std::exception& e) {
                say("Не удалось сохранить файл рекламы: " + error_text(e));
                co_return json_reply(500, R"({"error":"disk"})", true);
            }
            co_return json_reply(200, R"({"ok":true})", length > 0);
        }
        if (!media_type(ext) || length == 0 || length > kMaxMedia)
            co_return json_reply(413, R"({"error":"media"})", true);
        fs::path temp;
        try {
            fs::create_directories(folder);
            temp = folder / u8path(upload_temp_name());
            if (!co_await upload_to(temp, head, length, req))
                co_return json_reply(400, R"({"error":"short"})", true);
            if (auto present = media_file(folder, id)) fs::remove(*present);
            fs::permissions(temp, fs::perms(0644));
            fs::rename(temp, folder / u8path(id + ext));
            co_return json_reply(200, "{\"ok\": true, \"url\": \"/media/" + id + "\"}");
        } catch (const std::exception& e) {
            say("Не удалось сохранить файл рекламы: " + error_text(e));
            std::error_code ignored;
            if (!temp.empty()) fs::remove(temp, ignored);
            co_return json_reply(500, R"({"error":"disk"})", true);
        }
    }

    // Streams a media file itself; the reply it returns only says whether to go on.
    asio::awaitable<Reply> send_media(const std::string& id, const Request& req) {
        auto file = media_file(ctx_.media_folder(), id);
        std::error_code ec;
        std::uint64_t total = file ? fs::file_size(*file, ec) : 0;
        std::ifstream in;
        if (file && !ec) in.open(*file, std::ios::binary);
        if (!file || ec || !in) co_return json_reply(404, "{}");
        std::string ext = path_u8(file->extension());
        for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        auto range = parse_range(req.range, total);
        Reply done;
        done.status = 0;  // already answered
        if (range.kind == ByteRange::unsatisfiable) {
            http::response<http::empty_body> res{http::status::range_not_satisfiable, req.version};
            res.set(http::field::content_range, "bytes */" + std::to_string(total));
            res.set(http::field::content_length, "0");
            res.keep_alive(req.keep_alive);
            lowest().expires_after(kTransfer);
            auto [wec, n] = co_await http::async_write(stream_, res, kUseTuple);
            done.close = static_cast<bool>(wec);
            co_return done;
        }
        std::uint64_t start = range.start, count = total ? range.end - range.start + 1 : 0;
        http::response<http::buffer_body> res{
            range.kind == ByteRange::part ? http::status::partial_content : http::status::ok, req.version};
        if (range.kind == ByteRange::part)
            res.set(http::field::content_range, "bytes " + std::to_string(range.start) + "-" +
                                                    std::to_string(range.end) + "/" + std::to_string(total));
        res.set(http::field::content_type, media_type(ext).value_or("application/octet-stream"));
        res.set(http::field::accept_ranges, "bytes");
        res.set(http::field::content_length, std::to_string(count));
        res.set(http::field::cache_control, "max-age=3600");
        res.keep_alive(req.keep_alive);
        res.body().data = nullptr;
        res.body().more = true;
        http::response_serializer<http::buffer_body> sr{res};
        lowest().expires_after(kTransfer);
        auto [hec, hn] = co_await http::async_write_header(stream_, sr, kUseTuple);
        if (hec) {
            done.close = true;
            co_return done;
        }
        in.seekg(static_cast<std::streamoff>(start));
        std::vector<char> chunk(static_cast<size_t>(std::min<std::uint64_t>(kChunk, std::max<std::uint64_t>(count, 1))));
        std::uint64_t left = count;
        while (left > 0) {
            in.read(chunk.data(), static_cast<std::streamsize>(std::min<std::uint64_t>(chunk.size(), left)));
            auto n = static_cast<size_t>(in.gcount());
            if (n == 0) {
                // The file shrank meanwhile: the promised length cannot be kept, so end here.
                done.close = true;
                co_return done;
            }
            left -= n;
            res.body().data = chunk.data();
            res.body().size = n;
            res.body().more = left > 0;
            lowest().expires_after(kTransfer);
            auto [wec, wn] = co_await http::async_write(stream_, sr, kUseTuple);
            if (wec && wec != http::error::need_buffer) {
                done.close = true;
                co_return done;
            }
        }
        if (count == 0) {
            res.body().data = nullptr;
            res.body().size = 0;
            res.body().more = false;
            auto [wec, wn] = co_await http::async_write(stream_, sr, kUseTuple);
            if (wec && wec != http::error::need_buffer) done.close = true;
        }
        co_return done;
    }

    asio::awaitable<Reply> handle(http::request_parser<http::empty_body>& head, Request& req) {
        std::uint64_t length = req.length.value_or(0);
        if (req.method == http::verb::get) {
            if (length > 0) {
                // Keep the connection in step: a small body is read and dropped.
                if (length > kIgnoredBodyMax || !co_await read_body(head, length, req)) req.keep_alive = false;
            }
            if (req.path == "/" || req.path == "/index.html") co_return index_reply(ctx_);
            if (req.path == "/api/ping") co_return ping_reply(ctx_, req.local);
            if (req.path == "/api/stop") co_return stop_reply(ctx_, req.local);
            if (req.path == "/api/changes") co_return co_await changes(parse_since(req.query));
            if (req.path.starts_with("/media/")) co_return co_await send_media(req.path.substr(7), req);
            co_return json_reply(404, "{}");
        }
        if (req.method != http::verb::post) co_return json_reply(501, R"({"error":"method"})", true);
        Requester who{req.local, req.dev};
        if (req.target == "/api/set" || req.target == "/api/setm") {
            if (!req.length || length == 0 || length > static_cast<std::uint64_t>(kMaxWriteBody))
                co_return json_reply(413, R"({"error":"size"})", true);
            auto body = co_await read_body(head, length, req);
            if (!body) {
                Reply gone;
                gone.silent = true;
                co_return gone;
            }
            co_return write_reply(ctx_, who, *body, req.target == "/api/setm");
        }
        if (req.target == "/api/admin") {
            std::string body;
            if (length > 0) {
                std::string got;
                auto n = co_await receive(head, std::min<std::uint64_t>(length, kAdminBodyMax),
                                          kAdminBodyMax, req, [&](const char* d, size_t k) {
                                              got.append(d, k);
                                              return true;
                                          });
                body = std::move(got);
                // Whatever was left unread cannot be followed by another request.
                if (n < length) req.keep_alive = false;
            }
            co_return admin_reply(ctx_, who, req.peer, body);
        }
        if (req.target.starts_with("/api/video")) co_return co_await save_video(head, req);
        if (req.target.starts_with("/api/media")) co_return co_await save_media(head, req);
        // Unknown targets: the body stays unread, so the connection cannot go on.
        co_return json_reply(404, "{}", length > 0);
    }

    ServerContext& ctx_;
    Stream stream_;
    bool local_;
    std::string peer_;
    beast::flat_buffer buf_;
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
