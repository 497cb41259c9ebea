// File-system helpers: UTF-8 paths on every platform and writes that are never seen half-done.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zal {

namespace fs = std::filesystem;

fs::path u8path(std::string_view utf8);
std::string path_u8(const fs::path& p);

// Reads a whole file; false when it cannot be read.
bool read_file(const fs::path& p, std::string& out);

// Writes data to a new uniquely named temporary file (name ending in suffix) in the target's
// folder, flushes it to the disk and moves it over the target with one rename. Throws
// fs::filesystem_error on failure; the temporary file is removed then.
void atomic_write(const fs::path& target, std::string_view data, std::string_view suffix = ".tmp",
                  int mode = 0644);

// The folder that holds the running program.
fs::path program_dir();

// Local time formatted by strftime.
std::string local_time_text(const char* format);

// The error text of a failed file operation, as the console shows it.
std::string error_text(const std::exception& e);
// Only the reason ("No space left on device"), as UTF-8 text (for devices).
std::string error_reason(const std::exception& e);

// Removes the files of a folder whose names begin with prefix and end with suffix (left-overs of
// writes that never finished). Errors are ignored.
void remove_leftovers(const fs::path& folder, std::string_view prefix, std::string_view suffix);

// Whether a file name is one Windows keeps for a device (CON, PRN, AUX, NUL, COM1…, LPT1…),
// whatever follows the first dot and in any letter case: such a file would be the device.
bool windows_device_name(std::string_view name);

}  // namespace zal
