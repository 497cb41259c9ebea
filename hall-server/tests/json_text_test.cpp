#include "json_text.hpp"

#include <gtest/gtest.h>

using namespace zal;

TEST(JsonText, WritesOneLineWithSpacedSeparatorsAndRawUnicode) {
    Json v;
    ASSERT_TRUE(parse_json(R"({"b":1,"a":[true,null,"Кубок \"города\"\n\u0001"],"c":{"x":1.5}})", v));
    EXPECT_EQ(dump(v), "{\"b\": 1, \"a\": [true, null, \"Кубок \\\"города\\\"\\n\\u0001\"], \"c\": {\"x\": 1.5}}");
}

TEST(JsonText, RefusesInvalidUtf8AndRunawayNesting) {
    Json v;
    EXPECT_FALSE(parse_json("{\"a\": \"\xff\"}", v));
    EXPECT_FALSE(parse_json(std::string(100000, '[') + std::string(100000, ']'), v));
    EXPECT_TRUE(parse_json(std::string(100, '[') + std::string(100, ']'), v));
    EXPECT_FALSE(parse_json("{\"a\": 1", v));
}

TEST(JsonText, EqualityIgnoresMemberOrderButNotArrayOrder) {
    Json a, b, c;
    ASSERT_TRUE(parse_json(R"({"x": {"p": 1, "q": [1, 2]}, "y": 2})", a));
    ASSERT_TRUE(parse_json(R"({"y": 2.0, "x": {"q": [1, 2], "p": 1}})", b));
    ASSERT_TRUE(parse_json(R"({"y": 2, "x": {"q": [2, 1], "p": 1}})", c));
    EXPECT_TRUE(json_equal(a, b));
    EXPECT_FALSE(json_equal(a, c));
}
