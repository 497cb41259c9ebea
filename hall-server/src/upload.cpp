/*
 * Names temporary upload files and copies request bodies into them, removing the file when the
 * body ends early.
 */
#include "upload.hpp"

#include "media.hpp"

#include <atomic>
#include <random>
#include <stdexcept>

namespace zal {

std::string upload_temp_name() {
    static std::atomic<unsigned> counter{0};
    // Drawn once per process; the counter tells its uploads apart: with seed 7, upload-7-0.part,
    // then upload-7-1.part.
    static const unsigned seed = std::random_device{}();
    return "upload-" + std::to_string(seed) + "-" + std::to_string(counter.fetch_add(1)) + ".part";
}

asio::awaitable<bool> upload_to(Exchange& ex, const fs::path& temp, std::uint64_t length) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("не удалось создать файл " + path_u8(temp));
    auto got = co_await ex.receive(length, kChunk, [&](const char* d, size_t n) {
        out.write(d, static_cast<std::streamsize>(n));
        return static_cast<bool>(out);
    });
    // Closing flushes buffered bytes, so the check below also catches a write that fails only now.
    out.close();
    if (!out) throw std::runtime_error("не удалось записать файл " + path_u8(temp));
    if (got < length) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        co_return false;
    }
    co_return true;
}

}  // namespace zal
