/*
 * Chains write, rename and cleanup through one error value: the rename runs only after a
 * successful write, and a failure of either removes the temporary file.
 */
#include "replace_file.hpp"

namespace installer {

std::string temporaryPath(const Platform& os, const std::string& target) {
    return target + ".kvarelt-" + std::to_string(os.processId()) + ".tmp";
}

Error replaceFile(Platform& os, const std::string& target, std::string_view bytes) {
    std::string temporary = temporaryPath(os, target);
    Error err = os.writeFile(temporary, bytes);
    if (!err) err = os.renameOver(temporary, target);
    if (err) os.removeFile(temporary);
    return err;
}

}  // namespace installer
