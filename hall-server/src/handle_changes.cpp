// The long poll: a change request waits until the store moves past its revision or the wait ends.
#include "feed.hpp"
#include "handlers.hpp"
#include "query.hpp"

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <chrono>
#include <memory>

namespace zal {

namespace {

constexpr std::chrono::seconds kWait{20};

// A poll waiting on a timer that a write cancels.
class TimerWaiter : public Waiter, public std::enable_shared_from_this<TimerWaiter> {
public:
    explicit TimerWaiter(const asio::any_io_executor& ex) : timer(ex) {}
    void wake() override {
        asio::post(timer.get_executor(), [self = shared_from_this()] { self->timer.cancel(); });
    }
    asio::steady_timer timer;
};

}  // namespace

asio::awaitable<void> changes(ServerContext& ctx, Exchange& ex) {
    std::int64_t since = parse_since(ex.req.query);
    auto deadline = std::chrono::steady_clock::now() + kWait;
    auto waiter = std::make_shared<TimerWaiter>(ex.executor());
    FeedView view;
    for (;;) {
        {
            Hall::Lock lock(ctx.hall);
            if (ctx.hall.rev() != since || std::chrono::steady_clock::now() >= deadline) {
                ctx.hall.remove_waiter(waiter);
                view = take_feed(ctx.hall, since);
                break;
            }
            ctx.hall.add_waiter(waiter);
        }
        waiter->timer.expires_at(deadline);
        co_await waiter->timer.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    co_await ex.send(json_reply(200, feed_text(view, now_ms())));
}

}  // namespace zal
