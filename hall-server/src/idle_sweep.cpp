/*
 * Closes sockets whose read or write has outrun its deadline, using one repeating timer per event
 * loop. enter adds an entry and starts the timer, which rearms itself while entries remain.
 */
#include "idle_sweep.hpp"

namespace zal {

namespace {
thread_local IdleSweep* current_sweep = nullptr;
}  // namespace

IdleSweep::IdleSweep(asio::any_io_executor ex, Clock::duration every) : timer_(ex), every_(every) {}

IdleSweep* IdleSweep::here() { return current_sweep; }
void IdleSweep::set_here(IdleSweep* sweep) { current_sweep = sweep; }

IdleSweep::Ticket IdleSweep::enter(asio::ip::tcp::socket& socket) {
    entries_.push_back(Entry{&socket});
    start();
    return std::prev(entries_.end());
}

void IdleSweep::leave(Ticket t) { entries_.erase(t); }

void IdleSweep::start() {
    if (running_) return;
    running_ = true;
    timer_.expires_after(every_);
    timer_.async_wait([self = shared_from_this()](boost::system::error_code) { self->sweep(); });
}

void IdleSweep::sweep() {
    running_ = false;
    auto now = Clock::now();
    for (auto& e : entries_) {
        if (e.deadline <= now) {
            // Set to max so that the next sweep does not close the socket again while its entry
            // waits for leave.
            e.deadline = Clock::time_point::max();
            boost::system::error_code ignored;
            e.socket->close(ignored);
        }
    }
    if (!entries_.empty()) start();
}

}  // namespace zal
