// Device records: every device may write its own, whatever its grant, so they are kept small and
// few. A television that keeps no browser storage makes a new record at every reload, and a
// hostile device can make thousands.
#pragma once

#include "store.hpp"

#include <chrono>
#include <string_view>

namespace zal {

inline constexpr size_t kMaxDeviceRecord = 4096;  // bytes of one record's text
inline constexpr size_t kMaxDeviceRecords = 400;
// A device writes its record every 20 s; one silent for longer is gone or asleep.
inline constexpr std::chrono::seconds kDeviceSilent{60};

// Whether a document is too large for its collection (only device records are limited).
bool oversized(Col col, const Doc& doc);

// Makes room for a new device record when the collection is full, by deleting (as an applied
// write of its own) the record that matters least: a silent one without a live grant, not the
// main computer's, the one written longest ago. False when there is none: the new record is then
// refused, and devices that are there and alive keep theirs.
bool make_room_for_device(Hall& hall, std::string_view id) REQUIRES(hall.mu);

}  // namespace zal
