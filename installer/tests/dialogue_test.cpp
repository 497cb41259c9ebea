// The dialogue driven through piped input, as a user or a script would answer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include <sys/stat.h>

#include "fake_platform.hpp"
#include "flow.hpp"
#include "uninstaller.hpp"

namespace installer::testing {
namespace {

// Written out here instead of taken from buildSettings, so the expected texts and ports hold
// whatever macros the build defines.
const Settings judo{"дзюдо", "Kvarelt-dzyudo", "8080", "8443", "15.12.2026", "kvarelt.ru"};

// A small program tree. The assets/app/ part is not carried into the install folder: the tests
// look for the files directly in it. "MZ new" differs from the "MZ old" and "old" that tests put
// on disk beforehand, so the content shows whether a file was replaced.
CarriedTree smallApp() {
    CarriedTree tree;
    tree.addFile("assets/app/LICENZIYA.txt", "licence\r\n");
    tree.addFile("assets/app/README.txt", "manual\r\n");
    tree.addFile("assets/app/index.html", "<!doctype html>");
    tree.addFile("assets/app/razreshit-v-brandmauere.bat", "@echo off\r\n");
    tree.addFile("assets/app/server-zala.exe", "MZ new");
    tree.addFile("assets/app/start.bat", "@echo off\r\n");
    return tree;
}

struct Outcome {
    // 0 after a finished installation, 1 after a cancel or a stop in stage 1.
    int code;
    std::string out;
};

// Runs the whole installer against a fake platform whose home and temporary folders are scratch
// folders. A test feeds the answers through run, then checks the printed text, the files on disk
// and the calls recorded in os.runs, os.starts and os.events. The recorded calls pile up when one
// test runs the installer twice.
class Dialogue : public ::testing::Test {
  protected:
    Dialogue() {
        os.home = home.path();
        os.temp = temp.path();
    }

    // Each line of input answers one question in turn. Once the lines are used up, the console is
    // at the end of its input, which several tests rely on.
    Outcome run(const std::string& input, const CarriedTree& tree) {
        std::istringstream in(input);
        std::ostringstream out;
        Console con(in, out);
        int code = runInstaller(con, os, tree, judo);
        return {code, out.str()};
    }
    Outcome run(const std::string& input) { return run(input, smallApp()); }

    // How often a prompt was printed.
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1))
            ++n;
        return n;
    }

    // elsewhere is not given to the platform; it serves as the folder a user types and as the
    // place of another installation.
    ScratchFolder home, temp, elsewhere;
    FakePlatform os;
    // Piped input is not echoed, so in the captured output the next text follows a prompt
    // directly, without the line break a user's Enter would show.
    const std::string folderPrompt =
        "  1 — установить сюда (Enter), 2 — выбрать другую папку, 0 — отмена: ";
};

