// The hall store: seven collections of immutable documents, the revision counter, the change
// log and the dirty flag, all guarded by one lock that is never held across I/O.
#pragma once

#include "collections.hpp"
#include "json_text.hpp"
#include "permissions.hpp"
#include "thread_safety.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zal {

inline constexpr size_t kLogKeep = 5000;
// The change log also keeps no more than this many bytes of documents: a device that writes
// 16 MiB documents over and over must not fill the memory with their old versions.
inline constexpr size_t kLogBytes = 64 * 1024 * 1024;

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

// Whether the data file is being saved; devices are told while it is not.
struct SaveState {
    bool failing = false;
    std::string error;      // why the last attempt failed
    std::int64_t since = 0; // server time (ms) of the first failure in a row
    std::int64_t saved = 0; // the revision whose state the data file holds (0: as loaded)
};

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

// The store and everything that changes with it. Its state is private and reachable only through
// the members marked REQUIRES(mu), called while a Hall::Lock is held.
class Hall : public AccessView {
public:
    // The single lock. Never held across I/O or a large serialisation.
    mutable Mutex mu;

    // Holds the single lock for as long as it lives.
    class SCOPED_CAPABILITY Lock {
    public:
        explicit Lock(const Hall& hall) ACQUIRE(hall.mu) : mu_(hall.mu) { mu_.lock(); }
        ~Lock() RELEASE() { mu_.unlock(); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        Mutex& mu_;
    };

    std::int64_t rev() const REQUIRES(mu) { return rev_; }
    const std::deque<Change>& log() const REQUIRES(mu) { return log_; }
    bool dirty() const REQUIRES(mu) { return dirty_; }
    // A snapshot was taken (or the store was just loaded): nothing is left to save.
    void mark_saved() REQUIRES(mu) { dirty_ = false; }
    // A snapshot could not be written: it is still to be saved.
    void mark_unsaved() REQUIRES(mu) { dirty_ = true; }

    const SaveState& save_state() const REQUIRES(mu) { return save_; }
    // Records the outcome of a save; true when saving started or stopped failing (the waiting
    // polls are then to be woken, so that every device learns it at once).
    bool set_save_state(SaveState state) REQUIRES(mu);
    // Raised whenever saving starts or stops failing: a poll that began before it answers.
    std::uint64_t notice_epoch() const REQUIRES(mu) { return notice_epoch_; }

    // While the final save of a stop runs (and after it succeeded) writes are refused, so that
    // none is acknowledged and then lost with the process.
    bool closed() const REQUIRES(mu) { return closed_; }
    void set_closed(bool closed) REQUIRES(mu) { closed_ = closed; }

    // When a device record was last written (device records loaded at start count as written
    // then); nothing when there is no such record.
    std::optional<std::chrono::steady_clock::time_point> device_written(std::string_view id) const
        REQUIRES(mu);

    Collection& col(Col c) REQUIRES(mu) { return cols_[static_cast<size_t>(c)]; }
    const Collection& col(Col c) const REQUIRES(mu) { return cols_[static_cast<size_t>(c)]; }

    Snapshot snapshot() const REQUIRES(mu);
    // Stores (or deletes) one document and records the change under the next revision.
    void apply(Col c, DocPtr doc) REQUIRES(mu);
    void trim_log() REQUIRES(mu);

    void add_waiter(const std::shared_ptr<Waiter>& w) REQUIRES(mu);
    void remove_waiter(const std::shared_ptr<Waiter>& w) REQUIRES(mu);
    // Unregisters every waiter; the caller wakes them once the lock is released.
    std::list<std::shared_ptr<Waiter>> take_waiters() REQUIRES(mu);
    size_t waiting() const REQUIRES(mu) { return waiters_.size(); }

    // AccessView, for the permission rules. Under the lock.
    const Json* settings() const override REQUIRES(mu);
    const Json* grant(std::string_view dev) const override REQUIRES(mu);
    std::optional<Json> current(Col c, std::string_view id) const override REQUIRES(mu);

    // Where applied writes of the history collection are mirrored (nothing: not mirrored).
    ArchiveMirror* archive_mirror() const REQUIRES(mu) { return archive_mirror_; }
    void set_archive_mirror(ArchiveMirror* m) REQUIRES(mu) { archive_mirror_ = m; }
    // Taken before the single lock is released and held while the history files are written, so
    // that writes of one entry reach the folder in the order in which they were applied.
    std::unique_lock<std::mutex> archive_turn() REQUIRES(mu) { return std::unique_lock(archive_order_); }

private:
    std::array<Collection, kCols.size()> cols_ GUARDED_BY(mu);
    std::int64_t rev_ GUARDED_BY(mu) = 0;
    std::deque<Change> log_ GUARDED_BY(mu);
    size_t log_bytes_ GUARDED_BY(mu) = 0;
    bool dirty_ GUARDED_BY(mu) = false;
    SaveState save_ GUARDED_BY(mu);
    std::uint64_t notice_epoch_ GUARDED_BY(mu) = 0;
    bool closed_ GUARDED_BY(mu) = false;
    std::unordered_map<std::string, std::chrono::steady_clock::time_point> device_written_ GUARDED_BY(mu);
    std::list<std::shared_ptr<Waiter>> waiters_ GUARDED_BY(mu);
    ArchiveMirror* archive_mirror_ GUARDED_BY(mu) = nullptr;
    std::mutex archive_order_;
};

void wake_all(std::list<std::shared_ptr<Waiter>>& waiters);

}  // namespace zal
