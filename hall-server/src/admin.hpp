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

// Wrong PINs per computer: a PIN has few digits, so guessing must not be fast.
class PinAttempts {
public:
    static constexpr int kFreeTries = 5;
    static constexpr std::chrono::seconds kWindow{60};
    // Whether this computer may try now.
    bool may_try(const std::string& peer) EXCLUDES(mu_);
    void failed(const std::string& peer) EXCLUDES(mu_);
    void succeeded(const std::string& peer) EXCLUDES(mu_);

private:
    Mutex mu_;
    std::map<std::string, std::deque<std::chrono::steady_clock::time_point>> failures_ GUARDED_BY(mu_);
};

// Makes the requesting device the main computer when it presents the stored PIN. Takes the
// single lock itself.
bool admin_login(Hall& hall, const Requester& who, std::string_view body) EXCLUDES(hall.mu);

}  // namespace zal
