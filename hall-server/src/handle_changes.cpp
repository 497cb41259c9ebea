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
    // On the hall's own loops the poll waits in the loop's room; elsewhere on a timer of its own.
    PollRoom* room = ex.poll_room();
    std::shared_ptr<TimerWaiter> waiter;
    if (!room) waiter = std::make_shared<TimerWaiter>(ex.executor());
    FeedView view;
    std::optional<std::uint64_t> epoch;
    for (bool first = true;; first = false) {
        std::optional<PollRoom::Ticket> ticket;
        PollRoom::WriteNow write_now;
        if (room) write_now = [&ex](const std::string& text) { return ex.write_now(text); };
        // The usual case, a device one poll after the other, parks without the single lock.
        if (room && first) ticket = room->park_current(since, deadline, write_now);
        if (ticket) {
            epoch = (*ticket)->epoch;
        } else {
            Hall::Lock lock(ctx.hall);
            if (!epoch) epoch = ctx.hall.notice_epoch();
            // Saving that starts or stops failing ends the wait too: every device learns it now.
            if (ctx.hall.rev() != since || ctx.hall.notice_epoch() != *epoch ||
                std::chrono::steady_clock::now() >= deadline) {
                if (waiter) ctx.hall.remove_waiter(waiter);
                view = take_feed(ctx.hall, since, false);
                break;
            }
            if (room) {
                ticket = room->park(ctx.hall, since, *epoch, deadline, std::move(write_now));
            } else {
                ctx.hall.add_waiter(waiter);
            }
        }
        if (ticket) {
            auto [ready, written] = co_await room->wait(*ticket);
            if (ready) {
                co_await ex.send_ready(std::move(ready), written);
                co_return;
            }
            continue;
        }
        waiter->timer.expires_at(deadline);
        co_await waiter->timer.async_wait(asio::as_tuple(asio::use_awaitable));
    }
    if (!view.full) {
        // A device that fell one revision behind while it asked takes the shared answer too; any
        // other goes out whole in one write, as the shared ones do, where the connection allows.
        if (room) {
            ReadyAnswer ready;
            if (since == view.rev - 1) ready = ctx.ready_answers.get(ctx.hall, view.rev, ctx.recovered);
            if (!ready) {
                std::string body = feed_text(view, now_ms(), ctx.recovered);
                auto text = std::make_shared<std::string>(ready_head(body.size()));
                text->append(body);
                ready = std::move(text);
            }
            co_await ex.send_ready(std::move(ready), 0);
            co_return;
        }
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
