#include "ids.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace zal;

TEST(DocumentId, AcceptsLettersDigitsAndTheListedMarks) {
    for (const char* id : {"settings", "t2", "a1b2c3", "Иванов_1", "x.y:z@w+v~u-q", "日本", "٣"})
        EXPECT_TRUE(valid_doc_id(id)) << id;
    EXPECT_TRUE(valid_doc_id(std::string(200, 'a')));
}

TEST(DocumentId, RefusesEverythingElse) {
    for (const char* id : {"", "a b", "a/b", "../x", "a\\b", "a%2f", "a?", "a#", "a\n", "é\xcc\x81"})
        EXPECT_FALSE(valid_doc_id(id)) << id;
    EXPECT_FALSE(valid_doc_id(std::string(201, 'a')));
    // 200 two-byte letters are 200 characters, not 400.
    std::string cyr;
    for (int i = 0; i < 200; ++i) cyr += "ж";
    EXPECT_TRUE(valid_doc_id(cyr));
    EXPECT_FALSE(valid_doc_id(cyr + "ж"));
    EXPECT_FALSE(valid_doc_id("\xc0\xaf"));  // an overlong slash
}

TEST(MediaId, AsciiWordsOnly) {
    EXPECT_TRUE(valid_media_id("m1a2b3-_X"));
    EXPECT_FALSE(valid_media_id(""));
    EXPECT_FALSE(valid_media_id(std::string(61, 'a')));
    for (const char* id : {"a/b", "..", "a.jpg", "a%2e", "ж"}) EXPECT_FALSE(valid_media_id(id)) << id;
}
