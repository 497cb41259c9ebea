/*
 * Holds the documents in memory and records each change to them. A write arrives as an immutable
 * document from make_doc; Hall::apply stores or erases it, raises the revision and appends the
 * same pointer to the change log, which trim_log later shortens. A snapshot copies pointers only,
 * so store_text can build the text from it after the lock is released. Waiters leave the hall
 * through take_waiters under the lock and are woken by wake_all.
 */
#include "store.hpp"

namespace zal {

DocPtr make_doc(Col col, std::string id, const Json* val) {
    auto doc = std::make_shared<Doc>();
    doc->id = std::move(id);
    if (!val || val->is_null()) {
        doc->text = "null";
    } else {
        dump_to(doc->text, *val);
        // Settings and grants are read by the permission rules on every write.
        if (col == Col::meta || col == Col::grants) doc->value = std::make_shared<const Json>(*val);
        if (col == Col::meta && doc->id == "settings" && val->is_object()) {
            auto pin = val->find("adminPin");
            if (pin != val->end() && !pin->is_null()) {
                // The PIN is masked in a copy: text keeps the real one for the data file, while
                // shown carries "*" in its place. Without a PIN shown stays empty and
                // answer_text() falls back to text.
                Json shown = *val;
                shown["adminPin"] = std::string(kPinMask);
                dump_to(doc->shown, shown);
            }
        }
    }
    return doc;
}

const Doc* Collection::find(std::string_view id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : it->second->get();
}

void Collection::put(DocPtr doc) {
    auto it = index_.find(doc->id);
    if (it == index_.end()) {
        order_.push_back(std::move(doc));
        auto pos = std::prev(order_.end());
        index_.emplace((*pos)->id, pos);
        return;
    }
    auto pos = it->second;
    // Index keys are views into the id of the stored document, so the entry must go before the old
    // document may be freed, and is added again over the new id. The list node is reused, so an
    // overwritten document keeps its place.
    index_.erase(it);
    *pos = std::move(doc);
    index_.emplace((*pos)->id, pos);
}

void Collection::erase(std::string_view id) {
    auto it = index_.find(id);
    if (it == index_.end()) return;
    auto pos = it->second;
    // The index entry goes first, because its key views the id of the document that the list may
    // free.
    index_.erase(it);
    order_.erase(pos);
}

void Collection::append_to(std::vector<DocPtr>& out) const {
    out.insert(out.end(), order_.begin(), order_.end());
}

void Collection::clear() {
    index_.clear();
    order_.clear();
}

void store_text(std::string& out, const Snapshot& snap, bool shown) {
    out.push_back('{');
    for (size_t c = 0; c < kCols.size(); ++c) {
        if (c) out.append(", ");
        dump_string(out, kCols[c]);
        out.append(": {");
        bool first = true;
        for (const auto& doc : snap.cols[c]) {
            if (!first) out.append(", ");
            first = false;
            dump_string(out, doc->id);
            out.append(": ");
            out.append(shown ? doc->answer_text() : doc->text);
        }
        out.push_back('}');
    }
    out.push_back('}');
}

Snapshot Hall::snapshot() const {
    Snapshot snap;
    for (size_t c = 0; c < kCols.size(); ++c) {
        snap.cols[c].reserve(cols_[c].size());
        cols_[c].append_to(snap.cols[c]);
    }
    return snap;
}

namespace {

size_t log_size(const Doc& doc) { return doc.text.size() + doc.shown.size(); }

}  // namespace

void Hall::apply(Col c, DocPtr doc) {
    // Deleting an id that is not stored changes no collection, but still takes a revision and a
    // log entry.
    if (doc->deleted()) {
        col(c).erase(doc->id);
        if (c == Col::devices) device_written_.erase(doc->id);
    } else {
        col(c).put(doc);
        if (c == Col::devices) device_written_[doc->id] = std::chrono::steady_clock::now();
    }
    ++rev_;
    log_bytes_ += log_size(*doc);
    log_.push_back(Change{rev_, c, std::move(doc)});
    dirty_ = true;
}

// With five logged changes of 16 MiB the total is 80 MiB; one is dropped, and 64 MiB is not above
// the limit, so the loop stops.
void Hall::trim_log() {
    // The newest change always stays: a device one write behind gets it, not the full state.
    while (log_.size() > 1 && (log_.size() > kLogKeep || log_bytes_ > kLogBytes)) {
        log_bytes_ -= log_size(*log_.front().doc);
        log_.pop_front();
    }
}

bool Hall::set_save_state(SaveState state) {
    bool flipped = state.failing != save_.failing;
    // During a run of failures the start time stays that of the first one, and saved stays at the
    // last revision that reached the file. A second failure in a row returns false and leaves the
    // epoch alone.
    if (state.failing && save_.failing) state.since = save_.since;
    if (state.failing) state.saved = save_.saved;
    save_ = std::move(state);
    if (flipped) ++notice_epoch_;
    return flipped;
}

std::optional<std::chrono::steady_clock::time_point> Hall::device_written(std::string_view id) const {
    if (!col(Col::devices).find(id)) return std::nullopt;
    auto it = device_written_.find(std::string(id));
    // Loaded at start and not written since.
    if (it == device_written_.end()) return std::chrono::steady_clock::time_point{};
    return it->second;
}

void Hall::add_waiter(const std::shared_ptr<Waiter>& w) {
    if (w->registered_) return;
    waiters_.push_back(w);
    w->pos_ = std::prev(waiters_.end());
    w->registered_ = true;
}

void Hall::remove_waiter(const std::shared_ptr<Waiter>& w) {
    if (!w->registered_) return;
    waiters_.erase(w->pos_);
    w->registered_ = false;
}

std::list<std::shared_ptr<Waiter>> Hall::take_waiters() {
    std::list<std::shared_ptr<Waiter>> out;
    out.swap(waiters_);
    // After the swap pos_ points into the returned list, so the flag must be cleared: a later
    // remove_waiter then returns early instead of erasing through it.
    for (auto& w : out) w->registered_ = false;
    return out;
}

void wake_all(std::list<std::shared_ptr<Waiter>>& waiters) {
    for (auto& w : waiters) w->wake();
    waiters.clear();
}

const Json* Hall::settings() const {
    const Doc* doc = col(Col::meta).find("settings");
    // The stored document owns the value, so the pointer is good only while the lock is held and
    // the document is not replaced.
    return doc ? doc->value.get() : nullptr;
}

const Json* Hall::grant(std::string_view dev) const {
    const Doc* doc = col(Col::grants).find(dev);
    return doc ? doc->value.get() : nullptr;
}

std::optional<Json> Hall::current(Col c, std::string_view id) const {
    const Doc* doc = col(c).find(id);
    if (!doc) return std::nullopt;
    // Only meta and grants keep a parsed value; other collections are parsed from their text here,
    // and text that fails to parse counts as no document.
    if (doc->value) return *doc->value;
    Json value;
    if (!parse_json(doc->text, value)) return std::nullopt;
    return value;
}

}  // namespace zal
