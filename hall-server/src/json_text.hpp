// JSON values and the text form the hall writes everywhere: one line, ", " and ": " separators,
// non-ASCII characters as they are.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace zal {

using Json = nlohmann::ordered_json;

// Appends the text form of a value.
void dump_to(std::string& out, const Json& value);
std::string dump(const Json& value);

// Appends a JSON string literal (quotes included) for already valid UTF-8 text.
void dump_string(std::string& out, std::string_view text);

// The deepest nesting a request body may have (a guard against stack exhaustion).
inline constexpr int kRequestDepth = 512;
// The data file and its copies hold each document two levels below the top: whatever a request
// could store must load again.
inline constexpr int kStoreFileDepth = kRequestDepth + 2;

// Parses JSON text. Returns false for invalid UTF-8, invalid JSON, or nesting deeper than
// max_depth.
bool parse_json(std::string_view text, Json& out, int max_depth = kRequestDepth);

// Equality of JSON values as documents mean it: members compared by name, not by order.
bool json_equal(const Json& a, const Json& b);

// The truth value of a member as the page treats it: null, false, 0, "" and empty lists and
// objects are false.
bool truthy(const Json& value);

}  // namespace zal
