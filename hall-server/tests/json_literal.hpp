// JSON values written as text in tests.
#pragma once

#include "json_text.hpp"

#include <gtest/gtest.h>

namespace zal {

inline Json j(const char* text) {
    Json v;
    EXPECT_TRUE(parse_json(text, v)) << text;
    return v;
}

}  // namespace zal
