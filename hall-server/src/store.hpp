// The hall store: seven collections of immutable documents, the revision counter, the change
// log and the dirty flag, all guarded by one lock that is never held across I/O.
#pragma once

#include "collections.hpp"
#include "json_text.hpp"
#include "permissions.hpp"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zal {

inline constexpr size_t kLogKeep = 5000;

// One stored document, never changed after creation, with its text ready for every answer.
struct Doc {
    std::string id;
    std::string text;                   // the value's text; "null" for a deletion
    std::shared_ptr<const Json> value;  // kept where the permission rules read it
    std::string shown;                  // what devices receive when it differs from text
    bool deleted() const { return text == "null"; }
    const std::string& answer_text() const { return shown.empty() ? text : shown; }
};
using DocPtr = std::shared_ptr<const Doc>;

// Makes the document for a write; val nullptr is a deletion.
DocPtr make_doc(Col col, std::string id, const Json* val);

// The main computer's PIN never leaves the server: devices receive this in its place, and a
// settings write that carries it back keeps the stored PIN.
inline constexpr std::string_view kPinMask = "*";

// A collection that keeps documents in the order in which they were first added.
class Collection {
public:
    const Doc* find(std::string_view id) const;
    void put(DocPtr doc);
    void erase(std::string_view id);
    size_t size() const { return order_.size(); }
    void append_to(std::vector<DocPtr>& out) const;
    void clear();

private:
    std::list<DocPtr> order_;
    std::unordered_map<std::string_view, std::list<DocPtr>::iterator> index_;
};

struct Change {
    std::int64_t rev;
    Col col;
    DocPtr doc;
};

// A consistent copy of the whole store: pointers only, taken under the lock.
struct Snapshot {
    std::array<std::vector<DocPtr>, kCols.size()> cols;
};

// The data file form of a snapshot: {"meta": {...}, "athletes": {...}, ...}; with shown, the
// form devices receive.
void store_text(std::string& out, const Snapshot& snap, bool shown = false);

// Something waiting for the next applied write (a long poll).
class Waiter {
public:
    virtual ~Waiter() = default;
    // Called after the lock is released; must not block.
    virtual void wake() = 0;

private:
    friend class Hall;
    bool registered_ = false;
    std::list<std::shared_ptr<Waiter>>::iterator pos_;
};

// Receives every applied write of the history collection, in applied order, outside the lock.
class ArchiveMirror {
public:
    virtual ~ArchiveMirror() = default;
    virtual void write(const Doc& doc) = 0;
};

class Hall : public AccessView {
public:
    std::mutex mu;  // the single lock

    // Everything below is read and changed only under mu.
    std::array<Collection, kCols.size()> cols;
    std::int64_t rev = 0;
    std::deque<Change> log;
    bool dirty = false;

    Collection& col(Col c) { return cols[static_cast<size_t>(c)]; }
    const Collection& col(Col c) const { return cols[static_cast<size_t>(c)]; }

    Snapshot snapshot() const;
    // Stores (or deletes) one document and records the change under the next revision.
    void apply(Col c, DocPtr doc);
    void trim_log();

    void add_waiter(const std::shared_ptr<Waiter>& w);
    void remove_waiter(const std::shared_ptr<Waiter>& w);
    // Unregisters every waiter; the caller wakes them once the lock is released.
    std::list<std::shared_ptr<Waiter>> take_waiters();
    size_t waiting() const { return waiters_.size(); }

    // AccessView, for the permission rules (under mu).
    const Json* settings() const override;
    const Json* grant(std::string_view dev) const override;
    std::optional<Json> current(Col c, std::string_view id) const override;

    // History mirroring: taken before mu is released and held while the files are written, so
    // writes of one entry reach the folder in the order they were applied.
    std::mutex archive_order;
    ArchiveMirror* archive_mirror = nullptr;

private:
    std::list<std::shared_ptr<Waiter>> waiters_;
};

void wake_all(std::list<std::shared_ptr<Waiter>>& waiters);

}  // namespace zal
