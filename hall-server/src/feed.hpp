// The change feed and the write protocol, independent of the HTTP layer.
#pragma once

#include "store.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zal {

inline constexpr size_t kMaxItems = 2000;
inline constexpr std::int64_t kMaxWriteBody = 16 * 1024 * 1024;

std::int64_t now_ms();

// One requested write: validated, with its stored form prepared outside the lock.
struct Item {
    Col col{};
    std::optional<Json> val;  // nothing: delete
    DocPtr doc;
};

// Reads the body of /api/set (batch false) or /api/setm (batch true). All or nothing: false when
// any part is malformed.
bool parse_items(std::string_view body, bool batch, std::vector<Item>& out);

struct WriteOutcome {
    std::int64_t rev = 0;
    std::vector<std::string> denied;  // "col/id"
    size_t applied = 0;
};

// Applies the items in order, each checked against the store as it stands (earlier items of the
// same request already applied). Wakes the waiting polls and mirrors history writes.
WriteOutcome apply_writes(Hall& hall, const Requester& who, const std::vector<Item>& items);

// What a change request answers, taken under the lock; the text is built outside it.
struct FeedView {
    std::int64_t rev = 0;
    bool full = false;
    Snapshot snap;
    std::vector<Change> changes;
};

// Under the lock.
FeedView take_feed(const Hall& hall, std::int64_t since);
std::string feed_text(const FeedView& view, std::int64_t t);

// Reads the since value of a query: a signed decimal integer; anything else counts as 0.
std::int64_t parse_since(std::string_view query);

// Makes the requesting device the main computer when it presents the stored PIN.
bool admin_login(Hall& hall, const Requester& who, std::string_view body);

// First value of a query parameter, URL-decoded; nothing when absent.
std::optional<std::string> query_value(std::string_view query, std::string_view name);

}  // namespace zal
