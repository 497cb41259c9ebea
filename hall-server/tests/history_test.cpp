#include "feed.hpp"
#include "history.hpp"

#include "json_literal.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace zal;

TEST(SafeName, CleansCutsAndFallsBack) {
    struct Case {
        const char* value;
        size_t length;
        const char* expected;
    } cases[] = {
        {R"("Кубок  города / юниоры")", 60, "Кубок_города_юниоры"},
        {R"("  a\tb\u00a0\u3000c  ")", 60, "ab_c"},  // the tab is a control character
        {R"("a:b*c?d\"e<f>g|h\\i\u0001j")", 60, "abcdefghij"},
        {R"("абвгдежзий")", 4, "абвг"},
        {R"("2026-12-15T10:00")", 12, "2026-12-15T1"},
        {R"("")", 60, "bez_nazvaniya"},
        {"null", 60, "bez_nazvaniya"},
        {"0", 60, "bez_nazvaniya"},
        {"false", 60, "bez_nazvaniya"},
        {R"(" / ")", 60, "bez_nazvaniya"},
        {"2026", 60, "2026"},
    };
    for (const auto& c : cases) {
        Json v = j(c.value);
        EXPECT_EQ(safe_name(&v, c.length), c.expected) << c.value;
    }
    EXPECT_EQ(safe_name(nullptr), "bez_nazvaniya");
}

TEST(HistoryFile, NameAndContent) {
    Json entry = j(R"({"id": "a1b2", "name": "Кубок  города / юниоры", "date": "2026-12-15", "count": 3,
                       "data": {"settings": {"name": "К"}, "athletes": {}, "cats": {"c1": {}}}})");
    EXPECT_EQ(history_file_name("a1b2", entry), "2026-12-15_Кубок_города_юниоры_a1b2.json");
    EXPECT_EQ(dump(history_file_content(entry)),
              R"({"settings": {"name": "К"}, "athletes": {}, "cats": {"c1": {}}, "_archive": {"id": "a1b2", "name": "Кубок  города / юниоры", "date": "2026-12-15", "count": 3}})");
    auto nameless = history_file_name("x", j(R"({"data": 5})"));
    EXPECT_TRUE(nameless.ends_with("_bez_nazvaniya_x.json")) << nameless;
    EXPECT_EQ(nameless.substr(0, 10), local_time_text("%Y-%m-%d"));
    EXPECT_EQ(dump(history_file_content(j(R"({"id": "x", "data": 5})"))), R"({"_archive": {"id": "x"}})");
}

TEST(HistoryFolder, AnEntryIsNeverTakenForAnother) {
    auto folder = fs::temp_directory_path() / ("hist-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(now_ms()));
    HistoryFolder history(folder);
    Json b = j(R"({"id": "b", "name": "Б", "date": "2026-01-01", "data": {"settings": {"n": 1}}})");
    Json cb = j(R"({"id": "c_b", "name": "В", "date": "2026-01-01", "data": {"settings": {"n": 2}}})");
    history.write(*make_doc(Col::archive, "c_b", &cb));
    history.write(*make_doc(Col::archive, "b", &b));
    b["name"] = "Б2";
    history.write(*make_doc(Col::archive, "b", &b));
    Collection loaded = history.load();
    ASSERT_NE(loaded.find("c_b"), nullptr);
    ASSERT_NE(loaded.find("b"), nullptr);
    EXPECT_EQ(loaded.size(), 2u);
    EXPECT_TRUE(fs::exists(folder / u8path("2026-01-01_Б2_b.json")));
    EXPECT_FALSE(fs::exists(folder / u8path("2026-01-01_Б_b.json")));
    fs::remove_all(folder);
}
