/*
 * Checks identifiers against a list of allowed characters. valid_doc_id walks the text with
 * decode_utf8 and looks code points up in a table of ranges, so malformed UTF-8 fails along with
 * unlisted characters; valid_media_id accepts only ASCII and works on bytes.
 */
#include "ids.hpp"

#include "files.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zal {

namespace {

struct Range {
    std::uint32_t lo, hi;
};

constexpr Range kWord[] = {
#include "unicode_word_table.inc"
};

// Finds the last range that starts at or before cp, so kWord must be sorted and free of overlaps.
// With ranges 10-20 and 30-40, 25 lands on the first and fails.
bool is_word(std::uint32_t cp) {
    auto it = std::upper_bound(std::begin(kWord), std::end(kWord), cp,
                               [](std::uint32_t v, const Range& r) { return v < r.lo; });
    if (it == std::begin(kWord)) return false;
    --it;
    return cp <= it->hi;
}

}  // namespace

// The caller must keep i below text.size(); on failure i does not move. Bytes d0 96 give 0x10,
// then 0x10 << 6 | 0x16 = 0x416.
long decode_utf8(std::string_view text, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int extra;
    std::uint32_t cp;
    // c0 and c1 could only begin overlong forms, so two-byte sequences need no check later.
    if (c >= 0xc2 && c <= 0xdf) {
        extra = 1;
        cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
        extra = 2;
        cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<size_t>(k) >= text.size()) return -1;
        unsigned char n = byte(i + static_cast<size_t>(k));
        if ((n & 0xc0) != 0x80) return -1;
        cp = (cp << 6) | (n & 0x3f);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10ffff ||
        (cp >= 0xd800 && cp <= 0xdfff))
        return -1;
    i += static_cast<size_t>(extra) + 1;
    return static_cast<long>(cp);
}

bool valid_doc_id(std::string_view id) {
    size_t count = 0;
    for (size_t i = 0; i < id.size();) {
        long cp = decode_utf8(id, i);
        if (cp < 0) return false;
        if (++count > 200) return false;
        switch (cp) {
            case '_': case '.': case ':': case '@': case '+': case '~': case '-': continue;
            default:
                if (!is_word(static_cast<std::uint32_t>(cp))) return false;
        }
    }
    return count >= 1;
}

bool valid_media_id(std::string_view id) {
    if (id.empty() || id.size() > 60 || windows_device_name(id)) return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

}  // namespace zal
