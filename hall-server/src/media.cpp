/*
 * Maps media extensions to content types, finds a stored media file by its identifier, reads
 * byte-range headers, and names, stores away and cleans up uploaded videos by path.
 * video_base_name and video_extension produce the two parts that VideoNames::reserve joins into a
 * free path, which stays claimed until release. The set of claimed paths is the only changing
 * state kept here, guarded by a mutex. Old videos are removed by a detached thread that repeats
 * clean_videos, while remove_upload_leftovers is a single pass.
 */
#include "media.hpp"

#include "history.hpp"
#include "ids.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace zal {

namespace {

// The keys are lower case with their dot and media_type compares them exactly, so ".JPG" finds
// nothing. Keep the 9 equal to the rows: spare pairs would be empty and match an empty extension.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kMediaTypes = {{
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".png", "image/png"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".mp4", "video/mp4"},
    {".webm", "video/webm"},
    {".mov", "video/quicktime"},
    {".m4v", "video/mp4"},
}};

// Changes A to Z only, so the bytes of UTF-8 letters pass through intact whatever the locale.
std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (auto& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// A decimal number of digits only; nothing when empty or out of range.
std::optional<std::uint64_t> digits(std::string_view s) {
    // Nineteen nines still fit in 64 unsigned bits, twenty digits may not, so this length check
    // stands in for an overflow check in the loop.
    if (s.empty() || s.size() > 19) return std::nullopt;
    std::uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return n;
}

}  // namespace

std::optional<std::string> media_type(std::string_view ext) {
    for (const auto& [e, type] : kMediaTypes) {
        if (e == ext) return std::string(type);
    }
    return std::nullopt;
}

std::optional<fs::path> media_file(const fs::path& folder, std::string_view id) {
    if (!valid_media_id(id)) return std::nullopt;
    // The dot is part of the prefix: without it "ab1" would also match "ab12.jpg".
    std::string prefix = std::string(id) + ".";
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        auto name = path_u8(it->path().filename());
        if (name.size() > prefix.size() && name.starts_with(prefix) && !name.ends_with(".part") &&
            it->is_regular_file(ec))
            found.push_back(it->path());
    }
    if (found.empty()) return std::nullopt;
    // Directory order is unspecified; sorting makes the choice repeatable when several endings are
    // present, "x.jpg" before "x.png".
    std::sort(found.begin(), found.end());
    return found.front();
}

// A header that does not parse leaves the kind at whole. With total 1000, "bytes=200-" gives 200
// to 999, "bytes=-500" gives 500 to 999, "bytes=900-5000" is cut to 900 to 999, and "bytes=1000-"
// is unsatisfiable.
ByteRange parse_range(std::string_view header, std::uint64_t total) {
    ByteRange r;
    r.end = total ? total - 1 : 0;
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit) return r;
    // "bytes=" digits "-" digits at the beginning; whatever follows (more ranges) is ignored.
    std::string_view rest = header.substr(unit.size());
    auto take_digits = [&rest] {
        size_t n = 0;
        while (n < rest.size() && rest[n] >= '0' && rest[n] <= '9') ++n;
        auto d = rest.substr(0, n);
        rest.remove_prefix(n);
        return d;
    };
    auto first = take_digits();
    if (rest.empty() || rest.front() != '-') return r;
    rest.remove_prefix(1);
    auto last = take_digits();
    if (first.empty() && last.empty()) return r;
    auto start = digits(first), end = digits(last);
    // Numbers too long for 64 bits lie beyond any file.
    if (!first.empty() && !start) start = std::numeric_limits<std::uint64_t>::max() / 4;
    if (!last.empty() && !end) end = std::numeric_limits<std::uint64_t>::max() / 4;
    std::int64_t s, e;
    // Signed on purpose: an empty file gives top = -1, so "bytes=0-" ends up with s > e instead of
    // a wrapped-around end.
    auto top = static_cast<std::int64_t>(total) - 1;
    if (start) {
        s = static_cast<std::int64_t>(*start);
        e = end ? std::min(static_cast<std::int64_t>(*end), top) : top;
    } else {
        // Only the last number was given, so it counts bytes from the end. A count larger than the
        // file starts at 0; "bytes=-0" puts s at total, past top, and is unsatisfiable.
        s = std::max<std::int64_t>(0, static_cast<std::int64_t>(total) - static_cast<std::int64_t>(*end));
        e = top;
    }
    if (s > e) {
        r.kind = ByteRange::unsatisfiable;
        return r;
    }
    r.kind = ByteRange::part;
    r.start = static_cast<std::uint64_t>(s);
    r.end = static_cast<std::uint64_t>(e);
    return r;
}

