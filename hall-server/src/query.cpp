/*
 * Decodes request targets without rejecting any: malformed escapes pass through as text, and an
 * unreadable number falls back to 0. A query is cut into pairs first and decoded afterwards, and
 * the since number is parsed from the value found that way. No state is kept between calls.
 */
#include "query.hpp"

#include <limits>

namespace zal {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percent_decode(std::string_view s, bool plus_is_space) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (plus_is_space && s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && hex_digit(s[i + 1]) >= 0 && hex_digit(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex_digit(s[i + 1]) * 16 + hex_digit(s[i + 2])));
            // With the loop's own step this passes the whole escape, so output is never decoded
            // twice: "%2541" gives "%41", not "A".
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

}  // namespace

std::string decode_path(std::string_view path) { return percent_decode(path, false); }

std::optional<std::string> query_value(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        auto amp = query.find_first_of("&;");
        auto part = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        auto eq = part.find('=');
        if (eq == std::string_view::npos) continue;  // a name without a value is skipped
        // Decoding only after the split keeps an escaped "%26" inside its value instead of ending
        // it.
        if (percent_decode(part.substr(0, eq), true) == name) return percent_decode(part.substr(eq + 1), true);
    }
    return std::nullopt;
}

std::int64_t parse_since(std::string_view query) {
    auto value = query_value(query, "since");
    if (!value) return 0;
    // A view into value, which must outlive it. An unescaped "+5" arrives here as " 5" and still
    // reads as 5, since the blanks are trimmed.
    std::string_view s = *value;
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return 0;
    std::int64_t n = 0;
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        // Beyond the range of revisions: saturate, which keeps the comparisons right.
        if (n > (kMax - (c - '0')) / 10) return negative ? -kMax : kMax;
        n = n * 10 + (c - '0');
    }
    // n never exceeds kMax, so negating it cannot overflow.
    return negative ? -n : n;
}

}  // namespace zal
