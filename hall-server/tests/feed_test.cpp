#include "admin.hpp"
#include "device_key.hpp"
#include "feed.hpp"
#include "ids.hpp"
#include "query.hpp"
#include "writes.hpp"

#include <gtest/gtest.h>

using namespace zal;

namespace {

std::string item(const char* col, const char* id, const char* val) {
    std::string s = std::string("{\"col\": \"") + col + "\", \"id\": \"" + id + "\"";
    if (val) s += std::string(", \"val\": ") + val;
    return s + "}";
}

std::string batch(size_t n) {
    std::string s = "{\"items\": [";
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ", ";
        // Built by appending: `"a" + std::to_string(i)` trips a false -Wrestrict of GCC 12 at -O2.
        std::string id = "a";
        id += std::to_string(i);
        s += item("athletes", id.c_str(), "{}");
    }
    return s + "]}";
}

}  // namespace

TEST(ParseItems, ValidatesAllOrNothing) {
    std::vector<Item> items;
    EXPECT_TRUE(parse_items(item("cats", "c1", R"({"x": 1})"), false, items));
    EXPECT_TRUE(parse_items(item("cats", "c1", nullptr), false, items));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(items[0].doc->deleted());
    EXPECT_TRUE(parse_items(item("cats", "c1", "null"), false, items));
    EXPECT_TRUE(parse_items(batch(2000), true, items));
    EXPECT_EQ(items.size(), 2000u);

    const std::string bad[] = {
        item("cats", "c1", "[1]"),     // a list is not a document
        item("cats", "c1", "3"),
        item("other", "c1", "{}"),     // not one of the seven
        item("cats", "a b", "{}"),     // not an identifier
        R"({"col": "cats", "id": 5, "val": {}})",
        "[]",
        "not json",
    };
    for (const auto& b : bad) EXPECT_FALSE(parse_items(b, false, items)) << b;
    EXPECT_FALSE(parse_items(batch(2001), true, items));
    EXPECT_FALSE(parse_items(R"({"items": []})", true, items));
    EXPECT_FALSE(parse_items(R"({"items": {}})", true, items));
    EXPECT_FALSE(parse_items(
        "{\"items\": [" + item("cats", "c1", "{}") + ", " + item("nope", "c1", "{}") + "]}", true, items));
}

TEST(ParseSince, SignedDecimalElseZero) {
    EXPECT_EQ(parse_since("since=-1"), -1);
    EXPECT_EQ(parse_since("x=1&since=42&since=7"), 42);
    EXPECT_EQ(parse_since("since=abc"), 0);
    EXPECT_EQ(parse_since(""), 0);
    EXPECT_EQ(parse_since("since=%2B5"), 5);
    EXPECT_GT(parse_since("since=99999999999999999999999"), 1'000'000'000'000LL);
}

TEST(Feed, FullStateOrChangesByRevision) {
    Hall hall;
    Requester local{true, ""};
    for (int i = 0; i < 6000; ++i) {
        std::vector<Item> items;
        ASSERT_TRUE(parse_items(item("tatami", "t1", ("{\"n\": " + std::to_string(i) + "}").c_str()),
                                false, items));
        apply_writes(hall, local, items);
    }
    Hall::Lock lock(hall);
    EXPECT_EQ(hall.rev(), 6000);
    EXPECT_EQ(hall.log().size(), kLogKeep);
    EXPECT_EQ(hall.log().front().rev, 1001);
    EXPECT_TRUE(take_feed(hall, 900).full);
    EXPECT_TRUE(take_feed(hall, -1).full);
    EXPECT_TRUE(take_feed(hall, 0).full);
    EXPECT_TRUE(take_feed(hall, 7000).full);  // from an earlier run of the server
    auto view = take_feed(hall, 1000);
    EXPECT_FALSE(view.full);
    ASSERT_EQ(view.changes.size(), 5000u);
    EXPECT_EQ(view.changes.front().rev, 1001);
    EXPECT_TRUE(take_feed(hall, 6000).changes.empty());
    auto text = feed_text(take_feed(hall, 5999), 123);
    EXPECT_EQ(text, R"({"rev": 6000, "ch": [{"col": "tatami", "id": "t1", "val": {"n": 5999}}], "t": 123, "boot": ")" +
                        boot_id() + R"(", "saved": 0})");
    EXPECT_EQ(boot_id().size(), 16u);
}

TEST(Feed, DeniedItemsChangeNothing) {
    Hall hall;
    std::vector<Item> items;
    ASSERT_TRUE(parse_items(item("meta", "settings", R"({"adminId": "m"})"), false, items));
    apply_writes(hall, {true, ""}, items);
    ASSERT_TRUE(parse_items("{\"items\": [" + item("cats", "c1", "{}") + "]}", true, items));
    auto outcome = apply_writes(hall, {false, "x"}, items);
    EXPECT_EQ(outcome.applied, 0u);
    EXPECT_EQ(outcome.rev, 1);
    ASSERT_EQ(outcome.denied.size(), 1u);
    EXPECT_EQ(outcome.denied[0], "cats/c1");
}

TEST(Feed, StoreKeepsFirstInsertionOrder) {
    Hall hall;
    std::vector<Item> items;
    ASSERT_TRUE(parse_items("{\"items\": [" + item("cats", "b", "{}") + ", " + item("cats", "a", "{}") +
                                ", " + item("cats", "b", R"({"v": 2})") + ", " + item("cats", "c", "{}") +
                                ", " + item("cats", "a", nullptr) + ", " + item("cats", "a", "{}") + "]}",
                            true, items));
    apply_writes(hall, {true, ""}, items);
    std::string text;
    Hall::Lock lock(hall);
    store_text(text, hall.snapshot());
    EXPECT_EQ(text, R"({"meta": {}, "athletes": {}, "cats": {"b": {"v": 2}, "c": {}, "a": {}}, "tatami": {}, "devices": {}, "grants": {}, "archive": {}})");
}

