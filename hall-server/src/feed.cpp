/*
 * Builds the answers to change requests. take_feed copies what is needed while the hall is locked,
 * and feed_text turns that copy into JSON afterwards, either as the full state or as a list of
 * changes. For the full state there is also a shared form, which FullStateCache builds once per
 * revision from pieces that point into the stored documents. That form ends before the notices,
 * which differ from answer to answer and are added by append_notices.
 */
#include "feed.hpp"

#include <chrono>
#include <cstdio>
#include <random>

namespace zal {

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

FeedView take_feed(const Hall& hall, std::int64_t since, bool with_snapshot) {
    FeedView view;
    const auto& log = hall.log();
    view.rev = hall.rev();
    view.save = hall.save_state();
    // The log must still hold revision since + 1. If it starts at 50, a device at 49 can be served
    // from it, but one at 48 lacks revision 49 and gets the full state.
    bool trimmed = since < view.rev && (log.empty() || log.front().rev > since + 1);
    // A since above the current revision cannot come from this count of revisions, so it also gets
    // everything. When since equals rev, the answer is an empty list of changes.
    view.full = since <= 0 || since > view.rev || trimmed;
    if (view.full) {
        if (with_snapshot) view.snap = hall.snapshot();
    } else if (since < view.rev) {
        // The log holds consecutive revisions, so the first change after since is found directly.
        auto first = static_cast<size_t>(since + 1 - log.front().rev);
        // With a log starting at 50 and since 52, first is 53 - 50 = 3, the position of revision
        // 53.
        view.changes.assign(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
    }
    return view;
}

namespace {

void append_full_head(std::string& out, std::int64_t rev, const Snapshot& snap) {
    out.append("{\"rev\": ").append(std::to_string(rev));
    out.append(", \"full\": ");
    store_text(out, snap, true);
}

}  // namespace

void append_save(std::string& out, const SaveState& save) {
    if (!save.failing) return;
    out.append(", \"save\": {\"ok\": false, \"error\": ");
    dump_string(out, save.error);
    out.append(", \"since\": ").append(std::to_string(save.since)).push_back('}');
}

const std::string& boot_id() {
    // Built on the first call and then unchanged until the process ends. Two numbers of eight
    // digits and the terminator fill the 17 bytes exactly.
    static const std::string id = [] {
        std::random_device rd;
        char buf[17];
        std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
        return std::string(buf);
    }();
    return id;
}

// Starts with a comma, so it must follow a member of an object that is still open. The recovered
// text goes in unescaped and has to be JSON already.
void append_notices(std::string& out, std::int64_t t, const SaveState& save, std::string_view recovered) {
    out.append(", \"t\": ").append(std::to_string(t));
    out.append(", \"boot\": \"").append(boot_id()).push_back('"');
    out.append(", \"saved\": ").append(std::to_string(save.saved));
    append_save(out, save);
    if (!recovered.empty()) out.append(", \"recovered\": ").append(recovered);
}

std::string feed_text(const FeedView& view, std::int64_t t, std::string_view recovered) {
    std::string out;
    if (view.full) {
        append_full_head(out, view.rev, view.snap);
    } else {
        out.append("{\"rev\": ").append(std::to_string(view.rev));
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
    append_notices(out, t, view.save, recovered);
    out.push_back('}');
    return out;
}

namespace {

// Owns what its pieces point at: the snapshot keeps the large documents alive and between holds
// the rest. Changing between after the pieces are made would leave them dangling.
struct FullPieces final : SharedText {
    Snapshot snap;
    std::string between;  // the text between the documents
};

}  // namespace

std::shared_ptr<const SharedText> full_state_pieces(std::int64_t rev, Snapshot snap) {
    // Small documents are copied into the text between the large ones: a piece each would cost
    // the sending more than the copy.
    constexpr size_t kOwnPiece = 512;
    auto out = std::make_shared<FullPieces>();
    out->snap = std::move(snap);
    // First the text between the documents with the places of the large documents in it, then
    // the pieces, once that text no longer moves.
    struct Mark {
        // An offset rather than a pointer, because the string may move while it grows.
        size_t at;  // where in `between` the document comes
        std::string_view doc;
    };
    std::vector<Mark> marks;
    std::string& t = out->between;
    t.append("{\"rev\": ").append(std::to_string(rev)).append(", \"full\": {");
    for (size_t c = 0; c < kCols.size(); ++c) {
        if (c) t.append(", ");
        dump_string(t, kCols[c]);
        t.append(": {");
        bool first = true;
        for (const auto& doc : out->snap.cols[c]) {
            if (!first) t.append(", ");
            first = false;
            dump_string(t, doc->id);
            t.append(": ");
            const std::string& text = doc->answer_text();
            if (text.size() < kOwnPiece) {
                t.append(text);
            } else {
                marks.push_back({t.size(), text});
            }
        }
        t.push_back('}');
    }
    // Closes only the "full" object; the outer one stays open for the notices.
    t.push_back('}');
    // Shrinking may move the text, so it has to come before any piece points into it.
    t.shrink_to_fit();
    out->pieces.reserve(2 * marks.size() + 1);
    size_t from = 0;
    // With marks at 40 and 90 in a text of 120 bytes, the pieces are bytes 0 to 39, the first
    // document, 40 to 89, the second document, then 90 to 119.
    for (const auto& m : marks) {
        if (m.at > from) out->pieces.emplace_back(t.data() + from, m.at - from);
        out->pieces.push_back(m.doc);
        from = m.at;
    }
    out->pieces.emplace_back(t.data() + from, t.size() - from);
    for (auto p : out->pieces) out->size += p.size();
    return out;
}

// The cache's lock is taken before the hall's and held through the build, which is what makes
// later callers wait for the same text.
std::shared_ptr<const SharedText> FullStateCache::get(const Hall& hall) {
    MutexLock lock(mu_);
    Snapshot snap;
    std::int64_t rev;
    {
        Hall::Lock hall_lock(hall);
        rev = hall.rev();
        if (rev == rev_) {
            // Only a weak reference is kept, so the text is freed with its last user; the same
            // revision is then built again.
            if (auto text = text_.lock()) return text;
        }
        snap = hall.snapshot();
    }
    auto text = full_state_pieces(rev, std::move(snap));
    rev_ = rev;
    text_ = text;
    return text;
}

}  // namespace zal
