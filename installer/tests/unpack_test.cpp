// Unpacking the carried tree into a real folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>

#include "carried_tree.hpp"
#include "fake_platform.hpp"

namespace installer::testing {
namespace {

// The names of the judo build, with small contents.
CarriedTree application(const std::string& version) {
    CarriedTree tree;
    for (const char* name : {"LICENZIYA.txt", "README.txt", "index.html", "obnovit-programmu.bat",
                             "obnovit-programmu.ps1", "perezapusk.bat", "perezapusk.ps1",
                             "razreshit-v-brandmauere.bat", "server-zala.exe", "start.bat",
                             "start.command", "znachok-zapusk.ico"})
        tree.addFile(std::string("assets/app/") + name, std::string(name) + " " + version);
    return tree;
}

std::vector<std::string> writtenNames(const FakePlatform& os, const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : os.events)
        if (e.starts_with("write " + dir + "/")) names.push_back(e.substr(7 + dir.size()));
    return names;
}

TEST(Unpack, OverAnEarlierInstallationKeepsTheData) {
    ScratchFolder dir;
    FakePlatform os;
    ASSERT_FALSE(writeFiles(os, application("old"), dir.path()));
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

TEST(Unpack, ReadOnlyPageStopsTheWalkAfterTheFilesBeforeIt) {
    ScratchFolder dir;
    FakePlatform os;
    putFile(dir / "index.html", "old page");
    ::chmod((dir / "index.html").c_str(), 0444);

    Error err = writeFiles(os, application("new"), dir.path());
    ASSERT_TRUE(err);
    EXPECT_TRUE(err->starts_with(dir / "index.html: ")) << *err;
    // Byte order: upper-case names first, then index.html, where the walk ends.
    EXPECT_EQ(writtenNames(os, dir.path()),
              (std::vector<std::string>{"LICENZIYA.txt", "README.txt", "index.html"}));
    EXPECT_EQ(readFile(dir / "README.txt"), "README.txt new");
    EXPECT_EQ(readFile(dir / "index.html"), "old page");
    EXPECT_FALSE(os.exists(dir / "start.bat"));
}

TEST(Unpack, NestedFoldersDepthFirstInNameOrder) {
    CarriedTree tree;
    tree.addFile("assets/app/a.txt", "1");
    tree.addFile("assets/app/a/b.txt", "2");
    tree.addFolder("assets/app/a/empty");
    tree.addFile("assets/app/Z.txt", "3");
    tree.addFile("assets/other.bin", "never unpacked");
    ScratchFolder dir;
    FakePlatform os;
    ASSERT_FALSE(writeFiles(os, tree, dir.path()));
    // Folder "a" is visited (with all inside it) before the file "a.txt".
    EXPECT_EQ(writtenNames(os, dir.path()),
              (std::vector<std::string>{"Z.txt", "a/b.txt", "a.txt"}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "a/empty"));
    EXPECT_FALSE(os.exists(dir / "other.bin"));
}

std::string packed(const std::vector<std::tuple<char, std::string, std::string>>& entries) {
    std::string out = "KVTREE1\n";
    auto number = [&out](uint64_t v, int bytes) {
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
    std::string pack = packed({{'F', "assets/app/README.txt", "manual"},
                               {'D', "assets/app/docs", ""},
                               {'F', "assets/app/docs/x.txt", std::string("\0\r\n", 3)}});
    auto tree = CarriedTree::unpack(pack);
    ASSERT_FALSE(tree.damage());
    EXPECT_EQ(tree.read("assets/app/README.txt"), "manual");
    EXPECT_EQ(tree.read("assets/app/docs/x.txt"), std::string("\0\r\n", 3));
    EXPECT_EQ(tree.children("assets/app"), (std::vector<std::string>{"README.txt", "docs"}));

    for (const std::string& bad : {pack.substr(0, pack.size() - 1), std::string("KVTREE0\n"),
                                   packed({{'F', "assets/app/../x", "escape"}})}) {
        auto damaged = CarriedTree::unpack(bad);
        ScratchFolder dir;
        FakePlatform os;
        EXPECT_EQ(writeFiles(os, damaged, dir.path()), "встроенный архив программы повреждён");
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

}  // namespace
}  // namespace installer::testing
