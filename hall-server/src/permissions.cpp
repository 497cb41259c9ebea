/*
 * Decides whether a requester may change a document or media, reading settings, grants and current
 * documents through AccessView and changing nothing. allowed asks is_main first, then settles
 * device records by identity, and only then turns to the grant, whose main role and extra roles
 * each go through role_allows. Roles limited to certain members of a document rely on same_except
 * to compare the new value with the stored one.
 */
#include "permissions.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace zal {

namespace {

// Static, so the returned reference stays valid and can stand in for missing settings in a
// comparison.
const Json& empty_object() {
    static const Json empty = Json::object();
    return empty;
}

bool named(std::string_view key, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), key) != names.end();
}

// The usable grant: nullptr when missing, revoked or without a role.
const Json* active_grant(const Requester& who, const AccessView& store) {
    if (who.dev.empty()) return nullptr;
    const Json* grant = store.grant(who.dev);
    if (!grant || !grant->is_object()) return nullptr;
    auto revoked = grant->find("revoked");
    if (revoked != grant->end() && truthy(*revoked)) return nullptr;
    auto role = grant->find("role");
    // allowed and can_media read the role with at() and get_ref unchecked, relying on this test. A
    // grant without a main role is therefore unusable even if it lists extra roles.
    if (role == grant->end() || !role->is_string() || role->get_ref<const std::string&>().empty())
        return nullptr;
    return grant;
}

bool role_allows(std::string_view role, Col col, std::string_view id, const Json* val,
                 const AccessView& store) {
    if (role == "full") return col != Col::grants;
    constexpr std::string_view mat = "tatami-";
    if (role.substr(0, mat.size()) == mat) {
        if (col == Col::cats) return true;
        // Role "tatami-3" matches document "t3": 8 - 7 + 1 = 2 characters, a 't', then the same
        // tail. The length is compared first and is at least 1, so id[0] is never read from an
        // empty id.
        return col == Col::tatami && id.size() == role.size() - mat.size() + 1 && id[0] == 't' &&
               id.substr(1) == role.substr(mat.size());
    }
    if (role == "vesy") return col == Col::athletes;
    // False for a deletion too, since val is then null: the two roles below can edit but not
    // delete.
    bool object = val && val->is_object();
    if (role == "glavsud") {
        if (col != Col::meta || id != "settings" || !object) return false;
        const Json* current = store.settings();
        return same_except(*val, current ? *current : empty_object(), {"matCrew", "tatami"});
    }
    if (role == "nagrada") {
        if (!object) return false;
        if (col == Col::meta && id == "settings") {
            const Json* current = store.settings();
            return same_except(*val, current ? *current : empty_object(), {"diploma"});
        }
        if (col == Col::cats) {
            auto current = store.current(Col::cats, id);
            // The category must already exist, so this role cannot create one, and only "awarded"
            // may differ.
            return current && current->is_object() && same_except(*val, *current, {"awarded"});
        }
    }
    return false;
}

}  // namespace

bool same_except(const Json& a, const Json& b, std::initializer_list<std::string_view> names) {
    if (!a.is_object() || !b.is_object()) return false;
    size_t counted = 0;
    for (const auto& [key, member] : a.items()) {
        if (named(key, names)) continue;
        auto it = b.find(key);
        if (it == b.end() || !json_equal(member, *it)) return false;
        ++counted;
    }
    // The first loop shows that a's members are in b, but not the reverse. With a = {x: 1} and b =
    // {x: 1, y: 2} the counts are 1 and 2, so the dropped y is noticed.
    size_t others = 0;
    for (const auto& [key, member] : b.items()) {
        if (!named(key, names)) ++others;
    }
    return counted == others;
}

bool has_live_grant(std::string_view dev, const AccessView& store) {
    // Looks at the grant alone: the main computer without a grant of its own gets false.
    return active_grant(Requester{false, dev}, store) != nullptr;
}

bool is_main(const Requester& who, const AccessView& store) {
    if (who.local) return true;
    const Json* settings = store.settings();
    // Until settings hold a truthy adminId, every requester counts as main, so a first device can
    // set things up.
    if (!settings || !settings->is_object()) return true;
    auto admin = settings->find("adminId");
    if (admin == settings->end() || !truthy(*admin)) return true;
    // A truthy adminId that is not a string matches no device, which leaves only the local
    // computer as main.
    return !who.dev.empty() && admin->is_string() && admin->get_ref<const std::string&>() == who.dev;
}

bool allowed(const Requester& who, Col col, std::string_view id, const Json* val,
             const AccessView& store) {
    if (is_main(who, store)) return true;
    // Returns before any grant is read, so even role "full" cannot change another device's record.
    if (col == Col::devices) return !who.dev.empty() && id == who.dev;
    const Json* grant = active_grant(who, store);
    if (!grant) return false;
    if (role_allows(grant->at("role").get_ref<const std::string&>(), col, id, val, store))
        return true;
    // Extra roles only add rights: one that allows the change is enough, and entries that are not
    // strings are skipped.
    auto extra = grant->find("extra");
    if (extra == grant->end() || !extra->is_array()) return false;
    for (const auto& role : *extra) {
        if (role.is_string() && role_allows(role.get_ref<const std::string&>(), col, id, val, store))
            return true;
    }
    return false;
}

bool can_media(const Requester& who, const AccessView& store) {
    if (is_main(who, store)) return true;
    const Json* grant = active_grant(who, store);
    // Only the main role counts here; "full" among the extra roles does not open media.
    return grant && grant->at("role").get_ref<const std::string&>() == "full";
}

}  // namespace zal
