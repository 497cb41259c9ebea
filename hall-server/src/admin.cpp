#include "admin.hpp"

namespace zal {

bool PinAttempts::may_try(const std::string& peer) {
    MutexLock lock(mu_);
    auto it = failures_.find(peer);
    if (it == failures_.end()) return true;
    auto now = std::chrono::steady_clock::now();
    while (!it->second.empty() && now - it->second.front() > kWindow) it->second.pop_front();
    if (it->second.empty()) {
        failures_.erase(it);
        return true;
    }
    return it->second.size() < static_cast<size_t>(kFreeTries);
}

void PinAttempts::failed(const std::string& peer) {
    MutexLock lock(mu_);
    failures_[peer].push_back(std::chrono::steady_clock::now());
}

void PinAttempts::succeeded(const std::string& peer) {
    MutexLock lock(mu_);
    failures_.erase(peer);
}

bool admin_login(Hall& hall, const Requester& who, std::string_view body) {
    Json pin;
    Json parsed;
    if (parse_json(body, parsed) && parsed.is_object()) {
        auto it = parsed.find("pin");
        if (it != parsed.end()) pin = *it;
    }
    std::list<std::shared_ptr<Waiter>> waiters;
    {
        Hall::Lock lock(hall);
        const Json* settings = hall.settings();
        if (who.dev.empty() || !truthy(pin) || !settings || !settings->is_object()) return false;
        auto stored = settings->find("adminPin");
        if (stored == settings->end() || !truthy(*stored) || !json_equal(pin, *stored)) return false;
        Json changed = *settings;
        changed["adminId"] = std::string(who.dev);
        hall.apply(Col::meta, make_doc(Col::meta, "settings", &changed));
        hall.trim_log();
        waiters = hall.take_waiters();
    }
    wake_all(waiters);
    return true;
}

}  // namespace zal