TEST_F(Dialogue, WholeTranscriptOfAnInstallation) {
    // Makes the shortcut stage fail, so the transcript covers its fallback text. That failure does
    // not stop the installation and the exit code stays 0.
    os.runResults["powershell"] = "не удалось запустить powershell: нет такого файла";
    const std::string dir = home / "Kvarelt-dzyudo";
    // Enter takes the proposed folder, Enter allows the firewall, н declines the launch and the
    // last Enter answers the closing pause.
    auto [code, out] = run("\n\nн\n\n");
    EXPECT_EQ(code, 0);
    // Round brackets are needed: with braces the string would be the two characters > and =, since
    // 62 is the code of >.
    const std::string rule(62, '=');
    EXPECT_EQ(
        out,
        "\n"
        "  Кварелт соревнований по дзюдо\n"
        "  " +
            rule +
            "\n"
            "  Сборка программы от 15.12.2026\n"
            "\n"
            "  Будут установлены:\n"
            "    1. Программа и сеть зала (сервер для пультов, табло и видеозаписи по Wi-Fi)\n"
            "    2. Ярлыки на рабочем столе и в меню «Пуск»\n"
            "    3. Разрешение в брандмауэре Windows — по вашему согласию\n"
            "\n"
            "  Программа будет установлена в папку:\n"
            "    " +
            dir +
            "\n"
            "  Там же хранятся данные соревнований.\n"
            "\n" +
            folderPrompt +
            "\n"
            "  1. Файлы программы\n"
            "     Файлы записаны: " +
            dir +
            "\n"
            "\n"
            "  2. Ярлыки\n"
            "     Создать не удалось: не удалось запустить powershell: нет такого файла\n"
            "     Программа запускается файлом start.bat из папки " +
            dir +
            "\n"
            "\n"
            "  3. Брандмауэр Windows\n"
            "     Чтобы телефоны и планшеты подключались к серверу зала по Wi-Fi,\n"
            "     нужно открыть порты 8080 и 8443. Windows попросит права администратора.\n"
            "     Разрешить сейчас? (Enter — да, н — нет): \n"
            "  " +
            rule +
            "\n"
            "  Установка завершена.\n"
            "\n"
            "  На рабочем столе появился ярлык «Кварелт соревнований по дзюдо»:\n"
            "  один запуск — и программа откроется в браузере вместе с сетью зала.\n"
            "  Рядом ещё четыре: «обновить программу» — скачать свежую версию с сайта,\n"
            "  «перезапустить сеть» на случай, если сервер зала зависнет, «папка программы\n"
            "  и данных» и «инструкция» — как подключить пульты и табло.\n"
            "\n"
            "  Запустить программу сейчас? (Enter — да, н — нет): \n"
            "Нажмите Enter, чтобы закрыть окно... ");
    // The console has to be switched to UTF-8 ahead of any other platform call, as the dialogue
    // prints Cyrillic from its first lines.
    EXPECT_EQ(os.events.front(), "utf8Console");
    // The firewall script through cmd /c, in the install folder; no launch after "н".
    ASSERT_EQ(os.runs.size(), 2u);
    EXPECT_EQ(os.runs[1].program, "cmd");
    // The script is named relative to its folder, so cmd never parses the folder's name.
    EXPECT_EQ(os.runs[1].args, (std::vector<std::string>{"/c", "./razreshit-v-brandmauere.bat"}));
    // The relative script name only resolves from the install folder, so the working directory is
    // part of the command.
    EXPECT_EQ(os.runs[1].workdir, dir);
    EXPECT_TRUE(os.starts.empty());
    EXPECT_EQ(readFile(dir + "/server-zala.exe"), "MZ new");
    EXPECT_TRUE(os.exists(dir + "/udalit.bat"));
    EXPECT_TRUE(os.exists(dir + "/arhiv"));
}

TEST_F(Dialogue, FolderQuestionAnswers) {
    struct Case {
        std::string input;   // answers to the folder question (and the path question)
        std::string folder;  // relative to the scratch folders: "home" or the typed one
        int folderPrompts;
    };
    const std::string typed = elsewhere / "Sorevnovaniya";
    // The answers 22, 12, a, 3 and д are all turned down, so with the final 1 the question appears
    // six times. An empty or blank path leads back to the question, which makes two. Spaces around
    // an answer are ignored, and a slash at the end of the typed path does not produce a doubled
    // one.
    const std::vector<Case> cases = {
        {"\n", "home", 1},
        {"1\n", "home", 1},
        {" 2 \n" + typed + "\n", "typed", 1},
        {"22\n12\na\n3\nд\n1\n", "home", 6},
        {"2\n\n1\n", "home", 2},
        {"2\n  \n2\n" + typed + "/\n", "typed", 2},
    };
    for (const auto& c : cases) {
        FakePlatform fresh;
        fresh.home = home.path();
        fresh.temp = temp.path();
        // The cases hold only the folder answers; these three lines decline the firewall and the
        // launch and answer the closing pause.
        std::istringstream in(c.input + "н\nн\n\n");
        std::ostringstream out;
        Console con(in, out);
        ASSERT_EQ(runInstaller(con, fresh, smallApp(), judo), 0) << c.input;
        std::string expected =
            c.folder == "home" ? home / "Kvarelt-dzyudo" : typed + "/Kvarelt-dzyudo";
        // The line break at the end of the searched text makes the path match as a whole and not
        // as the start of a longer one.
        EXPECT_NE(out.str().find("     Файлы записаны: " + expected + "\n"), std::string::npos)
            << c.input;
        EXPECT_EQ(count(out.str(), folderPrompt), c.folderPrompts) << c.input;
        EXPECT_TRUE(fresh.exists(expected + "/index.html")) << c.input;
        // The typed folder itself never receives the files.
        EXPECT_FALSE(fresh.exists(typed + "/index.html")) << c.input;
        // The scratch folders are shared by all cases. Files left here would let a later case pass
        // its exists check without having installed anything.
        std::filesystem::remove_all(expected);
    }
}

