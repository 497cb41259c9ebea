// The change feed: what a change request answers (the full state or the changes since a
// revision) and its text, apart from the waiting, which belongs to the request.
#pragma once

#include "reply.hpp"
#include "store.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zal {

// The server's clock, carried by every answer that devices align their clocks with.
std::int64_t now_ms();

// What a change request answers, taken under the lock; the text is built outside it.
struct FeedView {
    std::int64_t rev = 0;
    bool full = false;
    Snapshot snap;  // with a full answer, unless the caller takes the shared text instead
    std::vector<Change> changes;
    SaveState save;
};

FeedView take_feed(const Hall& hall, std::int64_t since, bool with_snapshot = true) REQUIRES(hall.mu);
// The whole answer; recovered is the value of the "recovered" member (empty: none).
std::string feed_text(const FeedView& view, std::int64_t t, std::string_view recovered = {});

// While saving fails: ", \"save\": {\"ok\": false, \"error\": …, \"since\": ms}".
void append_save(std::string& out, const SaveState& save);
// This start of the server: revisions count anew with each, so a page that holds writes the
// previous start acknowledged but may not have saved knows to send them again.
const std::string& boot_id();
// The members every answer of the feed and the ping end with: the server's clock, the start,
// the revision the data file holds, then, while there is something to tell, the save state and
// what the start found in the data file.
void append_notices(std::string& out, std::int64_t t, const SaveState& save, std::string_view recovered);

// The text of the full state up to the answer's own end ({"rev": R, "full": {...}), once per
// revision and shared by every device that asks for it meanwhile: thirty devices loading a
// 60 MB tournament at once hold one copy, not thirty. It is a list of pieces over the stored
// documents' own texts (which the snapshot in it keeps alive) and the little text between them,
// so nothing of the documents is copied. Taken outside the single lock; devices that ask while
// it is being built wait for it instead of building their own.
class FullStateCache {
public:
    std::shared_ptr<const SharedText> get(const Hall& hall) EXCLUDES(mu_, hall.mu);

private:
    Mutex mu_;
    std::int64_t rev_ GUARDED_BY(mu_) = -1;
    std::weak_ptr<const SharedText> text_ GUARDED_BY(mu_);
};

// The pieces of the full state of a snapshot at a revision (what FullStateCache shares).
std::shared_ptr<const SharedText> full_state_pieces(std::int64_t rev, Snapshot snap);

}  // namespace zal
