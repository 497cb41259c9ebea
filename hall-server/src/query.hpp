// Reading request targets: the percent-decoded path, query values, the since of a change request.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zal {

// A path with its %XX escapes decoded ("+" stays, as in paths it is no space); a "%" that does
// not start an escape stays as it is.
std::string decode_path(std::string_view path);

// First value of a query parameter, URL-decoded; nothing when absent.
std::optional<std::string> query_value(std::string_view query, std::string_view name);

// Reads the since value of a query: a signed decimal integer; anything else counts as 0.
std::int64_t parse_since(std::string_view query);

}  // namespace zal
