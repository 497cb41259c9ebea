// The long polls waiting on one event loop. A write wakes the room, not each poll: the room takes
// the answer to "one revision behind" (built once per revision for every loop, ready as it goes
// out) and writes it straight to each waiting connection, then lets the connections go on to
// their next request. A poll the shared answer does not fit is handed back to answer itself. One
// coarse sweep a second ends the waits that ran out, instead of a timer per poll.
#pragma once

#include "store.hpp"

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/awaitable.hpp>
#include <boost/asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace zal {

namespace asio = boost::asio;

// A whole answer as it goes out: status line, headers and body.
using ReadyAnswer = std::shared_ptr<const std::string>;

// The answer to a poll one revision behind, built once per revision (and save notice) and shared
// by every connection of every loop.
class ReadyAnswers {
public:
    // For revision rev (a poll from rev - 1); nullptr when the store is no longer at rev or the
    // change log cannot answer it.
    ReadyAnswer get(const Hall& hall, std::int64_t rev, std::string_view recovered) EXCLUDES(mu_, hall.mu);

private:
    Mutex mu_;
    std::int64_t rev_ GUARDED_BY(mu_) = -1;
    std::uint64_t epoch_ GUARDED_BY(mu_) = 0;
    ReadyAnswer text_ GUARDED_BY(mu_);
};

// The head of a JSON answer of the hall (200, no caching, kept open).
std::string ready_head(size_t body_size);

class PollRoom : public Waiter, public std::enable_shared_from_this<PollRoom> {
public:
    // Writes what the socket takes at once, without waiting; the bytes written, or npos when the
    // connection failed.
    using WriteNow = std::function<size_t(const std::string&)>;
    static constexpr size_t npos = static_cast<size_t>(-1);
    // The outcome of a wait: the shared answer and how much of it went out, or no answer (the
    // poll answers itself: something else changed, or its wait ran out).
    using Outcome = std::pair<ReadyAnswer, size_t>;

    PollRoom(asio::any_io_executor ex, Hall& hall, ReadyAnswers& answers, const std::string& recovered);

    // The room of the event loop this thread runs; nullptr on other threads.
    static PollRoom* here();
    static void set_here(PollRoom* room);

    struct Parked;
    using Ticket = std::list<Parked>::iterator;
    // Under the lock, for a poll that is to wait; on the room's loop. hall is the room's own.
    Ticket park(Hall& hall, std::int64_t since, std::uint64_t epoch,
                std::chrono::steady_clock::time_point deadline, WriteNow write_now) REQUIRES(hall.mu);
    // Without the lock, when it can: a poll from the revision and save notice the room last saw
    // is parked at once. The room has stayed registered since it saw them, so whatever came after
    // is on its way to it and reaches the poll. Empty when the poll must look under the lock.
    std::optional<Ticket> park_current(std::int64_t since, std::chrono::steady_clock::time_point deadline,
                                       WriteNow& write_now);
    // Then, after the lock: until the poll is answered or handed back.
    asio::awaitable<Outcome> wait(Ticket t);

    // Any thread, after the lock: a write or a save notice arrived.
    void wake() override;

    size_t parked() const { return parked_.size(); }

    struct Parked {
        std::int64_t since;
        std::uint64_t epoch;
        std::chrono::steady_clock::time_point deadline;
        WriteNow write_now;
        std::function<void(Outcome)> resume;
    };

private:
    void deliver();
    void sweep();
    void start_sweep();
    void release(Ticket t, Outcome outcome);

    asio::any_io_executor ex_;
    Hall& hall_;
    ReadyAnswers& answers_;
    const std::string& recovered_;
    std::list<Parked> parked_;
    asio::steady_timer sweep_timer_;
    bool sweeping_ = false;
    // What the room saw when it last registered with the hall (on its loop only).
    bool seen_ = false;
    std::int64_t seen_rev_ = 0;
    std::uint64_t seen_epoch_ = 0;
    std::atomic<bool> posted_{false};
};

}  // namespace zal
