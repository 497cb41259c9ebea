// Bout videos (by day, kept a week) and advertising media (served with byte ranges).
#pragma once

#include "files.hpp"
#include "thread_safety.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace zal {

inline constexpr std::uint64_t kMaxVideo = 2147483648ull;   // 2 GiB
inline constexpr std::uint64_t kMaxMedia = 524288000ull;    // 500 MiB
inline constexpr int kVideoDays = 7;
inline constexpr size_t kChunk = 1024 * 1024;
inline constexpr std::chrono::seconds kCleanEvery{3600};

// The content type of an accepted media extension (".jpg" …), or nothing.
std::optional<std::string> media_type(std::string_view ext);

// The identifier's present media file (identifier, a dot, any ending), or nothing.
std::optional<fs::path> media_file(const fs::path& folder, std::string_view id);

// A byte range of a file of total bytes, from a Range header.
struct ByteRange {
    enum Kind { whole, part, unsatisfiable } kind = whole;
    std::uint64_t start = 0, end = 0;  // inclusive
};
ByteRange parse_range(std::string_view header, std::uint64_t total);

// The extension a stored video gets from its upload name.
std::string video_extension(std::string_view name);
// The base name of a stored video: the upload name without its last ending, made safe.
std::string video_base_name(std::string_view name);

// Chooses video file names so that two uploads at the same time never get the same one.
class VideoNames {
public:
    // Reserves base + ext, or base_2 + ext, base_3 + ext … (the first free and unreserved).
    fs::path reserve(const fs::path& folder, const std::string& base, const std::string& ext) EXCLUDES(mu_);
    void release(const fs::path& target) EXCLUDES(mu_);

private:
    Mutex mu_;
    std::set<fs::path> reserved_ GUARDED_BY(mu_);
};

// One pass of the cleaner: deletes files below the video folder older than the limit and the day
// folders it leaves empty. Errors end the pass quietly.
void clean_videos(const fs::path& video_folder, fs::file_time_type limit);
void start_video_cleaner(fs::path video_folder);

// At start, before serving: removes the temporary files of uploads that never finished (the
// server was killed meanwhile), in the media folder and in the day folders of the videos.
void remove_upload_leftovers(const fs::path& media_folder, const fs::path& video_folder);

}  // namespace zal
