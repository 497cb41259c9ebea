// Unpacking the carried tree into a real folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "carried_tree.hpp"
#include "fake_platform.hpp"

namespace installer::testing {
namespace {

// The names of the judo build, with small contents.
CarriedTree application(const std::string& version) {
    // Each file holds its own name and the version, such as "start.bat old", so a test can tell
    // from the contents which installation a file came from.
    CarriedTree tree;
    for (const char* name : {"LICENZIYA.txt", "README.txt", "index.html", "obnovit-programmu.bat",
                             "obnovit-programmu.ps1", "perezapusk.bat", "perezapusk.ps1",
                             "razreshit-v-brandmauere.bat", "server-zala.exe", "start.bat",
                             "start.command", "znachok-zapusk.ico"})
        tree.addFile(std::string("assets/app/") + name, std::string(name) + " " + version);
    return tree;
}

// The files put in place, in order, relative to the folder.
std::vector<std::string> replacedNames(const FakePlatform& os, const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : os.events)
        if (e.starts_with("replace " + dir + "/")) names.push_back(e.substr(9 + dir.size()));
    return names;
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Unpack, OverAnEarlierInstallationKeepsTheData) {
    ScratchFolder dir;
    FakePlatform os;
    ASSERT_FALSE(writeFiles(os, application("old"), dir.path()));
    // These three files are not part of the carried tree; they stand for data that appeared
    // between two installations and must survive the second.
    putFile(dir / "turnir-data.json", "{\"meta\":{}}");
    putFile(dir / "arhiv/sorevnovaniya/2026-03-01.json", "history");
    putFile(dir / "arhiv/video/t1.webm", "video");

    ASSERT_FALSE(writeFiles(os, application("new"), dir.path()));
    EXPECT_EQ(readFile(dir / "turnir-data.json"), "{\"meta\":{}}");
    EXPECT_EQ(readFile(dir / "arhiv/sorevnovaniya/2026-03-01.json"), "history");
    EXPECT_EQ(readFile(dir / "arhiv/video/t1.webm"), "video");
    EXPECT_EQ(readFile(dir / "server-zala.exe"), "server-zala.exe new");
    EXPECT_EQ(readFile(dir / "index.html"), "index.html new");
    EXPECT_EQ(readFile(dir / "start.bat"), "start.bat new");
}

TEST(Unpack, AFailedWriteLeavesEveryFileOldAndNoTemporaryFile) {
    ScratchFolder dir;
    FakePlatform os;
    ASSERT_FALSE(writeFiles(os, application("old"), dir.path()));
    const auto before = namesIn(dir.path());
    // The temporary file of start.bat cannot be written: a folder stands in its place.
    const std::string blocker = dir / "start.bat.kvarelt-4242.tmp";
    std::filesystem::create_directory(blocker);

    Error err = writeFiles(os, application("new"), dir.path());
    ASSERT_TRUE(err);
    EXPECT_TRUE(err->starts_with(blocker + ": ")) << *err;
    // The blocker goes first, so any difference in the listing can only come from writeFiles
    // itself.
    std::filesystem::remove(blocker);
    EXPECT_EQ(namesIn(dir.path()), before);
    // Files sorted before start.bat, such as README.txt, must be old too, which holds only if
    // every temporary file is written before the first replacement.
    for (const auto& name : before) EXPECT_EQ(readFile(dir / name), name + " old");
}

TEST(Unpack, AFailedReplaceLeavesEachFileWholeOldOrNew) {
    ScratchFolder dir;
    FakePlatform os;
    ASSERT_FALSE(writeFiles(os, application("old"), dir.path()));
    // start.bat cannot be replaced: a folder with content stands in its place.
    std::filesystem::remove(dir / "start.bat");
    // putFile creates start.bat as a folder, being the parent of the file named here.
    putFile(dir / "start.bat/inside", "x");

    // `os` has recorded the first installation as well, so only the last replacement is checked
    // below. The fake notes a replacement before trying it, which makes the failed one the last
    // entry.
    Error err = writeFiles(os, application("new"), dir.path());
    ASSERT_TRUE(err);
    // The folder's `/` operator merely joins strings, so the colon and space belong to the
    // expected prefix.
    EXPECT_TRUE(err->starts_with(dir / "start.bat: ")) << *err;
    // Byte order: upper-case names first; the walk put everything before start.bat in place.
    EXPECT_EQ(replacedNames(os, dir.path()).back(), "start.bat");
    // "server-zala.exe" sorts before "start.bat" and was already replaced; "start.command" sorts
    // after it and was never reached.
    EXPECT_EQ(readFile(dir / "server-zala.exe"), "server-zala.exe new");
    EXPECT_EQ(readFile(dir / "start.command"), "start.command old");
    EXPECT_EQ(readFile(dir / "znachok-zapusk.ico"), "znachok-zapusk.ico old");
    for (const auto& name : namesIn(dir.path())) EXPECT_FALSE(name.ends_with(".tmp")) << name;
}

TEST(Unpack, NestedFoldersDepthFirstInNameOrder) {
    CarriedTree tree;
    // Sorting whole paths would put "a.txt" before "a/b.txt", since '.' precedes '/'. The expected
    // order comes from sorting the names within each folder, where "a" precedes "a.txt".
    tree.addFile("assets/app/a.txt", "1");
    tree.addFile("assets/app/a/b.txt", "2");
    tree.addFolder("assets/app/a/empty");
    tree.addFile("assets/app/Z.txt", "3");
    tree.addFile("assets/other.bin", "never unpacked");
    ScratchFolder dir;
    FakePlatform os;
    ASSERT_FALSE(writeFiles(os, tree, dir.path()));
    // Folder "a" is visited (with all inside it) before the file "a.txt".
    EXPECT_EQ(replacedNames(os, dir.path()),
              (std::vector<std::string>{"Z.txt", "a/b.txt", "a.txt"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/empty"));
    EXPECT_FALSE(os.exists(dir / "other.bin"));
}

// Builds a pack: an 8-byte header, then for each entry a kind byte, the path length in 4 bytes and
// the path; a file adds its size in 8 bytes and its contents. For a folder the third value is
// ignored.
std::string packed(const std::vector<std::tuple<char, std::string, std::string>>& entries) {
    std::string out = "KVTREE1\n";
    auto number = [&out](uint64_t v, int bytes) {
        // Lowest byte first: 258 in 4 bytes becomes 02 01 00 00.
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    for (const auto& [kind, path, bytes] : entries) {
        out += kind;
        number(path.size(), 4);
        out += path;
        if (kind == 'F') {
            number(bytes.size(), 8);
            out += bytes;
        }
    }
    return out;
}

TEST(Unpack, PackedTreeAndDamage) {
    // The explicit length 3 is needed because the contents begin with a zero byte, where a plain
    // literal would end.
    std::string pack = packed({{'F', "assets/app/README.txt", "manual"},
                               {'D', "assets/app/docs", ""},
                               {'F', "assets/app/docs/x.txt", std::string("\0\r\n", 3)}});
    auto tree = CarriedTree::unpack(pack);
    ASSERT_FALSE(tree.damage());
    EXPECT_EQ(tree.read("assets/app/README.txt"), "manual");
    EXPECT_EQ(tree.read("assets/app/docs/x.txt"), std::string("\0\r\n", 3));
    // Only direct children are listed, in byte order, so the upper-case "README.txt" precedes
    // "docs".
    EXPECT_EQ(tree.children("assets/app"), (std::vector<std::string>{"README.txt", "docs"}));

    // Three kinds of damage: the last file is one byte shorter than its stated size, the header is
    // wrong, and a path holds "..", which would lead out of the folder.
    for (const std::string& bad : {pack.substr(0, pack.size() - 1), std::string("KVTREE0\n"),
                                   packed({{'F', "assets/app/../x", "escape"}})}) {
        auto damaged = CarriedTree::unpack(bad);
        ScratchFolder dir;
        FakePlatform os;
        // Damage found while unpacking surfaces here as the error, and the folder must stay empty.
        EXPECT_EQ(writeFiles(os, damaged, dir.path()), "встроенный архив программы повреждён");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

}  // namespace
}  // namespace installer::testing