// "Clip.MP4" gives ".mp4"; every other name, even one without an ending, gives ".webm".
std::string video_extension(std::string_view name) {
    return lower_ascii(name).ends_with(".mp4") ? ".mp4" : ".webm";
}

std::string video_base_name(std::string_view name) {
    auto dot = name.rfind('.');
    // Cuts at the last dot only, so "final.2.mp4" keeps "final.2".
    Json stem = std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
    std::string base = safe_name(&stem, 120);
    // "CON.mp4" would be the console on Windows, not a file.
    return windows_device_name(base) ? "_" + base : base;
}

fs::path VideoNames::reserve(const fs::path& folder, const std::string& base, const std::string& ext) {
    // One lock spans the check and the insert; otherwise two callers could both find the same name
    // free.
    MutexLock lock(mu_);
    for (int n = 1;; ++n) {
        std::string name = n == 1 ? base + ext : base + "_" + std::to_string(n) + ext;
        fs::path target = folder / u8path(name);
        std::error_code ec;
        // The set covers names claimed but not yet on disk, the disk those stored earlier. With
        // "a.mp4" claimed and "a_2.mp4" stored, the answer is "a_3.mp4".
        if (reserved_.count(target) || fs::exists(target, ec)) continue;
        reserved_.insert(target);
        return target;
    }
}

void VideoNames::release(const fs::path& target) {
    MutexLock lock(mu_);
    // From here on only a file on disk keeps the name taken.
    reserved_.erase(target);
}

void clean_videos(const fs::path& video_folder, fs::file_time_type limit) {
    try {
        if (!fs::exists(video_folder)) return;
        // Paths are gathered before deleting, because it is unspecified whether a running
        // directory walk notices removals.
        std::vector<fs::path> old;
        for (const auto& entry : fs::recursive_directory_iterator(video_folder)) {
            if (entry.is_regular_file() && entry.last_write_time() < limit) old.push_back(entry.path());
        }
        for (const auto& file : old) fs::remove(file);
        // Runs after the deletions, so that folders they emptied go in the same pass. Only direct
        // subfolders are considered.
        for (const auto& entry : fs::directory_iterator(video_folder)) {
            if (entry.is_directory() && fs::is_empty(entry.path())) fs::remove(entry.path());
        }
    } catch (const std::exception&) {
        // A pass that meets a file-system error simply ends; the next one comes in an hour.
    }
}

void remove_upload_leftovers(const fs::path& media_folder, const fs::path& video_folder) {
    remove_leftovers(media_folder, "upload-", ".part");
    std::error_code ec;
    for (fs::directory_iterator it(video_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) remove_leftovers(it->path(), "upload-", ".part");
    }
}

void start_video_cleaner(fs::path video_folder) {
    // The thread outlives this call and therefore owns its path. The first pass runs at once, and
    // the limit is worked out anew each round, 24 * 7 = 168 hours back.
    std::thread([folder = std::move(video_folder)] {
        for (;;) {
            clean_videos(folder, fs::file_time_type::clock::now() - std::chrono::hours(24 * kVideoDays));
            std::this_thread::sleep_for(kCleanEvery);
        }
    }).detach();
}

}  // namespace zal
