/*
 * Builds folder paths purely as text, without asking whether they exist. The proposed and the
 * typed install folder both go through joinPath, so both end in dirName by the same rules.
 */
#include "paths.hpp"

namespace installer {

namespace {

bool isSeparator(char c, char separator) {
    return c == separator || (separator == '\\' && c == '/');
}

// Length of a leading root that keeps its separator: "/", "C:\", "\\".
size_t rootLength(std::string_view folder, char separator) {
    if (separator == '\\' && folder.size() >= 3 && folder[1] == ':' &&
        isSeparator(folder[2], separator))
        return 3;
    // Counts all leading separators, so the two that open a network path stay together.
    size_t n = 0;
    while (n < folder.size() && isSeparator(folder[n], separator)) ++n;
    return n;
}

}  // namespace

std::string joinPath(std::string_view folder, std::string_view name, char separator) {
    if (folder.empty()) return std::string(name);
    size_t keep = folder.size();
    // Trimming stops at the root: "D:\Games\\" loses both trailing separators, but "C:\" keeps its
    // one.
    size_t root = rootLength(folder, separator);
    while (keep > root && isSeparator(folder[keep - 1], separator)) --keep;
    std::string out(folder.substr(0, keep));
    // A kept root already ends in a separator, so "/" and "x" give "/x", not "//x".
    if (!out.empty() && !isSeparator(out.back(), separator)) out += separator;
    out += name;
    return out;
}

std::string defaultInstallFolder(const Platform& os, const Settings& settings) {
    auto home = os.homeFolder();
    std::string base = home && !home->empty() ? *home : os.rootFolder();
    return joinPath(base, settings.dirName, os.separator());
}

std::string typedInstallFolder(std::string_view typed, const Platform& os,
                               const Settings& settings) {
    return joinPath(typed, settings.dirName, os.separator());
}

}  // namespace installer