// With no input at all, each question gets the answer Enter stands for: the home folder, yes to
// the firewall and yes to the launch. That is why a start is recorded here, unlike in the tests
// that answer н.
TEST_F(Dialogue, ClosedInputTakesEveryDefault) {
    auto [code, out] = run("");
    const std::string dir = home / "Kvarelt-dzyudo";
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(os.exists(dir + "/start.bat"));
    ASSERT_EQ(os.runs.size(), 2u);
    EXPECT_EQ(os.runs[0].program, "powershell");
    EXPECT_EQ(os.runs[1].program, "cmd");
    ASSERT_EQ(os.starts.size(), 1u);
    EXPECT_EQ(os.starts[0].program, "cmd");
    EXPECT_EQ(os.starts[0].args, (std::vector<std::string>{"/c", "start", "", "./start.bat"}));
    EXPECT_EQ(os.starts[0].workdir, dir);
    // The launch ends the installer at once: no pause after it.
    EXPECT_TRUE(out.ends_with("  Запустить программу сейчас? (Enter — да, н — нет): "));
}

TEST_F(Dialogue, CancelWritesNothing) {
    auto [code, out] = run("0\n");
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.ends_with(folderPrompt +
                              "\n  Установка отменена.\n\nНажмите Enter, чтобы закрыть окно... "));
    // Not even the install folder may exist: it is created in stage 1, which comes after the
    // folder question.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    EXPECT_TRUE(os.runs.empty());
    EXPECT_TRUE(os.starts.empty());
}

TEST_F(Dialogue, UnknownHomeProposesTheRootOfDriveC) {
    os.home.reset();
    os.sep = '\\';
    os.root = "C:\\";
    auto [code, out] = run("0\n");
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("  Программа будет установлена в папку:\n    C:\\Kvarelt-dzyudo\n"),
              std::string::npos);
}

TEST_F(Dialogue, FailuresOfStageOneStopWithExitCode1) {
    // The install folder cannot be created: a file stands in its place.
    putFile(home / "Kvarelt-dzyudo", "not a folder");
    auto [code, out] = run("\n");
    EXPECT_EQ(code, 1);
    // The text stops at the colon because the reason after it comes from the system and its
    // wording can differ.
    EXPECT_NE(out.find("\n\n  Не удалось создать папку: " + home / "Kvarelt-dzyudo" + ": "),
              std::string::npos);
    EXPECT_TRUE(out.ends_with("\n\nНажмите Enter, чтобы закрыть окно... "));
    // Stage 1 stops the installer, so neither the shortcut script nor the firewall script is run.
    EXPECT_TRUE(os.runs.empty());
}

TEST_F(Dialogue, UnpackFailureStopsBeforeTheLaterStages) {
    CarriedTree tree;
    tree.addFile("assets/app/index.html", "page");
    const std::string dir = home / "Kvarelt-dzyudo";
    std::filesystem::create_directories(dir + "/index.html");  // a folder where the page goes
    auto [code, out] = run("\n", tree);
    EXPECT_EQ(code, 1);
    // programFiles uses the same wording when the check refuses a file and when the writing itself
    // fails, so this text does not depend on which of the two notices the folder.
    EXPECT_NE(out.find("  1. Файлы программы\n\n  Не удалось записать файлы программы: " + dir +
                       "/index.html: "),
              std::string::npos);
    EXPECT_TRUE(os.runs.empty());
    // The uninstaller is written after the program files, so a stop at the files leaves none
    // behind.
    EXPECT_FALSE(os.exists(dir + "/udalit.bat"));
}

