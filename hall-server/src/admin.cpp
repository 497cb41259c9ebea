/*
 * Slows down PIN guessing and hands the main role to a device that presents the stored PIN.
 * Failures are kept as times in a sliding window, per computer and for the hall together, and
 * wait() turns them into the time still to pass. The caller asks wait() before it judges a PIN and
 * reports the result through failed() or succeeded().
 */
#include "admin.hpp"

#include <algorithm>

namespace zal {

namespace {

constexpr size_t kPeersKept = 4096;

void drop_before(std::deque<PinAttempts::Clock::time_point>& times, PinAttempts::Clock::time_point limit) {
    while (!times.empty() && times.front() <= limit) times.pop_front();
}

}  // namespace

// Drops failures older than the window and the computers left with none, which keeps the map from
// growing with every address seen.
void PinAttempts::forget_old(Clock::time_point now) {
    for (auto it = failures_.begin(); it != failures_.end();) {
        drop_before(it->second, now - kWindow);
        it = it->second.empty() ? failures_.erase(it) : std::next(it);
    }
}

std::chrono::seconds PinAttempts::wait(const std::string& peer, bool local, std::string_view stored_pin,
                                       Clock::time_point now) {
    MutexLock lock(mu_);
    if (stored_pin != pin_) {
        failures_.clear();
        hall_failures_.clear();
        hall_waits_until_ = {};
        hall_level_ = 0;
        pin_ = std::string(stored_pin);
    }
    if (local) return std::chrono::seconds{0};
    // The second condition matters because a wait may last longer than the forgiving hour; the
    // level must not fall while it still runs.
    if (now - last_failure_ > kForgive && now >= hall_waits_until_) hall_level_ = 0;
    Clock::time_point until = hall_waits_until_;
    if (auto it = failures_.find(peer); it != failures_.end()) {
        drop_before(it->second, now - kWindow);
        // Failures at 0, 10, 20, 30 and 40 s block the computer until 60 s, when the oldest leaves
        // the window and one more try is free.
        if (it->second.size() >= static_cast<size_t>(kFreeTries)) until = std::max(until, it->second.front() + kWindow);
        if (it->second.empty()) failures_.erase(it);
    }
    if (until <= now) return std::chrono::seconds{0};
    // Rounded up, since zero means "may try now": 0.2 s left is reported as 1 s.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

void PinAttempts::failed(const std::string& peer, Clock::time_point now) {
    MutexLock lock(mu_);
    last_failure_ = now;
    failures_[peer].push_back(now);
    // Many computers at once (a sweep from a whole network): every one waits, longer each time.
    drop_before(hall_failures_, now - kWindow);
    hall_failures_.push_back(now);
    if (hall_failures_.size() >= static_cast<size_t>(kHallTries)) {
        // The waits run 60 s, 120 s, 240 s and so on. Level 11 would give 122880 s, above the
        // limit of 86400 s, so the limit applies and the level stops growing.
        auto wait = kFirstWait * (1LL << std::min(hall_level_, 20));
        if (wait >= kLongestWait) {
            wait = kLongestWait;
        } else {
            ++hall_level_;
        }
        hall_waits_until_ = now + wait;
        // The next, longer wait needs ten new failures, not just one more.
        hall_failures_.clear();
    }
    if (failures_.size() > kPeersKept) forget_old(now);
}

void PinAttempts::succeeded(const std::string& peer) {
    MutexLock lock(mu_);
    failures_.erase(peer);
}

std::string stored_pin_text(const Hall& hall) {
    Hall::Lock lock(hall);
    const Json* settings = hall.settings();
    if (!settings || !settings->is_object()) return {};
    auto it = settings->find("adminPin");
    return it == settings->end() ? std::string() : dump(*it);
}

AdminLogin admin_login(Hall& hall, const Requester& who, std::string_view body) {
    Json pin;
    Json parsed;
    if (parse_json(body, parsed) && parsed.is_object()) {
        auto it = parsed.find("pin");
        if (it != parsed.end()) pin = *it;
    }
    // Collected under the lock but woken after its release, so the woken requests do not run into
    // a lock still held here.
    std::list<std::shared_ptr<Waiter>> waiters;
    {
        Hall::Lock lock(hall);
        if (hall.closed()) return AdminLogin::closed;
        const Json* settings = hall.settings();
        if (who.dev.empty() || !truthy(pin) || !settings || !settings->is_object()) return AdminLogin::refused;
        auto stored = settings->find("adminPin");
        if (stored == settings->end() || !truthy(*stored) || !json_equal(pin, *stored)) return AdminLogin::refused;
        // The settings are changed in a copy and put in through apply, so the change goes the same
        // way as any document and the stored value is not edited in place.
        Json changed = *settings;
        changed["adminId"] = std::string(who.dev);
        hall.apply(Col::meta, make_doc(Col::meta, "settings", &changed));
        hall.trim_log();
        waiters = hall.take_waiters();
    }
    wake_all(waiters);
    return AdminLogin::made_main;
}

}  // namespace zal
