#include "feed.hpp"

#include "ids.hpp"

#include <chrono>
#include <limits>

namespace zal {

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

bool parse_item(const Json& raw, Item& out) {
    if (!raw.is_object()) return false;
    auto col = raw.find("col");
    auto id = raw.find("id");
    if (col == raw.end() || !col->is_string() || id == raw.end() || !id->is_string()) return false;
    auto c = col_from_name(col->get_ref<const std::string&>());
    const auto& id_text = id->get_ref<const std::string&>();
    if (!c || !valid_doc_id(id_text)) return false;
    auto val = raw.find("val");
    out.col = *c;
    if (val == raw.end() || val->is_null()) {
        out.val.reset();
    } else if (val->is_object()) {
        out.val = *val;
    } else {
        return false;
    }
    out.doc = make_doc(*c, id_text, out.val ? &*out.val : nullptr);
    return true;
}

}  // namespace

bool parse_items(std::string_view body, bool batch, std::vector<Item>& out) {
    Json parsed;
    if (!parse_json(body, parsed)) return false;
    const Json* list = nullptr;
    Json single;
    if (batch) {
        if (!parsed.is_object()) return false;
        auto it = parsed.find("items");
        if (it == parsed.end() || !it->is_array()) return false;
        list = &*it;
    } else {
        single = Json::array({std::move(parsed)});
        list = &single;
    }
    if (list->empty() || list->size() > kMaxItems) return false;
    out.clear();
    out.resize(list->size());
    for (size_t i = 0; i < list->size(); ++i) {
        if (!parse_item((*list)[i], out[i])) return false;
    }
    return true;
}

namespace {

// A settings write that carries the PIN mask back gets the stored PIN in its place.
const Item& keep_stored_pin(const Hall& hall, const Item& item, Item& restored) {
    if (item.col != Col::meta || item.doc->id != "settings" || !item.val) return item;
    auto pin = item.val->find("adminPin");
    if (pin == item.val->end() || !pin->is_string() || pin->get_ref<const std::string&>() != kPinMask)
        return item;
    restored = item;
    const Json* current = hall.settings();
    const Json* stored = nullptr;
    if (current && current->is_object()) {
        auto it = current->find("adminPin");
        if (it != current->end()) stored = &*it;
    }
    if (stored) {
        (*restored.val)["adminPin"] = *stored;
    } else {
        restored.val->erase("adminPin");
    }
    restored.doc = make_doc(Col::meta, "settings", &*restored.val);
    return restored;
}

}  // namespace

WriteOutcome apply_writes(Hall& hall, const Requester& who, const std::vector<Item>& items) {
    WriteOutcome outcome;
    Item restored;
    std::vector<DocPtr> archive;
    std::list<std::shared_ptr<Waiter>> waiters;
    std::unique_lock<std::mutex> order;
    {
        std::lock_guard lock(hall.mu);
        for (const auto& given : items) {
            const Item& item = keep_stored_pin(hall, given, restored);
            const Json* val = item.val ? &*item.val : nullptr;
            if (!allowed(who, item.col, item.doc->id, val, hall)) {
                std::string denied(col_name(item.col));
                denied += '/';
                denied += item.doc->id;
                outcome.denied.push_back(std::move(denied));
                continue;
            }
            hall.apply(item.col, item.doc);
            ++outcome.applied;
            if (item.col == Col::archive) archive.push_back(item.doc);
        }
        hall.trim_log();
        if (outcome.applied) waiters = hall.take_waiters();
        outcome.rev = hall.rev;
        if (!archive.empty() && hall.archive_mirror) order = std::unique_lock(hall.archive_order);
    }
    wake_all(waiters);
    if (order.owns_lock()) {
        for (const auto& doc : archive) hall.archive_mirror->write(*doc);
    }
    return outcome;
}

FeedView take_feed(const Hall& hall, std::int64_t since) {
    FeedView view;
    view.rev = hall.rev;
    bool trimmed = !hall.log.empty() && hall.log.front().rev > since + 1;
    view.full = since <= 0 || since > hall.rev || trimmed;
    if (view.full) {
        view.snap = hall.snapshot();
    } else if (since < hall.rev) {
        // The log holds consecutive revisions, so the first change after since is found directly.
        auto first = static_cast<size_t>(since + 1 - hall.log.front().rev);
        view.changes.assign(hall.log.begin() + static_cast<std::ptrdiff_t>(first), hall.log.end());
    }
    return view;
}

std::string feed_text(const FeedView& view, std::int64_t t) {
    std::string out;
    out.reserve(64);
    out.append("{\"rev\": ").append(std::to_string(view.rev));
    if (view.full) {
        out.append(", \"full\": ");
        store_text(out, view.snap, true);
    } else {
        out.append(", \"ch\": [");
        bool first = true;
        for (const auto& change : view.changes) {
            if (!first) out.append(", ");
            first = false;
            out.append("{\"col\": ");
            dump_string(out, col_name(change.col));
            out.append(", \"id\": ");
            dump_string(out, change.doc->id);
            out.append(", \"val\": ");
            out.append(change.doc->answer_text());
            out.push_back('}');
        }
        out.push_back(']');
    }
    out.append(", \"t\": ").append(std::to_string(t)).push_back('}');
    return out;
}

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string url_decode(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() &&
                   hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::optional<std::string> query_value(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        auto amp = query.find_first_of("&;");
        auto part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        auto eq = part.find('=');
        if (eq == std::string_view::npos) continue;  // a name without a value is skipped
        if (url_decode(part.substr(0, eq)) == name) return url_decode(part.substr(eq + 1));
    }
    return std::nullopt;
}

std::int64_t parse_since(std::string_view query) {
    auto value = query_value(query, "since");
    if (!value) return 0;
    std::string_view s = *value;
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return 0;
    std::int64_t n = 0;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        // Beyond the range of revisions: saturate, which keeps the comparisons right.
        if (n > (kMax - (c - '0')) / 10) return negative ? -kMax : kMax;
        n = n * 10 + (c - '0');
    }
    return negative ? -n : n;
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
        std::lock_guard lock(hall.mu);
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
