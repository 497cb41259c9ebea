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
    bool trimmed = since < view.rev && (log.empty() || log.front().rev > since + 1);
    view.full = since <= 0 || since > view.rev || trimmed;
    if (view.full) {
        if (with_snapshot) view.snap = hall.snapshot();
    } else if (since < view.rev) {
        // The log holds consecutive revisions, so the first change after since is found directly.
        auto first = static_cast<size_t>(since + 1 - log.front().rev);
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
    static const std::string id = [] {
        std::random_device rd;
        char buf[17];
        std::snprintf(buf, sizeof buf, "%08x%08x", rd(), rd());
        return std::string(buf);
    }();
    return id;
}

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

std::shared_ptr<const std::string> FullStateCache::get(const Hall& hall) {
    MutexLock lock(mu_);
    Snapshot snap;
    std::int64_t rev;
    {
        Hall::Lock hall_lock(hall);
        rev = hall.rev();
        if (rev == rev_) {
            if (auto text = text_.lock()) return text;
        }
        snap = hall.snapshot();
    }
    auto text = std::make_shared<std::string>();
    append_full_head(*text, rev, snap);
    rev_ = rev;
    text_ = text;
    return text;
}

}  // namespace zal
