// Applying writes: the bodies of /api/set and /api/setm, validated all or nothing, then applied
// item by item as the permission rules allow.
#pragma once

#include "store.hpp"

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zal {

inline constexpr size_t kMaxItems = 2000;
inline constexpr std::uint64_t kMaxWriteBody = 16 * 1024 * 1024;

// One requested write: validated, with its stored form prepared outside the lock.
struct Item {
    Col col{};
    std::optional<Json> val;  // nothing: delete
    DocPtr doc;
};

// Reads the body of /api/set (batch false) or /api/setm (batch true). All or nothing: false when
// any part is malformed.
bool parse_items(std::string_view body, bool batch, std::vector<Item>& out);

// Whether any item stores a document too large for its collection (the request is refused whole).
bool any_oversized(const std::vector<Item>& items);

struct WriteOutcome {
    std::int64_t rev = 0;
    std::vector<std::string> denied;  // "col/id"
    size_t applied = 0;
    bool closed = false;   // the server is stopping: nothing was applied
    bool crowded = false;  // a new device record found no room (it is among the denied)
    SaveState save;        // as it stood when the writes were applied
    // With wake_later: the waiting polls, for the caller to wake (after it has answered the writer).
    std::list<std::shared_ptr<Waiter>> to_wake;
};

// Applies the items in order, each checked against the store as it stands (earlier items of the
// same request already applied). Wakes the waiting polls and mirrors history writes. Takes the
// single lock itself.
WriteOutcome apply_writes(Hall& hall, const Requester& who, const std::vector<Item>& items,
                          bool wake_later = false) EXCLUDES(hall.mu);

}  // namespace zal
