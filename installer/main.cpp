// Kvarelt installer: unpacks the carried hall application into a folder of the user's choice.
#include "carried_tree.hpp"
#include "console.hpp"
#include "flow.hpp"
#include "platform.hpp"
#include "settings.hpp"

// The packed application tree, embedded by embedded_tree.cpp.
extern "C" const char kvarelt_tree_begin[];
extern "C" const char kvarelt_tree_end[];

int main() {
    auto os = installer::systemPlatform();
    installer::Console con(installer::standardInput(), installer::standardOutput());
    auto tree = installer::CarriedTree::unpack(std::string_view(
        kvarelt_tree_begin, static_cast<size_t>(kvarelt_tree_end - kvarelt_tree_begin)));
    return installer::runInstaller(con, *os, tree, installer::buildSettings());
}
