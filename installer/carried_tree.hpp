#pragma once
// The application tree carried inside the installer and its unpacking into the install folder.
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform.hpp"

namespace installer {

// A read-only tree of folders and files, with paths such as "assets/app/README.txt".
class CarriedTree {
  public:
    struct Entry {
        bool folder = false;
        std::string_view bytes;  // files only; points into the tree's storage
    };

    CarriedTree() = default;
    CarriedTree(CarriedTree&&) = default;
    CarriedTree& operator=(CarriedTree&&) = default;
    // Entries point into the tree's own storage, so a copy would point into the original.
    CarriedTree(const CarriedTree&) = delete;
    CarriedTree& operator=(const CarriedTree&) = delete;

    // Reads the packed form that the build embeds (see scripts/windows/pack-tree.mjs). A damaged
    // pack gives a tree whose reading fails with that message.
    static CarriedTree unpack(std::string_view packed);

    // A tree built in memory; parents of every path are folders of the tree.
    void addFile(const std::string& path, std::string bytes);
    void addFolder(const std::string& path);

    // All bytes of one file, or nothing when the path is not a file of the tree.
    std::optional<std::string_view> read(const std::string& path) const;
    const Error& damage() const { return damage_; }

    // Names directly inside a folder, in byte order.
    std::vector<std::string> children(const std::string& folder) const;
    std::optional<Entry> entry(const std::string& path) const;

  private:
    void addParents(const std::string& path);
    std::map<std::string, Entry> entries_;
    std::list<std::string> owned_;  // backing for files added in memory (stable addresses)
    Error damage_;
};

// The root of what is unpacked.
inline constexpr std::string_view appRoot = "assets/app";

// The install-folder path of every file that writeFiles writes, in the order it writes them.
std::vector<std::string> fileTargets(const CarriedTree& tree, const std::string& installFolder,
                                     char separator);

// Writes every entry under assets/app into the install folder, depth-first, each folder's entries
// in byte order of their names. Every file is first written whole under a temporary name beside
// its target, and only then are they moved over the targets one by one: a failure while writing
// leaves every installed file as it was, and no file is ever left cut off.
Error writeFiles(Platform& os, const CarriedTree& tree, const std::string& installFolder);

}  // namespace installer
