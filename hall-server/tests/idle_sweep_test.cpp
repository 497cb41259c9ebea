#include "idle_sweep.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/read.hpp>

#include <gtest/gtest.h>

#include <array>
#include <optional>

using namespace zal;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

namespace {

// Two ends of one loopback connection.
struct Pair {
    tcp::socket server, client;
    explicit Pair(asio::io_context& io) : server(io), client(io) {
        tcp::acceptor acc(io, {asio::ip::make_address_v4("127.0.0.1"), 0});
        client.connect(acc.local_endpoint());
        acc.accept(server);
    }
};

}  // namespace

TEST(IdleSweep, ClosesOnlyConnectionsWhoseReadRanPastItsDeadline) {
    asio::io_context io;
    auto sweep = std::make_shared<IdleSweep>(io.get_executor(), 20ms);
    Pair stalled(io), waiting(io), done(io);
    auto stalled_t = sweep->enter(stalled.server);
    auto waiting_t = sweep->enter(waiting.server);
    auto done_t = sweep->enter(done.server);

    std::array<char, 16> a{}, b{};
    std::optional<boost::system::error_code> stalled_ec, waiting_ec;
    // A read bounded to 30 ms that nothing answers.
    std::optional<IdleSweep::Armed> armed_stalled(std::in_place, *stalled_t, 30ms);
    asio::async_read(stalled.server, asio::buffer(a), [&](auto ec, size_t) { stalled_ec = ec; });
    // A read that waits without a bound (a long poll between its requests).
    asio::async_read(waiting.server, asio::buffer(b), [&](auto ec, size_t) { waiting_ec = ec; });
    // A bound whose read ended in time.
    { IdleSweep::Armed armed_done(*done_t, 30ms); }

    io.run_for(300ms);
    ASSERT_TRUE(stalled_ec.has_value());
    EXPECT_EQ(*stalled_ec, asio::error::operation_aborted);
    EXPECT_FALSE(stalled.server.is_open());
    EXPECT_FALSE(waiting_ec.has_value());
    EXPECT_TRUE(waiting.server.is_open());
    EXPECT_TRUE(done.server.is_open());

    armed_stalled.reset();
    sweep->leave(stalled_t);
    sweep->leave(waiting_t);
    sweep->leave(done_t);
    EXPECT_EQ(sweep->watched(), 0u);
    waiting.server.close();
    io.run_for(50ms);
}
