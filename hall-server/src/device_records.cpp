/*
 * Limits the size and number of device records; making room picks one record to give up and
 * deletes it through the hall's ordinary apply.
 */
#include "device_records.hpp"

#include "permissions.hpp"

#include <optional>
#include <vector>

namespace zal {

bool oversized(Col col, const Doc& doc) {
    return col == Col::devices && doc.text.size() > kMaxDeviceRecord;
}

bool make_room_for_device(Hall& hall, std::string_view id) {
    const Collection& devices = hall.col(Col::devices);
    // A device that already has a record only rewrites it, so the count does not grow.
    if (devices.find(id) || devices.size() < kMaxDeviceRecords) return true;
    std::string_view main;
    if (const Json* s = hall.settings(); s && s->is_object()) {
        auto it = s->find("adminId");
        if (it != s->end() && it->is_string()) main = it->get_ref<const std::string&>();
    }
    std::vector<DocPtr> records;
    devices.append_to(records);
    auto silent_since = std::chrono::steady_clock::now() - kDeviceSilent;
    const Doc* oldest = nullptr;
    std::chrono::steady_clock::time_point oldest_at{};
    for (const auto& doc : records) {
        if (doc->id == main || has_live_grant(doc->id, hall)) continue;
        // Without a known write time the clock's zero point stands in, which sorts before later
        // times.
        auto at = hall.device_written(doc->id).value_or(std::chrono::steady_clock::time_point{});
        if (at > silent_since) continue;
        if (!oldest || at < oldest_at) {
            oldest = doc.get();
            oldest_at = at;
        }
    }
    if (!oldest) return false;
    // oldest is a bare pointer; records still holds the document while it is being replaced.
    hall.apply(Col::devices, make_doc(Col::devices, oldest->id, nullptr));
    return true;
}

}  // namespace zal
