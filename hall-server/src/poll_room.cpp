#include "poll_room.hpp"

#include "feed.hpp"

#include <boost/asio/async_result.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/use_awaitable.hpp>

#include <vector>

namespace zal {

namespace {
thread_local PollRoom* current_room = nullptr;
constexpr auto kSweep = std::chrono::seconds(1);
}  // namespace

std::string ready_head(size_t body_size) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json; charset=utf-8\r\nCache-Control: no-store\r\n"
           "Content-Length: " +
           std::to_string(body_size) + "\r\n\r\n";
}

ReadyAnswer ReadyAnswers::get(const Hall& hall, std::int64_t rev, std::string_view recovered) {
    MutexLock lock(mu_);
    FeedView view;
    {
        Hall::Lock hall_lock(hall);
        std::uint64_t epoch = hall.notice_epoch();
        if (rev == rev_ && epoch == epoch_ && text_) return text_;
        // The store moved on meanwhile: the poll answers itself.
        if (hall.rev() != rev) return nullptr;
        rev_ = rev;
        epoch_ = epoch;
        text_ = nullptr;
        view = take_feed(hall, rev - 1, false);
    }
    if (view.full) return nullptr;
    // The clock is the moment the answer was built: the devices have it within the same instant.
    std::string body = feed_text(view, now_ms(), recovered);
    auto text = std::make_shared<std::string>(ready_head(body.size()));
    text->append(body);
    text_ = std::move(text);
    return text_;
}

PollRoom::PollRoom(asio::any_io_executor ex, Hall& hall, ReadyAnswers& answers, const std::string& recovered)
    : ex_(ex), hall_(hall), answers_(answers), recovered_(recovered), sweep_timer_(ex) {}

PollRoom* PollRoom::here() { return current_room; }
void PollRoom::set_here(PollRoom* room) { current_room = room; }

PollRoom::Ticket PollRoom::park(Hall& hall, std::int64_t since, std::uint64_t epoch,
                                std::chrono::steady_clock::time_point deadline, WriteNow write_now) {
    parked_.push_back(Parked{since, epoch, deadline, std::move(write_now), {}});
    hall.add_waiter(shared_from_this());
    seen_ = true;
    seen_rev_ = hall.rev();
    seen_epoch_ = hall.notice_epoch();
    start_sweep();
    return std::prev(parked_.end());
}

std::optional<PollRoom::Ticket> PollRoom::park_current(std::int64_t since,
                                                       std::chrono::steady_clock::time_point deadline,
                                                       WriteNow& write_now) {
    if (!seen_ || since != seen_rev_) return std::nullopt;
    parked_.push_back(Parked{since, seen_epoch_, deadline, std::move(write_now), {}});
    start_sweep();
    return std::prev(parked_.end());
}

void PollRoom::start_sweep() {
    if (!sweeping_) {
        sweeping_ = true;
        sweep_timer_.expires_after(kSweep);
        sweep_timer_.async_wait([self = shared_from_this()](boost::system::error_code) { self->sweep(); });
    }
}

asio::awaitable<PollRoom::Outcome> PollRoom::wait(Ticket t) {
    co_return co_await asio::async_initiate<decltype(asio::use_awaitable), void(Outcome)>(
        [t](auto handler) {
            // Move-only: held where a plain function can call it.
            auto held = std::make_shared<decltype(handler)>(std::move(handler));
            t->resume = [held](Outcome outcome) { std::move(*held)(std::move(outcome)); };
        },
        asio::use_awaitable);
}

void PollRoom::release(Ticket t, Outcome outcome) {
    auto resume = std::move(t->resume);
    parked_.erase(t);
    // A poll parked and not yet waiting cannot be here: both happen in one step of the loop.
    if (resume) std::move(resume)(std::move(outcome));
}

void PollRoom::wake() {
    // One delivery per loop for any number of writes meanwhile.
    if (posted_.exchange(true)) return;
    asio::post(ex_, [self = shared_from_this()] { self->deliver(); });
}

void PollRoom::deliver() {
    posted_ = false;
    std::int64_t rev;
    std::uint64_t epoch;
    std::vector<Ticket> due;
    {
        Hall::Lock lock(hall_);
        rev = hall_.rev();
        epoch = hall_.notice_epoch();
        // The room stays where the next write finds it, for the polls that wait on and those
        // that park without the lock.
        hall_.add_waiter(shared_from_this());
    }
    seen_ = true;
    seen_rev_ = rev;
    seen_epoch_ = epoch;
    // The polls are this loop's own: looked over outside the single lock, which the writers and
    // the other loops need meanwhile.
    for (auto it = parked_.begin(); it != parked_.end(); ++it) {
        if (it->since != rev || it->epoch != epoch) due.push_back(it);
    }
    if (due.empty()) return;
    ReadyAnswer ready;
    bool looked = false;
    for (Ticket t : due) {
        if (t->since == rev - 1 && t->write_now) {
            if (!looked) {
                ready = answers_.get(hall_, rev, recovered_);
                looked = true;
            }
            if (ready) {
                size_t n = t->write_now(*ready);
                release(t, {ready, n});
                continue;
            }
        }
        release(t, {nullptr, 0});
    }
}

void PollRoom::sweep() {
    auto now = std::chrono::steady_clock::now();
    for (auto it = parked_.begin(); it != parked_.end();) {
        auto t = it++;
        if (t->deadline <= now) release(t, {nullptr, 0});
    }
    if (parked_.empty()) {
        sweeping_ = false;
        return;
    }
    sweep_timer_.expires_after(kSweep);
    sweep_timer_.async_wait([self = shared_from_this()](boost::system::error_code) { self->sweep(); });
}

}  // namespace zal
