// The data file: loading at start, the saver that writes it at most once a second, the final
// save on stop, and the rolling automatic copies.
#pragma once

#include "files.hpp"
#include "store.hpp"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace zal {

inline constexpr std::chrono::seconds kAutoEvery{600};
inline constexpr size_t kAutoKeep = 12;

// What the start found in the data file. A data file that cannot be read is never overwritten:
// it is moved aside as <name>.povrezhden-YYYYMMDD-HHMMSS.json and the newest automatic copy that
// reads is loaded instead.
struct LoadReport {
    bool damaged = false;            // the data file could not be read as a store
    std::optional<fs::path> aside;   // where the damaged file (or, with dropped documents, a copy of it) went
    std::string stuck;               // moving it aside failed (why): the file must stay as it is
    std::optional<fs::path> copy;    // the automatic copy loaded instead
    size_t dropped = 0;              // documents that were not objects, left out

    // The "recovered" member devices are shown (a JSON object); empty when the file loaded well.
    std::string notice(const fs::path& data_file) const;
};

// Reads the data file into the store and says on the console what it found when that was not a
// good data file. A missing data file gives an empty store.
LoadReport load_store(Hall& hall, const fs::path& data_file) EXCLUDES(hall.mu);

class Persistence {
public:
    Persistence(Hall& hall, fs::path data_file);

    // Removes temporary files that writes killed half-way left behind. Before serving starts.
    void remove_leftovers();
    // The data file could not be read nor moved aside: it is never overwritten, every save fails
    // with this reason.
    void protect(std::string reason);

    // Starts the background saver; it runs until the process ends.
    void start_saver();
    // The save of a stop: from now on writes are refused. Nothing when the store reached the
    // disk; else the reason, and writes are taken again (the saver goes on trying).
    std::optional<std::string> final_save();

    // One pass of the saver (what it does each second): a save when something changed since the
    // last good one, so a failed save is tried again every second.
    void save_if_dirty();

private:
    struct Attempt {
        std::string text;
        std::optional<std::string> error;   // for devices: the reason
        std::optional<std::string> console; // for the console: the whole error text
    };
    // Takes a snapshot (none when only_if_dirty and nothing changed) and writes it.
    std::optional<Attempt> save(bool only_if_dirty, bool closing) REQUIRES(file_mu_);
    void autosave(const std::string& text) REQUIRES(file_mu_);

    Hall& hall_;
    fs::path data_file_;
    // Keeps a slow saver pass from overwriting the newer snapshot of a final save.
    Mutex file_mu_;
    std::optional<std::chrono::steady_clock::time_point> last_copy_ GUARDED_BY(file_mu_);
    std::optional<std::string> protected_ GUARDED_BY(file_mu_);
    std::optional<std::string> reported_ GUARDED_BY(file_mu_);  // the failure the console was told of
};

}  // namespace zal
