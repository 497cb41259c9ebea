// Devices prove who they are with a key that only they know; the hall knows them by an
// identifier derived from it. The identifiers appear in the documents every device reads, the
// keys never do, so no device can pass itself off as another.
#pragma once

#include <string>
#include <string_view>

namespace zal {

// The device identifier of a key ("d" and 24 hexadecimal digits); empty for an empty key.
std::string device_id_of_key(std::string_view key);

}  // namespace zal
