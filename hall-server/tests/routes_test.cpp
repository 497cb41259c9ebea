// The route table and the handlers, driven through an exchange without a socket.
#include "json_literal.hpp"
#include "query.hpp"
#include "routes.hpp"
#include "writes.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include <gtest/gtest.h>

#include <fstream>

using namespace zal;

namespace {

// An exchange over a body held in memory; it keeps what the handler answers.
struct Held {
    Request req;
};
class FakeExchange : private Held, public Exchange {
public:
    FakeExchange(asio::io_context& io, Request r, std::string body, std::uint64_t limit)
        : Held{std::move(r)}, Exchange(Held::req), io_(io), body_(std::move(body)), limit_(limit) {}

    asio::any_io_executor executor() override { return io_.get_executor(); }
    asio::awaitable<std::uint64_t> receive(std::uint64_t upto, size_t piece, BodySink sink) override {
        std::uint64_t got = 0;
        while (got < upto && read_ < std::min<std::uint64_t>(body_.size(), limit_)) {
            auto n = static_cast<size_t>(std::min<std::uint64_t>({piece, upto - got, limit_ - read_, body_.size() - read_}));
            bool more = sink(body_.data() + read_, n);
            read_ += n;
            got += n;
            if (!more) break;
        }
        co_return got;
    }
    asio::awaitable<bool> send(Reply reply) override {
        replies.push_back(std::move(reply));
        co_return true;
    }
    asio::awaitable<bool> send_file(FilePart part) override {
        file_status = part.status;
        file_headers = part.headers;
        file_bytes.resize(static_cast<size_t>(part.count));
        part.file.seekg(static_cast<std::streamoff>(part.start));
        part.file.read(file_bytes.data(), static_cast<std::streamsize>(part.count));
        co_return true;
    }

    std::vector<Reply> replies;
    unsigned file_status = 0;
    std::vector<std::pair<std::string, std::string>> file_headers;
    std::string file_bytes;
    std::uint64_t read_ = 0;

private:
    asio::io_context& io_;
    std::string body_;
    std::uint64_t limit_;
};

Request request(Method m, std::string target, bool local = true) {
    Request r;
    r.method = m;
    r.target = target;
    auto q = target.find('?');
    r.path = decode_path(target.substr(0, q));
    r.query = q == std::string::npos ? "" : target.substr(q + 1);
    r.local = local;
    r.peer = local ? "127.0.0.1" : "192.168.1.7";
    return r;
}

void write(Hall& hall, const std::string& body) {
    std::vector<Item> items;
    ASSERT_TRUE(parse_items(body, false, items));
    apply_writes(hall, {true, ""}, items);
}

}  // namespace

