#include "files.hpp"
#include "permissions.hpp"

#include "json_literal.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace zal;

namespace {

struct FakeStore : AccessView {
    std::optional<Json> settings_doc;
    std::map<std::string, Json, std::less<>> grants;
    std::map<std::string, Json, std::less<>> docs;  // "col/id"

    const Json* settings() const override { return settings_doc ? &*settings_doc : nullptr; }
    const Json* grant(std::string_view dev) const override {
        auto it = grants.find(dev);
        return it == grants.end() ? nullptr : &it->second;
    }
    std::optional<Json> current(Col col, std::string_view id) const override {
        auto it = docs.find(std::string(col_name(col)) + "/" + std::string(id));
        if (it == docs.end()) return std::nullopt;
        return it->second;
    }
};

const char* kSettings = R"({"name": "Кубок", "adminId": "main", "adminPin": "1x2y", "tatami": 2,
                            "matCrew": {}, "diploma": {"font": "A"}})";

FakeStore hall_with_grants() {
    FakeStore s;
    s.settings_doc = j(kSettings);
    s.grants["scales"] = j(R"({"role": "vesy", "extra": ["tatami-1", 5, null]})");
    s.grants["sec"] = j(R"({"role": "full"})");
    s.grants["gone"] = j(R"({"role": "full", "revoked": true})");
    s.grants["odd"] = j(R"({"role": 7, "extra": "full"})");
    return s;
}

// The table of permission cases by role that the HTTP tests and the page's tests read too.
Json permission_table() {
    std::string text;
    EXPECT_TRUE(read_file(PERMISSION_CASES, text)) << PERMISSION_CASES;
    return j(text.c_str());
}

}  // namespace

TEST(SameExcept, ComparesTheRemainingMembersExactly) {
    Json a = j(R"({"x": 1, "y": {"p": [1, 2]}, "skip": 1})");
    EXPECT_TRUE(same_except(a, j(R"({"y": {"p": [1, 2]}, "x": 1, "skip": 2})"), {"skip"}));
    EXPECT_TRUE(same_except(a, j(R"({"y": {"p": [1, 2]}, "x": 1})"), {"skip"}));
    EXPECT_FALSE(same_except(a, j(R"({"y": {"p": [2, 1]}, "x": 1})"), {"skip"}));
    EXPECT_FALSE(same_except(a, j(R"({"y": {"p": [1, 2]}, "x": 1, "z": null})"), {"skip"}));
    EXPECT_FALSE(same_except(a, j(R"({"y": {"p": [1, 2]}})"), {"skip"}));
}

struct Case {
    const char* dev;
    bool local;
    Col col;
    const char* id;
    const char* val;  // nullptr: delete
    bool expected;
};

TEST(Allowed, FollowsTheRoleTable) {
    Json table = permission_table();
    ASSERT_TRUE(table["cases"].is_array());
    for (const auto& c : table["cases"]) {
        FakeStore store;
        store.settings_doc = table["settings"];
        std::string role = c["role"], col = c["col"], id = c["id"];
        store.grants["dev"] = Json{{"role", role}};
        if (c.contains("stored")) store.docs[col + "/" + id] = c["stored"];
        const Json& val = c["val"];
        EXPECT_EQ(allowed({false, "dev"}, *col_from_name(col), id, val.is_null() ? nullptr : &val, store),
                  c["allowed"].get<bool>())
            << role << " " << col << "/" << id << " " << dump(val);
    }
}

TEST(Allowed, WhoTheDeviceIs) {
    const Case cases[] = {
        {"", true, Col::grants, "x", "{}", true},             // the server's own computer
        {"main", false, Col::grants, "x", "{}", true},        // the main computer
        {"", false, Col::athletes, "a1", "{}", false},        // no device id
        {"scales", false, Col::athletes, "a1", nullptr, true},
        {"scales", false, Col::tatami, "t1", "{}", true},    // through extra
        {"scales", false, Col::tatami, "t2", "{}", false},
        {"sec", false, Col::meta, "settings", "{}", true},
        {"sec", false, Col::devices, "other", "{}", false},  // only its own device record
        {"sec", false, Col::devices, "sec", "{}", true},
        {"gone", false, Col::athletes, "a1", "{}", false},
        {"gone", false, Col::devices, "gone", "{}", true},
        {"odd", false, Col::athletes, "a1", "{}", false},    // role not a text, extra not a list
        {"nobody", false, Col::devices, "nobody", "{}", true},
        {"nobody", false, Col::athletes, "a1", "{}", false},
    };
    FakeStore store = hall_with_grants();
    for (const auto& c : cases) {
        std::optional<Json> val;
        if (c.val) val = j(c.val);
        Requester who{c.local, c.dev};
        EXPECT_EQ(allowed(who, c.col, c.id, val ? &*val : nullptr, store), c.expected)
            << c.dev << " " << col_name(c.col) << "/" << c.id;
    }
}

TEST(Allowed, EveryoneWritesUntilAMainComputerIsChosen) {
    FakeStore store;
    Requester stranger{false, ""};
    Json v = j("{}");
    EXPECT_TRUE(allowed(stranger, Col::grants, "x", &v, store));
    store.settings_doc = j(R"({"adminId": ""})");
    EXPECT_TRUE(allowed(stranger, Col::athletes, "a", &v, store));
    store.settings_doc = j(R"({"adminId": "m"})");
    EXPECT_FALSE(allowed(stranger, Col::athletes, "a", &v, store));
}

TEST(CanMedia, NeedsTheMainComputerOrAPrimaryFullGrant) {
    FakeStore store = hall_with_grants();
    store.grants["extra-full"] = j(R"({"role": "vesy", "extra": ["full"]})");
    EXPECT_TRUE(can_media({true, ""}, store));
    EXPECT_TRUE(can_media({false, "main"}, store));
    EXPECT_TRUE(can_media({false, "sec"}, store));
    EXPECT_FALSE(can_media({false, "extra-full"}, store));
    EXPECT_FALSE(can_media({false, "gone"}, store));
    EXPECT_FALSE(can_media({false, ""}, store));
}
