// The change feed: what a change request answers (the full state or the changes since a
// revision) and its text, apart from the waiting, which belongs to the request.
#pragma once

#include "store.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace zal {

// The server's clock, carried by every answer that devices align their clocks with.
std::int64_t now_ms();

// What a change request answers, taken under the lock; the text is built outside it.
struct FeedView {
    std::int64_t rev = 0;
    bool full = false;
    Snapshot snap;
    std::vector<Change> changes;
};

FeedView take_feed(const Hall& hall, std::int64_t since) REQUIRES(hall.mu);
std::string feed_text(const FeedView& view, std::int64_t t);

}  // namespace zal
