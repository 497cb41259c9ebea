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

// Reads the data file into the store; an unreadable or damaged file gives an empty store.
void load_store(Hall& hall, const fs::path& data_file) EXCLUDES(hall.mu);

class Persistence {
public:
    Persistence(Hall& hall, fs::path data_file);

    // Starts the background saver; it runs until the process ends.
    void start_saver();
    // Writes the store now (on stop); no automatic copy.
    void save_now();

    // One pass of the saver (what it does each second).
    void save_if_dirty();

private:
    // Takes a snapshot (none when only_if_dirty and nothing changed) and writes it; returns its text.
    std::optional<std::string> save(bool only_if_dirty, const char* failure);
    void autosave(const std::string& text);

    Hall& hall_;
    fs::path data_file_;
    // Keeps a slow saver pass from overwriting the newer snapshot of a final save.
    std::mutex file_mu_;
    std::optional<std::chrono::steady_clock::time_point> last_copy_;
};

}  // namespace zal
