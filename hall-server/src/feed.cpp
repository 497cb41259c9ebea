#include "feed.hpp"

#include <chrono>

namespace zal {

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

FeedView take_feed(const Hall& hall, std::int64_t since) {
    FeedView view;
    const auto& log = hall.log();
    view.rev = hall.rev();
    bool trimmed = !log.empty() && log.front().rev > since + 1;
    view.full = since <= 0 || since > view.rev || trimmed;
    if (view.full) {
        view.snap = hall.snapshot();
    } else if (since < view.rev) {
        // The log holds consecutive revisions, so the first change after since is found directly.
        auto first = static_cast<size_t>(since + 1 - log.front().rev);
        view.changes.assign(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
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

}  // namespace zal
