/*
 * Leads the user through the installation in one pass: choosing the folder, writing the program
 * files, then shortcuts, firewall, closing text and an offer to start the program. The folder
 * chosen first is handed to the later stages. A failure in the shortcut or firewall stage is shown
 * and passed over, while a Stopped exception ends the run with the exit code it carries.
 */
#include "flow.hpp"

#include <string>

#include "paths.hpp"
#include "powershell.hpp"
#include "program_files.hpp"

namespace installer {

namespace {

const std::string rule(62, '=');

// A script in the working folder, named without the folder (".\start.bat").
std::string localScript(const Platform& os, const std::string& name) {
    // Resolves against Command::workdir, so the caller must set that to the folder holding the
    // script.
    return std::string(".") + os.separator() + name;
}

// Repeats the question until it has a folder. The path is not checked here, neither the proposed
// one nor a typed one.
std::string chooseFolder(Console& con, const Platform& os, const Settings& settings) {
    std::string choice = defaultInstallFolder(os, settings);
    con.line("  Программа будет установлена в папку:");
    con.line("    " + choice);
    con.line("  Там же хранятся данные соревнований.");
    con.line();
    for (;;) {
        std::string answer =
            con.ask("  1 — установить сюда (Enter), 2 — выбрать другую папку, 0 — отмена: ");
        if (answer.empty()) answer = "1";
        // Longer answers (a Cyrillic letter is two bytes) are not recognised: ask again.
        if (answer.size() != 1) continue;
        if (answer == "0") con.stop("  Установка отменена.");
        if (answer == "1") return choice;
        if (answer == "2") {
            std::string typed = con.ask("  Введите путь к папке (например D:\\Sorevnovaniya): ");
            // An empty path goes back to the menu, since joinPath would turn it into the bare
            // dirName, a path relative to the working folder.
            if (typed.empty()) continue;
            return typedInstallFolder(typed, os, settings);
        }
    }
}

// A failure here does not end the installation: the user is told to use start.bat instead, and the
// next stage follows.
void shortcutStage(Console& con, Platform& os, const Settings& settings,
                   const std::string& folder) {
    con.line("  2. Ярлыки");
    // Sends the heading out before the work starts, so it does not sit in the buffer meanwhile.
    con.flush();
    if (auto err = shortcuts(os, settings, folder)) {
        con.line("     Создать не удалось:", *err);
        con.line("     Программа запускается файлом start.bat из папки", folder);
    } else {
        con.line("     Готово: на рабочем столе и в меню «Пуск»");
    }
    con.line();
}

void firewallStage(Console& con, Platform& os, const Settings& settings,
                   const std::string& folder) {
    con.line("  3. Брандмауэр Windows");
    con.line("     Чтобы телефоны и планшеты подключались к серверу зала по Wi-Fi,");
    con.line("     нужно открыть порты " + settings.port + " и " + settings.tlsPort +
             ". Windows попросит права администратора.");
    if (yes(con.ask("     Разрешить сейчас? (Enter — да, н — нет): "))) {
        // The script writes to the same output as the installer, so the text so far must go out
        // first to stay above the script's own.
        con.flush();
        // Named relative to the working folder: cmd expands %…% and takes & and ^ as its own
        // wherever they stand on its command line, so the folder's name never goes there.
        if (auto err = os.run(
                Command{"cmd", {"/c", localScript(os, "razreshit-v-brandmauere.bat")}, folder})) {
            // Reached when cmd could not be started and also when the script ended with a non-zero
            // code. The installation goes on either way.
            con.line("     Не получилось:", *err);
            con.line("     Позже запустите razreshit-v-brandmauere.bat из папки программы.");
        }
    } else {
        con.line(
            "     Пропущено. Позже можно запустить razreshit-v-brandmauere.bat из папки "
            "программы.");
    }
    con.line();
}

void closingText(Console& con, const Settings& settings) {
    con.line("  " + rule);
    con.line("  Установка завершена.");
    con.line();
    con.line("  На рабочем столе появился ярлык «" + settings.title() + "»:");
    con.line("  один запуск — и программа откроется в браузере вместе с сетью зала.");
    con.line("  Рядом ещё четыре: «обновить программу» — скачать свежую версию с сайта,");
    con.line("  «перезапустить сеть» на случай, если сервер зала зависнет, «папка программы");
    con.line("  и данных» и «инструкция» — как подключить пульты и табло.");
    con.line();
}

}  // namespace

int runInstaller(Console& con, Platform& os, const CarriedTree& tree, const Settings& settings) {
    try {
        // Must come before the first line, because the dialogue is UTF-8 text with Cyrillic
        // letters.
        os.utf8Console();
        con.line();
        con.line("  " + settings.title());
        con.line("  " + rule);
        con.line("  Сборка программы от " + settings.buildDate);
        con.line();
        con.line("  Будут установлены:");
        con.line("    1. Программа и сеть зала (сервер для пультов, табло и видеозаписи по Wi-Fi)");
        con.line("    2. Ярлыки на рабочем столе и в меню «Пуск»");
        con.line("    3. Разрешение в брандмауэре Windows — по вашему согласию");
        con.line();

        const std::string folder = chooseFolder(con, os, settings);
        con.line();
        // Goes before the other stages: the firewall stage runs a script out of this folder, and
        // the shortcut stage points the user to start.bat there.
        programFiles(con, os, tree, settings, folder);
        shortcutStage(con, os, settings, folder);
        firewallStage(con, os, settings, folder);
        closingText(con, settings);

        if (yes(con.ask("  Запустить программу сейчас? (Enter — да, н — нет): "))) {
            con.flush();
            // os.start does not wait and reports no failure, so the installer returns 0 at once,
            // without the pause used when the user declines.
            os.start(Command{"cmd", {"/c", "start", "", localScript(os, "start.bat")}, folder});
            return 0;
        }
        con.pause();
        return 0;
    } catch (const Stopped& stopped) {
        // Only Stopped is turned into an exit code; other exceptions pass through to the caller.
        return stopped.exitCode;
    }
}

}  // namespace installer
