// A request body copied into a file, one piece at a time: a 2 GiB video never sits in memory.
#pragma once

#include "exchange.hpp"
#include "files.hpp"

#include <cstdint>
#include <string>

namespace zal {

// A unique name for a temporary upload file (ending in ".part").
std::string upload_temp_name();

// Copies the body into a new file, 1 MiB at a time. False (and no file) when the device stopped
// sending before the announced length; throws on a file-system error.
asio::awaitable<bool> upload_to(Exchange& ex, const fs::path& temp, std::uint64_t length);

}  // namespace zal