TEST_F(Dialogue, OnlyThisFoldersServerIsAskedToStopBeforeUnpacking) {
    const std::string dir = home / "Kvarelt-dzyudo";
    const std::string ours = dir + "/server-zala.exe";
    const std::string theirs = elsewhere / "Kvarelt-dzyudo/server-zala.exe";
    using Server = FakePlatform::Server;
    struct Case {
        std::string name;
        std::vector<Server> servers;
        std::map<int, std::string> otherAnswers;
        std::vector<std::string> requests;  // in order
    };
    // In a server the first list holds its command-line arguments, the second the ports the system
    // names for it, and the last number is the port it answers on. Of 9764 and 9401 the lower,
    // 9401, is asked; with neither list giving a port it is 8080 from judo. In the last case the
    // reply from 9401 names port 8080, so the ping is not followed by a stop.
    const std::vector<Case> cases = {
        {"ours on the port of its command line",
         {{7, ours, {"9401"}, {}, 9401}},
         {},
         {"request 9401/api/ping", "request 9401/api/stop"}},
        {"ours without a port: the build's port",
         {{7, ours, {"nobrowser"}, {}, 8080}},
         {},
         {"request 8080/api/ping", "request 8080/api/stop"}},
        {"ours with the ports the system names: the lower is the hall port",
         {{7, ours, {}, {9764, 9401}, 9401}},
         {},
         {"request 9401/api/ping", "request 9401/api/stop"}},
        {"another folder's server on the build's port is left alone",
         {{8, theirs, {}, {}, 8080}},
         {},
         {}},
        {"ours and another folder's, both running",
         {{8, theirs, {}, {}, 8080}, {7, ours, {"9401"}, {}, 9401}},
         {},
         {"request 9401/api/ping", "request 9401/api/stop"}},
        {"something else answers on the port of ours: not a hall server of that port",
         {{7, ours, {"9401", "nobrowser"}, {}, 0}},
         {{9401, R"({"ok": true, "port": 8080})"}},
         {"request 9401/api/ping"}},
    };
    for (const auto& c : cases) {
        FakePlatform fresh;
        fresh.home = home.path();
        fresh.temp = temp.path();
        // The old program file must exist, otherwise no running server is looked for at all.
        // Writing it for each case also undoes the "MZ new" of the case before.
        putFile(ours, "MZ old");
        fresh.servers = c.servers;
        fresh.otherAnswers = c.otherAnswers;
        std::istringstream in("\nн\nн\n\n");
        std::ostringstream out;
        Console con(in, out);
        ASSERT_EQ(runInstaller(con, fresh, smallApp(), judo), 0) << c.name;
        std::vector<std::string> requests;
        for (const auto& e : fresh.events)
            if (e.starts_with("request ")) requests.push_back(e);
        EXPECT_EQ(requests, c.requests) << c.name;
        // Two requests mean a ping and a stop, and only then may our server have ended. Another
        // folder's server keeps running in every case, and so does ours when the ping was not
        // answered as expected.
        for (const auto& server : fresh.servers)
            EXPECT_EQ(server.running, server.program != ours || c.requests.size() < 2) << c.name;
        // The stop and the wait for the end come before the first file is written.
        auto firstWrite =
            std::find_if(fresh.events.begin(), fresh.events.end(),
                         [](const std::string& e) { return e.starts_with("write "); });
        // "none" matches no event, so for a case without requests this is the end iterator; it is
        // only used when both requests were expected.
        auto stop = std::find(fresh.events.begin(), fresh.events.end(),
                              c.requests.empty() ? "none" : c.requests.back());
        if (c.requests.size() == 2) {
            EXPECT_LT(stop, firstWrite) << c.name;
            // The event right after the stop request has to be the wait for the server to end,
            // with nothing in between.
            EXPECT_EQ(*(stop + 1), "wait") << c.name;
        }
        // Holds for every case, also for those in which no stop was sent.
        EXPECT_EQ(readFile(ours), "MZ new") << c.name;
    }
}

TEST_F(Dialogue, NoStopRequestForAFreshFolder) {
    // The folder's program file does not exist yet: nothing can be running from it.
    os.servers = {{7, home / "Kvarelt-dzyudo/server-zala.exe", {}, {}, 8080}};
    // The listed server would answer on 8080, so a request would show up in the events if the
    // missing program file were not taken into account.
    auto [code, out] = run("\nн\nн\n\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(std::count_if(os.events.begin(), os.events.end(),
                            [](const std::string& e) { return e.starts_with("request "); }),
              0);
}

// An earlier installation whose files all read "old", with its uninstaller.
class LockedFile : public Dialogue {
  protected:
    // The six files of smallApp and udalit.bat are exactly the seven targets programFiles checks
    // before it writes. dir is declared further down but is already set when this body runs.
    LockedFile() {
        for (const char* name :
             {"LICENZIYA.txt", "README.txt", "index.html", "razreshit-v-brandmauere.bat",
              "server-zala.exe", "start.bat", "udalit.bat"})
            putFile(dir + "/" + name, "old");
    }
    bool everyFileOld() const {
        for (const auto& entry : std::filesystem::directory_iterator(dir))
            if (readFile(entry.path().string()) != "old") return false;
        // The count catches a file that has vanished, which the loop above would not notice.
        return std::distance(std::filesystem::directory_iterator(dir),
                             std::filesystem::directory_iterator()) == 7;
    }
    const std::string dir = home / "Kvarelt-dzyudo";
    const std::string retryPrompt = "     Enter — попробовать снова, 0 — отмена: ";
    const std::string message =
        "     Файл занят другой программой: " + dir +
        "/start.bat\n"
        "     Закройте окно «Сервер зала» (и программу, в которой открыт этот файл),\n"
        "     затем нажмите Enter. Файлы программы пока не тронуты.\n";
};

