/*
 * Parses a packed byte string into a sorted map from path to entry, then writes the part under
 * appRoot into an install folder. Unpacking stops at the first malformed record and returns an
 * empty tree that carries a damage message, which writeFiles checks before touching the disk. Both
 * fileTargets and writeFiles take their steps from the same recursive walk, so the list of targets
 * and the order of writing agree. File contents are passed along as views from the map to the
 * platform's write call, so the tree and the bytes behind it must outlive that work.
 */
#include "carried_tree.hpp"

#include <algorithm>
#include <cstdint>

#include "paths.hpp"
#include "replace_file.hpp"

namespace installer {

namespace {

// A pack has to begin with these eight bytes, so the first record is read from position 8.
constexpr std::string_view magic = "KVTREE1\n";

// Reads a little-endian number and moves pos past it; on too few bytes pos stays put and nothing
// is returned. The bytes 2C 01 00 00 give 0x2C + 0x01 * 256 = 300. The caller must keep pos within
// packed, or the subtraction would wrap around.
std::optional<uint64_t> readNumber(std::string_view packed, size_t& pos, size_t bytes) {
    if (packed.size() - pos < bytes) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = 0; i < bytes; ++i)
        v |= uint64_t(static_cast<unsigned char>(packed[pos + i])) << (8 * i);
    pos += bytes;
    return v;
}

// The part before the last slash, or an empty string for a top-level name, which is what ends the
// loop in addParents.
std::string parentOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

CarriedTree CarriedTree::unpack(std::string_view packed) {
    CarriedTree tree;
    // Replaces the half-filled tree with one that has the message and no entries, so records read
    // before the damage can't be used.
    auto damaged = [&tree] {
        CarriedTree broken;
        broken.damage_ = "встроенный архив программы повреждён";
        tree = std::move(broken);
        return std::move(tree);
    };
    if (!packed.starts_with(magic)) return damaged();
    size_t pos = magic.size();
    // One record per turn: a kind byte, a 4-byte path length, the path, and for a file an 8-byte
    // size and the contents. A file "a.txt" holding "abc" takes 1 + 4 + 5 + 8 + 3 = 21 bytes.
    while (pos < packed.size()) {
        char kind = packed[pos++];
        auto pathLen = readNumber(packed, pos, 4);
        // The length is compared with what remains instead of being added to pos, since a huge
        // stored number could overflow the sum and pass the check.
        if (!pathLen || packed.size() - pos < *pathLen) return damaged();
        std::string path(packed.substr(pos, *pathLen));
        pos += *pathLen;
        // Paths are later joined to the install folder, so an absolute one or one with ".." is
        // treated as damage. The test looks for two dots anywhere, so a name such as "a..b" is
        // refused as well.
        if (path.empty() || path.front() == '/' || path.find("..") != std::string::npos)
            return damaged();
        if (kind == 'D') {
            tree.addParents(path);
            tree.entries_[path] = Entry{true, {}};
        } else if (kind == 'F') {
            auto size = readNumber(packed, pos, 8);
            if (!size || packed.size() - pos < *size) return damaged();
            tree.addParents(path);
            // The contents aren't copied: the entry views the caller's packed bytes, which must
            // stay alive as long as the tree. If a path occurs twice, the later record wins.
            tree.entries_[path] = Entry{false, packed.substr(pos, *size)};
            pos += *size;
        } else {
            return damaged();
        }
    }
    return tree;
}

void CarriedTree::addParents(const std::string& path) {
    // For "a/b/c.txt" this enters "a/b", then "a", and stops at the empty parent. A parent that
    // was stored as a file becomes a folder.
    for (std::string p = parentOf(path); !p.empty(); p = parentOf(p)) entries_[p] = Entry{true, {}};
}

void CarriedTree::addFile(const std::string& path, std::string bytes) {
    // The string goes into the list before the view is taken, so the view refers to its final
    // place. List nodes don't move when more files are added or the tree itself is moved.
    owned_.push_back(std::move(bytes));
    addParents(path);
    entries_[path] = Entry{false, owned_.back()};
}

void CarriedTree::addFolder(const std::string& path) {
    addParents(path);
    entries_[path] = Entry{true, {}};
}

std::optional<std::string_view> CarriedTree::read(const std::string& path) const {
    auto it = entries_.find(path);
    // A folder gives nothing, while an empty file gives an empty view, so callers can tell the two
    // apart.
    if (it == entries_.end() || it->second.folder) return std::nullopt;
    return it->second.bytes;
}

std::optional<CarriedTree::Entry> CarriedTree::entry(const std::string& path) const {
    auto it = entries_.find(path);
    if (it == entries_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> CarriedTree::children(const std::string& folder) const {
    std::vector<std::string> names;
    std::string prefix = folder + "/";
    // Paths sharing a prefix are neighbours in the map, so the scan starts at the first one and
    // ends at the first mismatch. The slash in the prefix keeps "app-old/x" out of the children of
    // "app".
    for (auto it = entries_.lower_bound(prefix);
         it != entries_.end() && it->first.starts_with(prefix); ++it) {
        std::string_view rest = std::string_view(it->first).substr(prefix.size());
        // Deeper paths share the prefix too; for "app", the path "app/a/b.txt" leaves "a/b.txt"
        // and is skipped, while "app/a" leaves "a".
        if (rest.find('/') == std::string_view::npos) names.emplace_back(rest);
    }
    // std::map orders by std::string comparison, which is byte order of the whole path; the
    // names of one folder are compared on their own here.
    std::sort(names.begin(), names.end());
    return names;
}

namespace {

// The install folder joined with a '/'-separated relative path, in the platform's separators.
std::string targetOf(const std::string& installFolder, const std::string& relative,
                     char separator) {
    // Joins one part at a time, so "a/b.txt" becomes the install folder joined with "a" and then
    // with "b.txt", and no '/' from the pack is carried over.
    std::string target = installFolder;
    size_t start = 0;
    while (start < relative.size()) {
        size_t slash = relative.find('/', start);
        if (slash == std::string::npos) slash = relative.size();
        target = joinPath(target, relative.substr(start, slash - start), separator);
        start = slash + 1;
    }
    return target;
}

// One action of the walk. The bytes still view the tree's storage, so steps mustn't outlive the
// tree.
struct Step {
    bool folder;
    std::string target;
    std::string_view bytes;
};

// The walk: depth-first, each folder's entries in byte order, the root itself skipped.
Error plan(const CarriedTree& tree, const std::string& treePath, const std::string& relative,
           const std::string& installFolder, char separator, std::vector<Step>& steps) {
    auto entry = tree.entry(treePath);
    if (!entry) return "в архиве программы нет " + treePath;
    // The root has an empty relative path and gets no step. A folder's own step is added before
    // those of its children, so it exists by the time they are written.
    if (!relative.empty())
        steps.push_back(
            {entry->folder, targetOf(installFolder, relative, separator), entry->bytes});
    if (entry->folder) {
        for (const auto& name : tree.children(treePath)) {
            std::string childRelative = relative.empty() ? name : relative + "/" + name;
            if (auto err = plan(tree, treePath + "/" + name, childRelative, installFolder,
                                separator, steps))
                return err;
        }
    }
    return std::nullopt;
}

}  // namespace

std::vector<std::string> fileTargets(const CarriedTree& tree, const std::string& installFolder,
                                     char separator) {
    std::vector<Step> steps;
    (void)plan(tree, std::string(appRoot), "", installFolder, separator, steps);
    std::vector<std::string> files;
    for (const auto& step : steps)
        if (!step.folder) files.push_back(step.target);
    return files;
}

Error writeFiles(Platform& os, const CarriedTree& tree, const std::string& installFolder) {
    if (tree.damage()) return tree.damage();
    std::vector<Step> steps;
    if (auto err = plan(tree, std::string(appRoot), "", installFolder, os.separator(), steps))
        return err;

    // Every new file is first written whole beside its target; a failure here leaves the
    // installed files as they were.
    std::vector<std::pair<std::string, std::string>> written;  // temporary, target
    // Removes the temporary files from the given index on; those before it have already been moved
    // to their targets.
    auto discard = [&os, &written](size_t from) {
        for (size_t i = from; i < written.size(); ++i) os.removeFile(written[i].first);
    };
    for (const auto& step : steps) {
        Error err;
        if (step.folder) {
            err = os.createFolders(step.target);
        } else {
            // The parent is created here as well because the root has no step of its own: for a
            // file directly in the install folder, this is what creates that folder.
            auto slash = step.target.find_last_of(std::string(1, os.separator()) + "/");
            if (slash != std::string::npos) err = os.createFolders(step.target.substr(0, slash));
            if (!err) {
                std::string temporary = temporaryPath(os, step.target);
                err = os.writeFile(temporary, step.bytes);
                // A failed write may leave part of a file behind. It isn't in the written list
                // yet, so discard wouldn't reach it and it is removed here.
                if (err)
                    os.removeFile(temporary);
                else
                    written.emplace_back(temporary, step.target);
            }
        }
        if (err) {
            discard(0);
            return err;
        }
    }
    // Then each is moved over its target in one step.
    for (size_t i = 0; i < written.size(); ++i) {
        if (auto err = os.renameOver(written[i].first, written[i].second)) {
            // Targets replaced before index i keep their new contents; the temporary file that
            // failed to move and all later ones are deleted.
            discard(i);
            return err;
        }
    }
    return std::nullopt;
}

}  // namespace installer
