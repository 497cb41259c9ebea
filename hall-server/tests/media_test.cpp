#include "feed.hpp"
#include "media.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

using namespace zal;

TEST(ByteRanges, OfAThousandByteFile) {
    struct Case {
        const char* header;
        ByteRange::Kind kind;
        std::uint64_t start, end;
    } cases[] = {
        {"bytes=0-", ByteRange::part, 0, 999},
        {"bytes=-100", ByteRange::part, 900, 999},
        {"bytes=500-100", ByteRange::unsatisfiable, 0, 0},
        {"bytes=2000-", ByteRange::unsatisfiable, 0, 0},
        {"bytes=0-5000", ByteRange::part, 0, 999},
        {"bytes=-0", ByteRange::unsatisfiable, 0, 0},
        {"bytes=-", ByteRange::whole, 0, 999},
        {"bytes=-5000", ByteRange::part, 0, 999},
        {"bytes=10-20,30-40", ByteRange::part, 10, 20},
        {"bytes=10-20junk", ByteRange::part, 10, 20},
        {"bytes=99999999999999999999999-", ByteRange::unsatisfiable, 0, 0},
        {"items=0-1", ByteRange::whole, 0, 999},
        {"bytes= 0-1", ByteRange::whole, 0, 999},
        {"", ByteRange::whole, 0, 999},
    };
    for (const auto& c : cases) {
        auto r = parse_range(c.header, 1000);
        EXPECT_EQ(r.kind, c.kind) << c.header;
        if (r.kind != ByteRange::unsatisfiable) {
            EXPECT_EQ(r.start, c.start) << c.header;
            EXPECT_EQ(r.end, c.end) << c.header;
        }
    }
}

TEST(MediaTypes, OnlyTheListedExtensions) {
    EXPECT_EQ(media_type(".jpg"), "image/jpeg");
    EXPECT_EQ(media_type(".mov"), "video/quicktime");
    EXPECT_EQ(media_type(".m4v"), "video/mp4");
    EXPECT_FALSE(media_type(".bmp"));
    EXPECT_FALSE(media_type("jpg"));
    EXPECT_FALSE(media_type(".JPG"));  // callers lower-case first
}

TEST(VideoNames, ExtensionBaseAndReservation) {
    EXPECT_EQ(video_extension("a.MP4"), ".mp4");
    EXPECT_EQ(video_extension("a.mkv"), ".webm");
    EXPECT_EQ(video_extension("mp4"), ".webm");
    EXPECT_EQ(video_base_name("T1_10-30_-60_A-B.webm"), "T1_10-30_-60_A-B");
    EXPECT_EQ(video_base_name("Иванов / Петров.финал.webm"), "Иванов_Петров.финал");
    EXPECT_EQ(video_base_name(".webm"), "bez_nazvaniya");
    EXPECT_EQ(video_base_name("../../etc"), "...");  // separators gone: a plain name

    auto folder = fs::temp_directory_path() / ("video-" + std::to_string(now_ms()));
    fs::create_directories(folder);
    std::ofstream(folder / "x.webm") << "old";
    VideoNames names;
    auto a = names.reserve(folder, "x", ".webm");
    auto b = names.reserve(folder, "x", ".webm");
    EXPECT_EQ(a.filename(), "x_2.webm");
    EXPECT_EQ(b.filename(), "x_3.webm");
    names.release(a);
    EXPECT_EQ(names.reserve(folder, "x", ".webm").filename(), "x_2.webm");
    fs::remove_all(folder);
}

TEST(VideoCleaner, RemovesOldFilesAndEmptiedDays) {
    auto folder = fs::temp_directory_path() / ("clean-" + std::to_string(now_ms()));
    fs::create_directories(folder / "2026-01-01");
    fs::create_directories(folder / "2026-01-09");
    std::ofstream(folder / "2026-01-01" / "old.webm") << "x";
    std::ofstream(folder / "2026-01-01" / "left.part") << "x";
    std::ofstream(folder / "2026-01-09" / "new.webm") << "x";
    auto now = fs::file_time_type::clock::now();
    fs::last_write_time(folder / "2026-01-01" / "old.webm", now - std::chrono::hours(24 * 8));
    fs::last_write_time(folder / "2026-01-01" / "left.part", now - std::chrono::hours(24 * 8));
    clean_videos(folder, now - std::chrono::hours(24 * 7));
    EXPECT_FALSE(fs::exists(folder / "2026-01-01"));
    EXPECT_TRUE(fs::exists(folder / "2026-01-09" / "new.webm"));
    clean_videos(folder / "missing", now);  // a missing folder is an empty pass
    fs::remove_all(folder);
}
