// The texts the installer generates, byte for byte, and how it runs them.
#include <gtest/gtest.h>

#include <filesystem>

#include "command_line.hpp"
#include "fake_platform.hpp"
#include "powershell.hpp"
#include "uninstaller.hpp"

namespace installer::testing {
namespace {

const Settings judo{"дзюдо", "Kvarelt-dzyudo", "8080", "8443", "15.12.2026", "kvarelt.ru"};

TEST(ShortcutScript, ExactText) {
    // The apostrophe in O'Brien must come out doubled, because the folder sits inside a
    // single-quoted PowerShell string. The whole text is compared, so a change to the generated
    // script has to be repeated here.
    EXPECT_EQ(shortcutScript(judo, "C:\\Users\\O'Brien\\Kvarelt-dzyudo"),
              "$ErrorActionPreference='Stop'\n"
              "$w = New-Object -ComObject WScript.Shell\n"
              "$dsk = [Environment]::GetFolderPath('Desktop')\n"
              "$prg = Join-Path ([Environment]::GetFolderPath('Programs')) 'Кварелт соревнований "
              "по дзюдо'\n"
              "New-Item -ItemType Directory -Path $prg -Force | Out-Null\n"
              "$dir = 'C:\\Users\\O''Brien\\Kvarelt-dzyudo'\n"
              "function mk($folder, $name, $target, $desc, $icon) {\n"
              "  $l = $w.CreateShortcut((Join-Path $folder ($name + '.lnk')))\n"
              "  $l.TargetPath = $target\n"
              "  $l.WorkingDirectory = $dir\n"
              "  $l.Description = $desc\n"
              "  $ip = Join-Path $dir $icon\n"
              "  if (Test-Path -LiteralPath $ip) { $l.IconLocation = $ip + ',0' }\n"
              "  $l.Save()\n"
              "}\n"
              "foreach ($f in @($dsk, $prg)) {\n"
              "  mk $f 'Кварелт соревнований по дзюдо' (Join-Path $dir 'start.bat') "
              "'Запуск программы вместе с сетью зала' 'znachok-zapusk.ico'\n"
              "  mk $f 'Кварелт соревнований по дзюдо — обновить программу' (Join-Path $dir "
              "'obnovit-programmu.bat') "
              "'Скачать свежую версию с сайта kvarelt.ru' 'znachok-obnovit.ico'\n"
              "  mk $f 'Кварелт соревнований по дзюдо — перезапустить сеть' (Join-Path $dir "
              "'perezapusk.bat') "
              "'Если сервер зала зависнет или пульты перестали подключаться' 'znachok-set.ico'\n"
              "  mk $f 'Кварелт соревнований по дзюдо — папка программы и данных' $dir "
              "'Файлы программы, turnir-data.json и папка arhiv' 'znachok-papka.ico'\n"
              "  mk $f 'Кварелт соревнований по дзюдо — инструкция' (Join-Path $dir 'README.txt') "
              "'Как подключить пульты, табло и провести турнир' 'znachok-instrukciya.ico'\n"
              "}\n");
}

TEST(ShortcutScript, QuotesInTitleAndFolderAreDoubled) {
    Settings odd = judo;
    odd.sportName = "д'зюдо";
    // PowerShell also accepts the typographic quotes ‘ and ’ as string delimiters, so they need
    // doubling just as the plain apostrophe does.
    std::string script = shortcutScript(odd, "D:\\Игры ‘Кубок’\\Kvarelt-dzyudo");
    EXPECT_NE(script.find("'Programs')) 'Кварелт соревнований по д''зюдо'\n"), std::string::npos);
    EXPECT_NE(script.find("$dir = 'D:\\Игры ‘‘Кубок’’\\Kvarelt-dzyudo'\n"), std::string::npos);
    EXPECT_NE(script.find("  mk $f 'Кварелт соревнований по д''зюдо — инструкция' "),
              std::string::npos);
    EXPECT_EQ(q("it's"), "'it''s'");
    // Dollar signs, backticks and double quotes have no special meaning in a single-quoted
    // PowerShell string, so they pass through unchanged.
    EXPECT_EQ(q("$x `\"y\""), "'$x `\"y\"'");
}

TEST(Uninstaller, ExactText) {
    // The script deletes itself in its last line because cmd reads a batch file while running it;
    // nothing placed after that line could be relied on.
    EXPECT_EQ(
        uninstallText(judo),
        "@echo off\r\n"
        "chcp 65001 >nul\r\n"
        "setlocal DisableDelayedExpansion\r\n"
        "cd /d \"%~dp0\"\r\n"
        "title Удаление: Кварелт соревнований по дзюдо\r\n"
        "echo.\r\n"
        "echo    Удаление программы \"Кварелт соревнований по дзюдо\"\r\n"
        "echo.\r\n"
        "echo Данные соревнований (turnir-data.json и папка arhiv) останутся в папке:\r\n"
        "for %%I in (\"%~dp0\") do echo %%~I\r\n"
        "echo.\r\n"
        "choice /c 10 /n /m \"Удалить программу? 1 - да, 0 - нет: \"\r\n"
        "if errorlevel 2 exit /b\r\n"
        "powershell -NoProfile -ExecutionPolicy Bypass -Command \"$t='Кварелт соревнований по "
        "дзюдо'; "
        "$d=[Environment]::GetFolderPath('Desktop'); "
        "Get-ChildItem -LiteralPath $d -Filter ($t+'*.lnk') | Remove-Item -Force -ErrorAction "
        "SilentlyContinue; "
        "$p=Join-Path ([Environment]::GetFolderPath('Programs')) $t; "
        "Remove-Item -LiteralPath $p -Recurse -Force -ErrorAction SilentlyContinue\"\r\n"
        "del \"%~dp0index.html\" \"%~dp0server-zala.exe\" \"%~dp0start.bat\" "
        "\"%~dp0start.command\" 2>nul\r\n"
        "del \"%~dp0perezapusk.bat\" \"%~dp0perezapusk.ps1\" \"%~dp0razreshit-v-brandmauere.bat\" "
        "2>nul\r\n"
        "del \"%~dp0README.txt\" \"%~dp0LICENZIYA.txt\" \"%~dp0shablon-zayavki.xlsx\" 2>nul\r\n"
        "echo.\r\n"
        "echo Программа удалена. Данные остались в этой папке.\r\n"
        "pause\r\n"
        "del \"%~f0\"\r\n");
}

TEST(Uninstaller, TitleWithAQuoteAndTheWrittenFile) {
    Settings odd = judo;
    odd.sportName = "д'зюдо";
    std::string text = uninstallText(odd);
    // The same title appears in two contexts: doubled inside the PowerShell string here, but with
    // its single apostrophe in the cmd `title` line below.
    EXPECT_NE(text.find("-Command \"$t='Кварелт соревнований по д''зюдо'; $d="), std::string::npos);
    EXPECT_NE(text.find("title Удаление: Кварелт соревнований по д'зюдо\r\n"), std::string::npos);

    ScratchFolder dir;
    FakePlatform os;
    writeUninstall(os, judo, dir.path());
    EXPECT_EQ(readFile(dir / "udalit.bat"), uninstallText(judo));
    // writeUninstall returns nothing, so this line passes as long as no exception escapes.
    writeUninstall(os, judo, dir / "missing");  // a failed write is ignored
}

TEST(RunPS, TemporaryScriptWithByteOrderMarkRemovedAfterTheRun) {
    ScratchFolder temp;
    // Both outcomes are tried because the temporary script has to disappear after a failed run as
    // well as after a successful one.
    for (bool fails : {false, true}) {
        FakePlatform os;
        os.temp = temp.path();
        const std::string file = temp / "kvarelt-ps1.ps1";
        std::string seen;
        // The script exists only while the child process runs, so its bytes are captured from
        // inside the fake's run; after runPS returns there is nothing left to read.
        os.onRun = [&](const Command&) { seen = readFile(file); };
        // The key must equal the program name runPS uses; a program without an entry succeeds.
        if (fails) os.runResults["powershell"] = "код завершения 1";
        Error err = runPS(os, "Write-Output 'Привет'\n");
        EXPECT_EQ(err.has_value(), fails);
        ASSERT_EQ(os.runs.size(), 1u);
        EXPECT_EQ(os.runs[0].program, "powershell");
        EXPECT_EQ(os.runs[0].args, (std::vector<std::string>{"-NoProfile", "-ExecutionPolicy",
                                                             "Bypass", "-File", file}));
        // Windows PowerShell reads a script without a byte-order mark in the system's ANSI code
        // page, which would garble the Cyrillic text.
        EXPECT_EQ(seen, "\xEF\xBB\xBFWrite-Output 'Привет'\n");
        EXPECT_FALSE(os.exists(file));
    }
    // An unwritable temporary folder: nothing is run.
    FakePlatform os;
    // This folder is never created, so writing the script fails and runPS must return that error
    // before it reaches the run.
    os.temp = temp / "missing";
    EXPECT_TRUE(runPS(os, "x"));
    EXPECT_TRUE(os.runs.empty());
}

TEST(CommandLine, QuotingForTheRuntimeAndForCmd) {
    // Only the argument with a space gets quotes; the others are passed bare.
    EXPECT_EQ(
        windowsCommandLine({"powershell",
                            {"-NoProfile", "-File", "C:\\Users\\Анна Ли\\Temp\\kvarelt-ps1.ps1"},
                            {}}),
        "powershell -NoProfile -File \"C:\\Users\\Анна Ли\\Temp\\kvarelt-ps1.ps1\"");
    // An empty argument needs a pair of quotes or it would vanish. Backslashes are doubled only
    // before a quote: the one ending `c d\` becomes two, so that it does not escape the closing
    // quote, and the two before the quote in the last argument become four, plus one to escape the
    // quote itself.
    EXPECT_EQ(windowsCommandLine({"p", {"", "a\"b", "c d\\", "e\\\\\"f"}, {}}),
              "p \"\" \"a\\\"b\" \"c d\\\\\" \"e\\\\\\\\\\\"f\"");
    // For `cmd /c` the rest of the line gets an outer pair of quotes, since cmd may strip the
    // first and the last one. The inner pair then survives and protects the spaces and the `&`,
    // which would otherwise split the command.
    EXPECT_EQ(windowsCommandLine(
                  {"cmd", {"/c", "C:\\Program Files (x86)\\K&K\\razreshit-v-brandmauere.bat"}, {}}),
              "cmd /c \"\"C:\\Program Files (x86)\\K&K\\razreshit-v-brandmauere.bat\"\"");
    // `start` takes a first quoted argument as the window title, so the empty argument fills that
    // place; without it the quoted path would become the title.
    EXPECT_EQ(
        windowsCommandLine(
            {"cmd", {"/c", "start", "", "C:\\Users\\O'Brien\\Kvarelt-dzyudo\\start.bat"}, {}}),
        "cmd /c \"start \"\" \"C:\\Users\\O'Brien\\Kvarelt-dzyudo\\start.bat\"\"");
    // Nothing in this path needs quotes, so it stays bare, yet the outer pair is still added.
    EXPECT_EQ(windowsCommandLine({"cmd", {"/c", "start", "", ".\\start.bat"}, {}}),
              "cmd /c \"start \"\" .\\start.bat\"");
}

// The carried scripts: UTF-8, CR LF, code page 65001 before any Cyrillic line of a batch file,
// a byte-order mark on PowerShell.
TEST(HallScripts, EncodingAndLineEnds) {
    namespace fs = std::filesystem;
    // The scripts are read from the source tree, so the build has to define KVARELT_SOURCE_DIR as
    // a string literal.
    const fs::path folder = fs::path(KVARELT_SOURCE_DIR) / "hall-scripts";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const std::string text = readFile(entry.path().string());
        const bool bat = name.ends_with(".bat"), ps1 = name.ends_with(".ps1");
        ++seen;
        // Bash runs this one: a carriage return would become part of the interpreter's name in the
        // first line and of the commands after it.
        if (name == "start.command") {
            EXPECT_EQ(text.find('\r'), std::string::npos) << name;
            EXPECT_TRUE(text.starts_with("#!/bin/bash\n")) << name;
            continue;
        }
        // A file of another type stops the test, so a new kind of script needs its own rule here
        // first.
        ASSERT_TRUE(bat || ps1) << "unexpected file " << name;
        // The comparison works both ways: a PowerShell file must have the mark, and a batch file
        // must not, because cmd would read those bytes as part of the first command.
        EXPECT_EQ(ps1, text.starts_with("\xEF\xBB\xBF")) << name;
        EXPECT_TRUE(text.ends_with("\r\n")) << name;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // The test for `i > 0` comes first so that a file starting with a line feed fails
                // without reading before the text.
                EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << name << " at byte " << i;
            }
        }
        if (bat) {
            size_t chcp = text.find("chcp 65001 >nul\r\n");
            ASSERT_NE(chcp, std::string::npos) << name;
            // Until the code page is switched, cmd reads bytes in whatever page the console has;
            // ASCII looks the same in the usual ones.
            for (size_t i = 0; i < chcp; ++i)
                EXPECT_LT(static_cast<unsigned char>(text[i]), 0x80) << name;
        }
    }
    // The count keeps an empty folder or a lost script from passing unnoticed. It includes
    // start.command, and it must change when a script is added or removed.
    EXPECT_EQ(seen, 7);
}

}  // namespace
}  // namespace installer::testing
