/*
 * Turns JSON values into text and back, and compares them. parse_json measures nesting with
 * depth_ok before handing the text to the library; dump_to and json_equal call themselves once per
 * level, so that limit also bounds their stack use for parsed values. dump builds on dump_to,
 * which sends names and strings through dump_string.
 */
#include "json_text.hpp"

#include <cstdio>

namespace zal {

namespace {

// Counts brackets only and leaves their matching to the parser. With max_depth 2, [[1]] passes and
// [[[1]]] stops at the third bracket.
bool depth_ok(std::string_view text, int max_depth) {
    int depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (in_string) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and expose its
                // brackets to the count.
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

void dump_string(std::string& out, std::string_view text) {
    static const char* hex = "0123456789abcdef";
    out.push_back('"');
    size_t run = 0;  // start of the pending run of characters that need no escape
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that bytes of non-ASCII characters are 0x80 and up and pass through; as
        // negative values they would fall below 0x20.
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out.append("\\\""); break;
            case '\\': out.append("\\\\"); break;
            case '\n': out.append("\\n"); break;
            case '\r': out.append("\\r"); break;
            case '\t': out.append("\\t"); break;
            case '\b': out.append("\\b"); break;
            case '\f': out.append("\\f"); break;
            default:
                out.append("\\u00");
                out.push_back(hex[c >> 4]);
                out.push_back(hex[c & 15]);
        }
    }
    out.append(text.data() + run, text.size() - run);
    out.push_back('"');
}

void dump_to(std::string& out, const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            out.push_back('{');
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out.append(", ");
                first = false;
                dump_string(out, key);
                out.append(": ");
                dump_to(out, member);
            }
            out.push_back('}');
            break;
        }
        case Json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const auto& element : value) {
                if (!first) out.append(", ");
                first = false;
                dump_to(out, element);
            }
            out.push_back(']');
            break;
        }
        case Json::value_t::string:
            dump_string(out, value.get_ref<const std::string&>());
            break;
        case Json::value_t::null:
        case Json::value_t::discarded:
            out.append("null");
            break;
        default:
            out.append(value.dump());
    }
}

std::string dump(const Json& value) {
    std::string out;
    dump_to(out, value);
    return out;
}

bool parse_json(std::string_view text, Json& out, int max_depth) {
    if (!depth_ok(text, max_depth)) return false;
    // With exceptions off, a syntax error yields a discarded value, which out then holds; after a
    // depth failure out is untouched.
    out = Json::parse(text.begin(), text.end(), nullptr, false);
    return !out.is_discarded();
}

bool json_equal(const Json& a, const Json& b) {
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (const auto& [key, member] : a.items()) {
            // Equal sizes plus every name of a found in b make the members match; == on
            // ordered_json would also compare their order.
            auto it = b.find(key);
            if (it == b.end() || !json_equal(member, *it)) return false;
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (!json_equal(a[i], b[i])) return false;
        }
        return true;
    }
    // Tested apart from the type check below: the parser stores 5 as unsigned, while a 5 set from
    // an int is signed.
    if (a.is_number() && b.is_number()) return a == b;  // 1 equals 1.0
    return a.type() == b.type() && a == b;
}

bool truthy(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: return false;
        case Json::value_t::boolean: return value.get<bool>();
        case Json::value_t::number_integer: return value.get<std::int64_t>() != 0;
        case Json::value_t::number_unsigned: return value.get<std::uint64_t>() != 0;
        case Json::value_t::number_float: return value.get<double>() != 0.0;
        case Json::value_t::string: return !value.get_ref<const std::string&>().empty();
        // Lists and objects count by emptiness alone, so [0] is true, as is the string "0" above.
        default: return !value.empty();
    }
}

}  // namespace zal
