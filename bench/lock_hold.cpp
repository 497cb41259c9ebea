// How long the single lock is held while a large store is answered in full, saved, or written.
// Usage: hall_bench_lock [megabytes]
#include "feed.hpp"
#include "writes.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zal;
using Clock = std::chrono::steady_clock;

// Converts a clock duration to fractional milliseconds, so holds far shorter than one millisecond
// still show in the printed figures.
static double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int main(int argc, char** argv) {
    // The argument is read with atof, so text that is no number gives 0 and the filling loop below
    // writes nothing.
    double target_mb = argc > 1 ? std::atof(argv[1]) : 20.0;
    Hall hall;
    Requester local{true, ""};
    // Categories of about 8 KB each until the store reaches the target size.
    std::string bouts = "[";
    for (int b = 0; b < 64; ++b) {
        if (b) bouts += ", ";
        bouts += R"({"a": {"pos": )" + std::to_string(b) + R"(}, "b": {"pos": 1}, "res": {"w": "a", "how": "ippon", "at": 1797000000000}})";
    }
    bouts += "]";
    size_t bytes = 0;
    // Each round adds one category under a fresh id (c0, c1, c2 and so on) and counts its text
    // length, so the store ends at or just above the target.
    for (int c = 0; static_cast<double>(bytes) < target_mb * 1e6; ++c) {
        std::string item = R"({"col": "cats", "id": "c)" + std::to_string(c) +
                           R"(", "val": {"name": "Юноши, 42 кг", "bouts": )" + bouts + "}}";
        std::vector<Item> items;
        parse_items(item, false, items);
        bytes += items[0].doc->text.size();
        apply_writes(hall, local, items);
    }
    size_t docs;
    {
        Hall::Lock lock(hall);
        docs = hall.col(Col::cats).size();
    }

    double full_lock = 0, full_total = 0, snap_lock = 0;
    size_t answer = 0;
    for (int i = 0; i < 30; ++i) {
        auto t0 = Clock::now();
        FeedView view;
        {
            Hall::Lock lock(hall);
            // The clock starts once the lock is taken, so full_lock leaves out the wait for it,
            // while t0 covers the whole answer.
            auto l0 = Clock::now();
            view = take_feed(hall, -1);
            full_lock = std::max(full_lock, ms(Clock::now() - l0));
        }
        // The text is built from the view after the lock is released; only take_feed counts as
        // time under it.
        answer = feed_text(view, now_ms()).size();
        full_total = std::max(full_total, ms(Clock::now() - t0));
        {
            Hall::Lock lock(hall);
            auto l0 = Clock::now();
            Snapshot snap = hall.snapshot();
            // The worst round is kept rather than the mean. The snapshot itself is destroyed after
            // this reading, so its release is not in the figure.
            snap_lock = std::max(snap_lock, ms(Clock::now() - l0));
        }
    }

    std::string batch = R"({"items": [)";
    for (int i = 0; i < 100; ++i) {
        if (i) batch += ", ";
        batch += R"({"col": "athletes", "id": "a)" + std::to_string(i) +
                 R"(", "val": {"name": "Иванов Иван", "club": "Динамо", "kg": 42.5}})";
    }
    batch += "]}";
    std::vector<Item> items;
    // Parsed once, before the timing: the 200 rounds below measure apply_writes alone, with ids a0
    // to a99 in each of them.
    parse_items(batch, true, items);
    double write_max = 0;
    for (int i = 0; i < 200; ++i) {
        auto t0 = Clock::now();
        apply_writes(hall, local, items);
        write_max = std::max(write_max, ms(Clock::now() - t0));
    }

    std::printf("store %.1f MB in %zu documents; full answer %.1f MB\n", static_cast<double>(bytes) / 1e6, docs,
                static_cast<double>(answer) / 1e6);
    std::printf("full state: lock held at most %.3f ms, answer built in at most %.1f ms\n", full_lock, full_total);
    std::printf("saver snapshot: lock held at most %.3f ms\n", snap_lock);
    std::printf("batch of 100 item writes, whole call under and around the lock: at most %.3f ms\n", write_max);
}
