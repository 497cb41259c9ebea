/*
 * Trims and lower-cases text that may not be valid UTF-8. Both public functions walk the input
 * with `decode`, which yields either a character and its length or `invalid` with length 1, so the
 * walk always advances. Invalid bytes count as neither white space nor letters and therefore
 * survive unchanged.
 */
#include "text.hpp"

#include <cstdint>

namespace installer {
namespace {

// Lies above 0x10FFFF, so it cannot be mistaken for a decoded character.
constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes one character at text[pos]; sets len to the bytes it takes (1 for an invalid byte).
char32_t decode(std::string_view text, size_t pos, size_t& len) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    len = 1;
    if (b0 < 0x80) return b0;
    size_t need;
    char32_t cp;
    char32_t min;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1, cp = b0 & 0x1F, min = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2, cp = b0 & 0x0F, min = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        return invalid;
    }
    // The last continuation byte sits at pos + need, so a sequence cut off by the end of the text
    // is rejected before anything past it is read.
    if (pos + need >= text.size()) return invalid;
    for (size_t i = 1; i <= need; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) return invalid;
        // Each continuation byte adds six bits: D0 B4 gives 0x10, then 0x434, which is "д".
        cp = (cp << 6) | (b & 0x3F);
    }
    // `min` rejects overlong forms: E0 80 AF would decode to 0x2F, below 0x800. Surrogates are
    // refused as well.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid;
    len = need + 1;
    return cp;
}

void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isSpace(char32_t c) {
    switch (c) {
        case 0x09:
        case 0x0A:
        case 0x0B:
        case 0x0C:
        case 0x0D:
        case 0x20:
        case 0x85:
        case 0xA0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202F:
        case 0x205F:
        case 0x3000:
            return true;
        default:
            return c >= 0x2000 && c <= 0x200A;
    }
}

// Simple lower-case mapping for the alphabets a user of this program types: Latin (with its
// supplements and Extended-A), Greek and Cyrillic.
char32_t lower(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c < 0xC0) return c;
    // 0xD7 is the multiplication sign in the middle of the letters.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x130) return 'i';
    // Capitals are even here and their small letters follow them, so setting the low bit leaves
    // small letters alone. In the next range capitals are odd, hence the different formula.
    if (c >= 0x100 && c <= 0x137) return c | 1;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    if (c == 0x386) return 0x3AC;
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    // For example Ё, 0x401, becomes ё, 0x451.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F))
        return c | 1;
    if (c == 0x4C0) return 0x4CF;
    if (c >= 0x4C1 && c <= 0x4CE) return (c & 1) ? c + 1 : c;
    if (c == 0x1E9E) return 0xDF;
    return c;
}

}  // namespace

std::string trimSpace(std::string_view text) {
    size_t begin = 0;
    while (begin < text.size()) {
        size_t len;
        char32_t c = decode(text, begin, len);
        if (c == invalid || !isSpace(c)) break;
        begin += len;
    }
    // From the end: find the last character that is not white space.
    size_t end = begin;
    // Scans forward because a byte seen from the end does not show whether it belongs to a valid
    // character. For "  2 \r\n" begin is 2 and end stops at 3; for blank text both equal the size
    // and the result is empty.
    size_t pos = begin;
    while (pos < text.size()) {
        size_t len;
        char32_t c = decode(text, pos, len);
        pos += len;
        if (c == invalid || !isSpace(c)) end = pos;
    }
    return std::string(text.substr(begin, end - begin));
}

std::string toLower(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        size_t len;
        char32_t c = decode(text, pos, len);
        if (c == invalid) {
            out += text[pos];
        } else {
            // The encoded length can change: U+0130 takes two bytes but becomes a one-byte "i", so
            // positions in the result need not match the input.
            encode(lower(c), out);
        }
        pos += len;
    }
    return out;
}

}  // namespace installer
