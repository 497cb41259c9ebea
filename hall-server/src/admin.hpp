// Moving the main computer to another device by the PIN, and slowing down guessing.
#pragma once

#include "store.hpp"

#include <chrono>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace zal {

// The most of a PIN request's body that is read.
inline constexpr size_t kAdminBodyMax = 4096;

// Wrong PINs, per computer and for the whole hall: a PIN has few digits, so guessing must be slow
// from one computer and from many at once.
class PinAttempts {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kFreeTries = 5;   // wrong PINs in a minute from one computer
    static constexpr int kHallTries = 10;  // wrong PINs in a minute from all computers together
    static constexpr std::chrono::seconds kWindow{60};
    // Then every other computer waits: a minute the first time, twice as long each next time.
    static constexpr std::chrono::seconds kFirstWait{60};
    static constexpr std::chrono::seconds kLongestWait{24 * 3600};
    // An hour without a wrong PIN starts the waits short again.
    static constexpr std::chrono::seconds kForgive{3600};

    // How long this computer must wait before a PIN of it is judged; zero when it may try now.
    // The server's own computer never waits. A PIN changed since (stored_pin is the stored one's
    // text) forgets every failure: guesses at the old one are worth nothing.
    std::chrono::seconds wait(const std::string& peer, bool local, std::string_view stored_pin,
                              Clock::time_point now = Clock::now()) EXCLUDES(mu_);
    void failed(const std::string& peer, Clock::time_point now = Clock::now()) EXCLUDES(mu_);
    void succeeded(const std::string& peer) EXCLUDES(mu_);

private:
    void forget_old(Clock::time_point now) REQUIRES(mu_);

    Mutex mu_;
    std::map<std::string, std::deque<Clock::time_point>> failures_ GUARDED_BY(mu_);
    std::deque<Clock::time_point> hall_failures_ GUARDED_BY(mu_);
    Clock::time_point hall_waits_until_ GUARDED_BY(mu_){};
    int hall_level_ GUARDED_BY(mu_) = 0;
    Clock::time_point last_failure_ GUARDED_BY(mu_){};
    std::string pin_ GUARDED_BY(mu_);
};

// The stored PIN as text (empty when none), for PinAttempts::wait.
std::string stored_pin_text(const Hall& hall) EXCLUDES(hall.mu);

enum class AdminLogin { made_main, refused, closed };

// Makes the requesting device the main computer when it presents the stored PIN. Takes the
// single lock itself.
AdminLogin admin_login(Hall& hall, const Requester& who, std::string_view body) EXCLUDES(hall.mu);

}  // namespace zal
