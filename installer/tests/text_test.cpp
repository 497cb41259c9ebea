// Answers to the yes/no questions, as they arrive from consoles in different code pages.
#include <gtest/gtest.h>

#include "console.hpp"
#include "text.hpp"

namespace installer {
namespace {

TEST(Yes, AnswerTable) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"", true},
        {"   ", true},
        {"\r", true},
        {"да", true},
        {"Да", true},
        {"ДА", true},
        {"д", true},
        {"Д", true},
        {" дааа ", true},
        {"y", true},
        {"Y", true},
        {"yes", true},
        {"YES please", true},
        {"1", true},
        {"12", true},
        {"\xA4\xA0", true},        // да, code page 866
        {"\xA4", true},            // д, code page 866
        {"\xE4\xE0", true},        // да, code page 1251
        {"\xE4", true},            // д, code page 1251
        {"\xE4\xE0\r", true},      // with the carriage return of a Windows line end
        {"\u00A0да\u3000", true},  // Unicode white space around the answer
        {"н", false},
        {"нет", false},
        {"Нет", false},
        {"n", false},
        {"no", false},
        {"0", false},
        {"ok", false},
        {"\xC4\xC0", false},  // ДА in code page 1251: not lower-cased, not in the table
        {"\xAD", false},      // н, code page 866
        {"x да", false},
    };
    for (const auto& [answer, expected] : cases)
        EXPECT_EQ(yes(answer), expected) << "answer: " << answer;
}

TEST(Text, TrimKeepsBytesThatAreNotUtf8) {
    EXPECT_EQ(trimSpace("  2 \r\n"), "2");
    EXPECT_EQ(trimSpace("\xA0\xA4 "), "\xA0\xA4");  // a lone A0 is not U+00A0
    EXPECT_EQ(trimSpace("\u2003D:\\Игры\u2003"), "D:\\Игры");
    EXPECT_EQ(trimSpace(""), "");
    EXPECT_EQ(trimSpace(" \t "), "");
}

TEST(Text, LowerCase) {
    EXPECT_EQ(toLower("ДА Yes ЁЖ Ä"), "да yes ёж ä");
    EXPECT_EQ(toLower("\xC4\xC0\xE4"), "\xC4\xC0\xE4");
    EXPECT_EQ(toLower("\xD0"), "\xD0");  // a truncated two-byte sequence stays as it is
}

}  // namespace
}  // namespace installer