TEST_F(LockedFile, CancelLeavesEveryFileOld) {
    // The number is how many looks find the file locked. One round of blockedAfterGrace takes at
    // most 11, so 1000 outlasts it and the user is asked.
    os.locks[dir + "/start.bat"] = 1000;
    auto [code, out] = run("\n0\n\n");
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("  1. Файлы программы\n" + message + retryPrompt +
                       "\n  Установка отменена.\n\nНажмите Enter, чтобы закрыть окно... "),
              std::string::npos)
        << out;
    EXPECT_TRUE(everyFileOld());
    // A temporary file written and then removed would leave the folder unchanged, so the events
    // are checked as well as the contents.
    EXPECT_TRUE(std::none_of(os.events.begin(), os.events.end(),
                             [](const std::string& e) { return e.starts_with("write "); }));
    EXPECT_TRUE(os.runs.empty());
}

TEST_F(LockedFile, EnterTriesAgainOnceTheWindowIsClosed) {
    // Locked through the first look and the grace period after it, then let go.
    os.locks[dir + "/start.bat"] = 11;
    // The first look and ten more, 200 ms apart, use up the 11 locked ones and bring up the
    // prompt. The second line of input is the Enter that tries again; the twelfth look finds the
    // file free, so the prompt appears once.
    auto [code, out] = run("\n\nн\nн\n\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count(out, retryPrompt), 1);
    EXPECT_NE(out.find(message + retryPrompt + "     Файлы записаны: " + dir + "\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(readFile(dir + "/start.bat"), "@echo off\r\n");
    // udalit.bat is not part of the carried tree; its text is generated from the settings, and the
    // old one has to be replaced too.
    EXPECT_EQ(readFile(dir + "/udalit.bat"), uninstallText(judo));
}

TEST_F(LockedFile, ALockThatGoesWithinTheGracePeriodAsksNothing) {
    // The first look and four more find the lock. The sixth, 1000 ms after the first, does not,
    // which is within the 2 s of grace, so no question is printed.
    os.locks[dir + "/server-zala.exe"] = 5;
    auto [code, out] = run("\nн\nн\n\n");
    EXPECT_EQ(code, 0);
    EXPECT_EQ(count(out, retryPrompt), 0);
    EXPECT_EQ(readFile(dir + "/server-zala.exe"), "MZ new");
}

TEST_F(LockedFile, AtTheEndOfInputTheLockStopsTheInstallation) {
    os.locks[dir + "/start.bat"] = 1000;
    // The only line answers the folder question. The end of input is not yet known when the lock
    // is found, so the prompt is still printed; the read after it finds nothing, and the second
    // check of con.ended stops the installer instead of trying again without end.
    auto [code, out] = run("\n");
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find(retryPrompt + "\n  Не удалось записать файлы программы: " + dir +
                       "/start.bat: занят другим процессом\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(everyFileOld());
}

TEST_F(LockedFile, AReadOnlyFileStopsBeforeAnythingIsWritten) {
    ::chmod((dir + "/index.html").c_str(), 0444);
    // Missing write permission counts as refused, not locked: there is no grace period and no
    // retry prompt, and the failure follows the stage heading directly.
    auto [code, out] = run("\n");
    EXPECT_EQ(code, 1);
    EXPECT_NE(out.find("  1. Файлы программы\n\n  Не удалось записать файлы программы: " + dir +
                       "/index.html: "),
              std::string::npos)
        << out;
    EXPECT_TRUE(everyFileOld());
}

TEST_F(Dialogue, FirewallFailureIsReportedAndTheFlowGoesOn) {
    // Makes each cmd command that is run report a failure. The firewall script is the one
    // affected; the launch is declined in both runs below.
    os.runResults["cmd"] = "код завершения 1";
    auto [code, out] = run("\n\nн\n\n");
    EXPECT_EQ(code, 0);
    EXPECT_NE(
        out.find(
            "     Разрешить сейчас? (Enter — да, н — нет):      Не получилось: код завершения 1\n"
            "     Позже запустите razreshit-v-brandmauere.bat из папки программы.\n\n"),
        std::string::npos);
    // A second installation over the first, with the failure still set. Declining the firewall
    // means the script is not run, so the text says skipped and not failed.
    auto skipped = run("\nн\nн\n\n");
    EXPECT_NE(skipped.out.find("     Пропущено. Позже можно запустить razreshit-v-brandmauere.bat "
                               "из папки программы.\n"),
              std::string::npos);
    // No failure is set for powershell, so the shortcut stage reports success here, the
    // counterpart to the fallback text in the whole transcript.
    EXPECT_NE(skipped.out.find("     Готово: на рабочем столе и в меню «Пуск»\n"),
              std::string::npos);
}

}  // namespace
}  // namespace installer::testing
