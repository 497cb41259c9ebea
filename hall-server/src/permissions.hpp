// Who may change what: the main computer, the device's own record, and the granted roles.
#pragma once

#include "collections.hpp"
#include "json_text.hpp"

#include <initializer_list>
#include <optional>
#include <string_view>

namespace zal {

// What the rules read from the store at the moment of a request.
class AccessView {
public:
    virtual ~AccessView() = default;
    // The settings document (meta/settings), or nullptr when there is none.
    virtual const Json* settings() const = 0;
    // The grant of a device (grants/<dev>), or nullptr when there is none.
    virtual const Json* grant(std::string_view dev) const = 0;
    // The current value of a document, or nothing when it does not exist.
    virtual std::optional<Json> current(Col col, std::string_view id) const = 0;
};

struct Requester {
    bool local = false;    // the server's own computer
    std::string_view dev;  // X-Device, empty when absent
};

// Whether a and b (objects) are equal once the named members are removed from both.
bool same_except(const Json& a, const Json& b, std::initializer_list<std::string_view> names);

// Whether the requester may store val (nullptr: delete) as document id of col.
bool allowed(const Requester& who, Col col, std::string_view id, const Json* val,
             const AccessView& store);

// Whether the requester may upload or delete advertising media.
bool can_media(const Requester& who, const AccessView& store);

// Whether the device has a grant with a role that is not revoked.
bool has_live_grant(std::string_view dev, const AccessView& store);

// Whether the requester is the main computer (or no main computer has been chosen yet).
bool is_main(const Requester& who, const AccessView& store);

}  // namespace zal
