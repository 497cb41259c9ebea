#pragma once
// Replacing a file so that it is never seen half-written: the new bytes go to a temporary file
// beside the target, which is then moved over it in one step.
#include <string>
#include <string_view>

#include "platform.hpp"

namespace installer {

// The temporary name for a new version of target, in the same folder, unique to this process.
std::string temporaryPath(const Platform& os, const std::string& target);

// Writes bytes as the new content of target; on failure target is as it was and no temporary
// file stays behind.
Error replaceFile(Platform& os, const std::string& target, std::string_view bytes);

}  // namespace installer
