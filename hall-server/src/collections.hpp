// The seven collections of the hall store, in the order of the data file.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zal {

enum class Col : unsigned char { meta, athletes, cats, tatami, devices, grants, archive };

inline constexpr std::array<std::string_view, 7> kCols = {
    "meta", "athletes", "cats", "tatami", "devices", "grants", "archive"};

inline constexpr std::string_view col_name(Col c) { return kCols[static_cast<size_t>(c)]; }

inline std::optional<Col> col_from_name(std::string_view name) {
    for (size_t i = 0; i < kCols.size(); ++i) {
        if (kCols[i] == name) return static_cast<Col>(i);
    }
    return std::nullopt;
}

}  // namespace zal
