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
    std::map<std::string, Json, std::less<>> cats;

    const Json* settings() const override { return settings_doc ? &*settings_doc : nullptr; }
    const Json* grant(std::string_view dev) const override {
        auto it = grants.find(dev);
        return it == grants.end() ? nullptr : &it->second;
    }
    std::optional<Json> current(Col col, std::string_view id) const override {
        if (col != Col::cats) return std::nullopt;
        auto it = cats.find(id);
        if (it == cats.end()) return std::nullopt;
        return it->second;
    }
};

const char* kSettings = R"({"name": "Кубок", "adminId": "main", "adminPin": "1x2y", "tatami": 2,
                            "matCrew": {}, "diploma": {"font": "A"}})";

FakeStore hall_with_grants() {
    FakeStore s;
    s.settings_doc = j(kSettings);
    s.grants["mat2"] = j(R"({"role": "tatami-2"})");
    s.grants["scales"] = j(R"({"role": "vesy", "extra": ["tatami-1", 5, null]})");
    s.grants["head"] = j(R"({"role": "glavsud"})");
    s.grants["award"] = j(R"({"role": "nagrada"})");
    s.grants["sec"] = j(R"({"role": "full"})");
    s.grants["gone"] = j(R"({"role": "full", "revoked": true})");
    s.grants["tv"] = j(R"({"role": "tablo-1"})");
    s.grants["odd"] = j(R"({"role": 7, "extra": "full"})");
    s.cats["c1"] = j(R"({"name": "M-66", "draw": [1, 2], "awarded": false})");
    return s;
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
    Json crew = j(kSettings);
    crew["matCrew"] = j(R"({"1": ["Петров"]})");
    crew["tatami"] = 3;
    Json crew_and_name = crew;
    crew_and_name["name"] = "Другое";
    Json diploma = j(kSettings);
    diploma["diploma"] = j(R"({"font": "B"})");
    std::string crew_s = crew.dump(), crew_name_s = crew_and_name.dump(), diploma_s = diploma.dump();

    const Case cases[] = {
        {"", true, Col::grants, "x", "{}", true},             // the server's own computer
        {"main", false, Col::grants, "x", "{}", true},        // the main computer
        {"", false, Col::athletes, "a1", "{}", false},        // no device id
        {"mat2", false, Col::tatami, "t2", "{}", true},
        {"mat2", false, Col::tatami, "t3", "{}", false},
        {"mat2", false, Col::cats, "c9", nullptr, true},
        {"mat2", false, Col::athletes, "a1", "{}", false},
        {"scales", false, Col::athletes, "a1", nullptr, true},
        {"scales", false, Col::tatami, "t1", "{}", true},    // through extra
        {"scales", false, Col::tatami, "t2", "{}", false},
        {"head", false, Col::meta, "settings", crew_s.c_str(), true},
        {"head", false, Col::meta, "settings", crew_name_s.c_str(), false},
        {"head", false, Col::meta, "settings", nullptr, false},
        {"head", false, Col::meta, "other", crew_s.c_str(), false},
        {"award", false, Col::meta, "settings", diploma_s.c_str(), true},
        {"award", false, Col::meta, "settings", crew_s.c_str(), false},
        {"award", false, Col::cats, "c1", R"({"name": "M-66", "draw": [1, 2], "awarded": true})", true},
        {"award", false, Col::cats, "c1", R"({"name": "M-66", "draw": [2, 1], "awarded": true})", false},
        {"award", false, Col::cats, "c2", R"({"awarded": true})", false},
        {"award", false, Col::cats, "c1", nullptr, false},
        {"sec", false, Col::athletes, "a1", "{}", true},
        {"sec", false, Col::meta, "settings", "{}", true},
        {"sec", false, Col::grants, "x", "{}", false},
        {"sec", false, Col::devices, "other", "{}", false},  // only its own device record
        {"sec", false, Col::devices, "sec", "{}", true},
        {"gone", false, Col::athletes, "a1", "{}", false},
        {"gone", false, Col::devices, "gone", "{}", true},
        {"tv", false, Col::tatami, "t1", "{}", false},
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