TEST(AdminLogin, NeedsDeviceAndTheStoredPin) {
    Hall hall;
    std::vector<Item> items;
    ASSERT_TRUE(parse_items(item("meta", "settings", R"({"adminId": "old", "adminPin": "k3j"})"), false, items));
    apply_writes(hall, {true, ""}, items);
    EXPECT_EQ(admin_login(hall, {false, ""}, R"({"pin": "k3j"})"), AdminLogin::refused);
    EXPECT_EQ(admin_login(hall, {false, "new"}, R"({"pin": "zzz"})"), AdminLogin::refused);
    EXPECT_EQ(admin_login(hall, {false, "new"}, "garbage"), AdminLogin::refused);
    EXPECT_EQ(admin_login(hall, {false, "new"}, R"({"pin": "k3j"})"), AdminLogin::made_main);
    Hall::Lock lock(hall);
    EXPECT_EQ(hall.rev(), 2);
    EXPECT_EQ(hall.settings()->at("adminId"), "new");
}

TEST(DeviceKey, IdentifierIsDerivedFromTheKey) {
    EXPECT_EQ(device_id_of_key(""), "");
    auto id = device_id_of_key("mat2");
    EXPECT_EQ(id, "d9f5dec8dfce36e8ad2498887");
    EXPECT_TRUE(valid_doc_id(id));
    EXPECT_NE(device_id_of_key("mat3"), id);
}

TEST(PinMask, DevicesNeverReceiveThePin) {
    Hall hall;
    std::vector<Item> items;
    ASSERT_TRUE(parse_items(item("meta", "settings", R"({"name": "К", "adminId": "m", "adminPin": "k3j"})"), false, items));
    apply_writes(hall, {true, ""}, items);
    {
        Hall::Lock lock(hall);
        std::string data;
        store_text(data, hall.snapshot());
        EXPECT_NE(data.find(R"("adminPin": "k3j")"), std::string::npos);  // the data file keeps it
        auto answer = feed_text(take_feed(hall, -1), 1);
        EXPECT_EQ(answer.find("k3j"), std::string::npos);
        EXPECT_NE(answer.find(R"("adminPin": "*")"), std::string::npos);
    }
    // A device that writes the settings back with the mask keeps the stored PIN.
    ASSERT_TRUE(parse_items(item("meta", "settings", R"({"name": "Новое", "adminId": "m", "adminPin": "*"})"), false, items));
    apply_writes(hall, {false, "m"}, items);
    {
        Hall::Lock lock(hall);
        EXPECT_EQ(hall.settings()->at("adminPin"), "k3j");
        EXPECT_EQ(hall.settings()->at("name"), "Новое");
        auto changes = feed_text(take_feed(hall, 1), 1);
        EXPECT_EQ(changes.find("k3j"), std::string::npos);
    }
    EXPECT_EQ(admin_login(hall, {false, "x"}, R"({"pin": "*"})"), AdminLogin::refused);
    EXPECT_EQ(admin_login(hall, {false, "x"}, R"({"pin": "k3j"})"), AdminLogin::made_main);
    // Without a stored PIN the mask is simply dropped.
    Hall fresh;
    ASSERT_TRUE(parse_items(item("meta", "settings", R"({"adminPin": "*"})"), false, items));
    apply_writes(fresh, {true, ""}, items);
    Hall::Lock lock(fresh);
    EXPECT_FALSE(fresh.settings()->contains("adminPin"));
}

TEST(FullState, PiecesSpellTheAnswerWithoutTheirOwnCopyOfLargeDocuments) {
    Hall hall;
    std::vector<Item> items;
    std::string large = "{\"note\": \"" + std::string(5000, 'x') + "\"}";
    std::string writes = "{\"items\": [" + std::string(item("athletes", "a1", "{\"n\": \"Иванов\"}")) + ", " +
                         item("athletes", "a2", large.c_str()) + ", " + item("cats", "c1", large.c_str()) + ", " +
                         item("meta", "settings", R"({"adminId": "m", "adminPin": "k3j"})") + "]}";
    ASSERT_TRUE(parse_items(writes, true, items));
    apply_writes(hall, {true, ""}, items);
    Snapshot snap;
    std::string expected;
    std::int64_t rev;
    {
        Hall::Lock lock(hall);
        snap = hall.snapshot();
        rev = hall.rev();
        expected = "{\"rev\": " + std::to_string(rev) + ", \"full\": ";
        store_text(expected, snap, true);
    }
    auto pieces = full_state_pieces(rev, snap);
    std::string joined;
    for (auto p : pieces->pieces) joined.append(p);
    EXPECT_EQ(joined, expected);
    EXPECT_EQ(pieces->size, expected.size());
    EXPECT_EQ(joined.find("k3j"), std::string::npos);
    // The large documents are sent from the stored texts themselves.
    size_t own = 0;
    for (auto p : pieces->pieces) {
        for (const auto& doc : snap.cols[static_cast<size_t>(Col::athletes)])
            if (p.data() == doc->answer_text().data()) ++own;
        for (const auto& doc : snap.cols[static_cast<size_t>(Col::cats)])
            if (p.data() == doc->answer_text().data()) ++own;
    }
    EXPECT_EQ(own, 2u);
}
