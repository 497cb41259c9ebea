// The deadlines of the connections of one event loop, checked by one coarse sweep instead of a
// timer armed and cancelled around every read and write. A connection whose read or write has
// run past its deadline is closed, which ends what it was waiting for.
#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>
#include <list>
#include <memory>

namespace zal {

namespace asio = boost::asio;

class IdleSweep : public std::enable_shared_from_this<IdleSweep> {
public:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        asio::ip::tcp::socket* socket;
        Clock::time_point deadline = Clock::time_point::max();  // max: nothing under way
    };
    using Ticket = std::list<Entry>::iterator;

    explicit IdleSweep(asio::any_io_executor ex, Clock::duration every = std::chrono::seconds(1));

    // The sweep of the event loop this thread runs; nullptr on other threads.
    static IdleSweep* here();
    static void set_here(IdleSweep* sweep);

    // On the loop. The socket stays watched until leave.
    Ticket enter(asio::ip::tcp::socket& socket);
    void leave(Ticket t);

    // A read or write under way until it ends (or the guard goes): the socket is closed when it
    // is still under way after `within`.
    class Armed {
    public:
        Armed() = default;
        Armed(Entry& e, Clock::duration within) : e_(&e) { e.deadline = Clock::now() + within; }
        Armed(Armed&& o) noexcept : e_(o.e_) { o.e_ = nullptr; }
        Armed& operator=(Armed&&) = delete;
        ~Armed() {
            if (e_) e_->deadline = Clock::time_point::max();
        }

    private:
        Entry* e_ = nullptr;
    };

    size_t watched() const { return entries_.size(); }

private:
    void start();
    void sweep();

    std::list<Entry> entries_;
    asio::steady_timer timer_;
    Clock::duration every_;
    bool running_ = false;
};

}  // namespace zal
