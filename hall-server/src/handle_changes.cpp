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
#include <optional>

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
    std::optional<std::uint64_t> epoch;
    for (;;) {
        {
            Hall::Lock lock(ctx.hall);
            if (!epoch) epoch = ctx.hall.notice_epoch();
            // Saving that starts or stops failing ends the wait too: every device learns it now.
            if (ctx.hall.rev() != since || ctx.hall.notice_epoch() != *epoch ||
                std::chrono::steady_clock::now() >= deadline) {
                ctx.hall.remove_waiter(waiter);
                view = take_feed(ctx.hall, since, false);
                break;
            }
            ctx.hall.add_waiter(waiter);
        }
        waiter->timer.expires_at(deadline);
        co_await waiter->timer.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    if (!view.full) {
        co_await ex.send(json_reply(200, feed_text(view, now_ms(), ctx.recovered)));
        co_return;
    }
    // The full state is shared; only the end of the answer is this device's own.
    Reply reply;
    reply.shared = ctx.full_state.get(ctx.hall);
    append_notices(reply.body, now_ms(), view.save, ctx.recovered);
    reply.body.push_back('}');
    co_await ex.send(std::move(reply));
}

}  // namespace zal
