#include "program_files.hpp"

#include <optional>
#include <vector>

#include "earlier_server.hpp"
#include "paths.hpp"
#include "uninstaller.hpp"

namespace installer {

namespace {

struct Blocked {
    std::string file;
    FileCheck check;
};

std::optional<Blocked> firstBlocked(Platform& os, const std::vector<std::string>& files) {
    for (const auto& file : files) {
        FileCheck check = os.checkReplace(file);
        if (check.state != FileCheck::replaceable) return Blocked{file, check};
    }
    return std::nullopt;
}

// A program that was just asked to stop lets go of its files a moment after it ends, so a lock
// is looked at again for up to 2 s before the user is troubled with it.
std::optional<Blocked> blockedAfterGrace(Platform& os, const std::vector<std::string>& files) {
    auto blocked = firstBlocked(os, files);
    constexpr int step = 200;
    for (int waited = 0; blocked && blocked->check.state == FileCheck::locked && waited < 2000;
         waited += step) {
        os.sleepMs(step);
        blocked = firstBlocked(os, files);
    }
    return blocked;
}

}  // namespace

void programFiles(Console& con, Platform& os, const CarriedTree& tree, const Settings& settings,
                  const std::string& folder) {
    con.line("  1. Файлы программы");
    if (auto err = os.createFolders(folder)) con.stop("  Не удалось создать папку: " + *err);

    std::vector<std::string> files = fileTargets(tree, folder, os.separator());
    files.push_back(joinPath(folder, "udalit.bat", os.separator()));
    for (;;) {
        stopEarlierServer(os, settings, folder);
        auto blocked = blockedAfterGrace(os, files);
        if (!blocked) break;
        const std::string failure =
            "  Не удалось записать файлы программы: " + blocked->check.error;
        // At the end of input nobody can close the window and answer: retrying would never end.
        if (blocked->check.state == FileCheck::refused || con.ended()) con.stop(failure);
        con.line("     Файл занят другой программой:", blocked->file);
        con.line("     Закройте окно «Сервер зала» (и программу, в которой открыт этот файл),");
        con.line("     затем нажмите Enter. Файлы программы пока не тронуты.");
        std::string answer = con.ask("     Enter — попробовать снова, 0 — отмена: ");
        if (answer == "0") con.stop("  Установка отменена.");
        if (con.ended()) con.stop(failure);
    }

    if (auto err = writeFiles(os, tree, folder))
        con.stop("  Не удалось записать файлы программы: " + *err);
    (void)os.createFolders(joinPath(folder, "arhiv", os.separator()));
    writeUninstall(os, settings, folder);
    con.line("     Файлы записаны:", folder);
    con.line();
}

}  // namespace installer