TEST(Routes, MatchTheDecodedPathAndTheMethod) {
    struct Case {
        Method method;
        const char* path;
        StreamHandler stream;
        PlainHandler plain;
    } cases[] = {
        {Method::get, "/", nullptr, index_page},
        {Method::get, "/index.html", nullptr, index_page},
        {Method::get, "/api/ping", nullptr, ping},
        {Method::get, "/api/changes", changes, nullptr},
        {Method::get, "/media/m1", send_media, nullptr},
        {Method::get, "/media/", send_media, nullptr},  // the handler finds no identifier
        {Method::post, "/api/set", nullptr, set_one},
        {Method::post, "/api/setm", nullptr, set_many},
        {Method::post, "/api/video", save_video, nullptr},
        {Method::post, "/api/media", save_media, nullptr},
        // paths that only begin like a route, and methods a path does not take
        {Method::post, "/api/videos", nullptr, nullptr},
        {Method::post, "/api/mediax", nullptr, nullptr},
        {Method::post, "/api/sets", nullptr, nullptr},
        {Method::get, "/media", nullptr, nullptr},
        {Method::get, "/api/ping/", nullptr, nullptr},
        {Method::get, "/index.htm", nullptr, nullptr},
        {Method::get, "/api/set", nullptr, nullptr},
        {Method::post, "/api/ping", nullptr, nullptr},
        {Method::post, "/media/m1", nullptr, nullptr},
        {Method::other, "/api/set", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const Route* r = find_route(c.method, c.path);
        if (!c.stream && !c.plain) {
            EXPECT_EQ(r, nullptr) << c.path;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.path;
        EXPECT_EQ(r->stream, c.stream) << c.path;
        EXPECT_EQ(r->plain, c.plain) << c.path;
    }
    // Every route has exactly one handler, and only the routes that read a body have a limit.
    for (const auto& r : routes()) {
        EXPECT_NE(!r.plain, !r.stream) << r.path;
        EXPECT_EQ(r.body_limit > 0, r.method == Method::post) << r.path;
    }
}

TEST(Routes, PathsAreDecodedQueriesAreNot) {
    EXPECT_EQ(decode_path("/api/%70ing"), "/api/ping");
    EXPECT_EQ(decode_path("/a%2Fb+c%zz%4"), "/a/b+c%zz%4");
    EXPECT_EQ(query_value("name=%D0%90+b&x", "name"), "А b");
    EXPECT_EQ(request(Method::get, "/api/changes?since=%2D1").query, "since=%2D1");
    const Route& media = *find_route(Method::get, "/media/m1");
    EXPECT_EQ(tail_of(media, "/media/m%31"), "m%31");
    EXPECT_EQ(tail_of(media, "/%6Dedia/m1"), "");  // decodes to the route, but does not spell it
    EXPECT_EQ(tail_of(*find_route(Method::get, "/api/ping"), "/api/ping"), "");
}

TEST(Handlers, ALongPollIsAnsweredByTheNextWrite) {
    Hall hall;
    ServerContext ctx(hall, ".", 8080);
    write(hall, R"({"col": "cats", "id": "c1", "val": {}})");
    asio::io_context io;
    FakeExchange ex(io, request(Method::get, "/api/changes?since=1"), "", 0);
    asio::co_spawn(io, changes(ctx, ex), asio::detached);
    io.run_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ex.replies.empty());  // up to date: it waits
    {
        Hall::Lock lock(hall);
        EXPECT_EQ(hall.waiting(), 1u);
    }
    write(hall, R"({"col": "tatami", "id": "t1", "val": {"seq": 2}})");
    for (int i = 0; i < 100 && ex.replies.empty(); ++i) io.run_for(std::chrono::milliseconds(10));
    ASSERT_EQ(ex.replies.size(), 1u);
    Json answer = j(ex.replies[0].body.c_str());
    EXPECT_EQ(answer["rev"], 2);
    EXPECT_EQ(dump(answer["ch"]), R"([{"col": "tatami", "id": "t1", "val": {"seq": 2}}])");
}

TEST(Handlers, APinRequestReadsOnlyTheBeginningOfItsBody) {
    Hall hall;
    ServerContext ctx(hall, ".", 8080);
    write(hall, R"({"col": "meta", "id": "settings", "val": {"adminId": "old", "adminPin": "k3j"}})");
    asio::io_context io;
    std::string padded = R"({"pin": "k3j", "pad": ")" + std::string(5000, 'x') + "\"}";
    for (const auto& [body, status] : {std::pair{padded, 403u}, std::pair{std::string(R"({"pin": "k3j"})"), 200u}}) {
        Request r = request(Method::post, "/api/admin", false);
        r.dev = "dnew";
        r.length = body.size();
        FakeExchange ex(io, r, body, kAdminBodyMax);
        asio::co_spawn(io, admin(ctx, ex), asio::detached);
        io.restart();
        io.run();
        ASSERT_EQ(ex.replies.size(), 1u);
        EXPECT_EQ(ex.replies[0].status, status);
        EXPECT_LE(ex.read_, kAdminBodyMax);
    }
}

TEST(Handlers, MediaIsSentByRangeFromThePathAsSent) {
    auto dir = fs::temp_directory_path() / ("zal-routes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "reklama");
    {
        std::ofstream(dir / "reklama" / "m1.JPG", std::ios::binary) << std::string(1000, 'a') << "END";
    }
    Hall hall;
    ServerContext ctx(hall, dir, 8080);
    asio::io_context io;
    auto fetch = [&](const char* target, const char* tail, const char* range) {
        Request r = request(Method::get, target);
        r.tail = tail;
        r.range = range;
        auto ex = std::make_unique<FakeExchange>(io, r, "", 0);
        asio::co_spawn(io, send_media(ctx, *ex), asio::detached);
        io.restart();
        io.run();
        return ex;
    };
    auto part = fetch("/media/m1", "m1", "bytes=-3");
    EXPECT_EQ(part->file_status, 206u);
    EXPECT_EQ(part->file_bytes, "END");
    using H = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(part->file_headers, (H{{"Content-Range", "bytes 1000-1002/1003"},
                                     {"Content-Type", "image/jpeg"},
                                     {"Accept-Ranges", "bytes"},
                                     {"Content-Length", "3"},
                                     {"Cache-Control", "max-age=3600"}}));
    EXPECT_EQ(fetch("/media/m1", "m1", "bytes=5000-")->file_status, 416u);
    // "/media/m%31" decodes to a route path, but its identifier as sent is no identifier
    auto escaped = fetch("/media/m%31", "m%31", "");
    ASSERT_EQ(escaped->replies.size(), 1u);
    EXPECT_EQ(escaped->replies[0].status, 404u);
    fs::remove_all(dir);
}
