/*
 * Compresses text into a gzip stream, keeps the last result for reuse, and reads an
 * Accept-Encoding header to decide whether gzip may be sent. The cache runs the compressor under
 * its mutex when the text it is handed differs from the one it remembers. The header check holds
 * no state and is independent of the cache, so the caller has to ask it before sending packed
 * text.
 */
#include "gzip.hpp"

#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace zal {

std::string gzip(std::string_view data) {
    z_stream z{};
    // 15 window bits, +16 for the gzip wrapper. The default level: made once per change of the
    // page, but while a device waits for it.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // deflateBound gives room for the worst case, so one deflate call with Z_FINISH can reach
    // Z_STREAM_END; the string is cut to total_out afterwards.
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}

// Packing happens under the lock, so requests that arrive together wait for one result. The
// returned pointer keeps its text alive after a later change replaces packed_.
std::shared_ptr<const std::string> GzipCache::of(std::string plain) {
    MutexLock lock(mu_);
    if (!packed_ || plain != plain_) {
        // Packed first: if gzip throws, plain_ still matches the older packed_.
        packed_ = std::make_shared<const std::string>(gzip(plain));
        plain_ = std::move(plain);
    }
    return packed_;
}

bool accepts_gzip(std::string_view header) {
    auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    auto lower_is = [](std::string_view s, std::string_view word) {
        if (s.size() != word.size()) return false;
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != word[i]) return false;
        return true;
    };
    auto weight_above_zero = [&](std::string_view params) {
        // "gzip;q=0" refuses it; any other weight takes it.
        params = trim(params);
        if (params.size() < 2 || std::tolower(static_cast<unsigned char>(params[0])) != 'q' || params[1] != '=')
            return true;
        std::string weight(trim(params.substr(2)));
        return std::strtod(weight.c_str(), nullptr) > 0;
    };
    // gzip named takes precedence over "*".
    int star = -1;
    while (!header.empty()) {
        auto comma = header.find(',');
        std::string_view item = header.substr(0, comma);
        header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
        auto semi = item.find(';');
        std::string_view name = trim(item.substr(0, semi));
        std::string_view params = semi == std::string_view::npos ? std::string_view{} : item.substr(semi + 1);
        // "*;q=1, gzip;q=0" is refused: the named entry decides at once, whatever star holds.
        if (lower_is(name, "gzip")) return weight_above_zero(params);
        if (name == "*") star = weight_above_zero(params) ? 1 : 0;
    }
    return star == 1;
}

}  // namespace zal
