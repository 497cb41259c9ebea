#include "uninstaller.hpp"

#include "paths.hpp"
#include "powershell.hpp"
#include "replace_file.hpp"

namespace installer {

std::string uninstallText(const Settings& settings) {
    const std::string t = settings.title();
    const std::string lines[] = {
        "@echo off",
        "chcp 65001 >nul",
        // Delayed expansion (when the registry turns it on) would eat a "!" of the folder name.
        "setlocal DisableDelayedExpansion",
        "cd /d \"%~dp0\"",
        "title Удаление: " + t,
        "echo.",
        "echo    Удаление программы \"" + t + "\"",
        "echo.",
        "echo Данные соревнований (turnir-data.json и папка arhiv) останутся в папке:",
        // A FOR variable is put in after cmd has looked for & ^ | < >, so the folder is printed
        // as it is, whatever its name holds.
        "for %%I in (\"%~dp0\") do echo %%~I",
        "echo.",
        "choice /c 10 /n /m \"Удалить программу? 1 - да, 0 - нет: \"",
        "if errorlevel 2 exit /b",
        "powershell -NoProfile -ExecutionPolicy Bypass -Command \"$t='" + doubleQuotes(t) +
            "'; "
            "$d=[Environment]::GetFolderPath('Desktop'); "
            "Get-ChildItem -LiteralPath $d -Filter ($t+'*.lnk') | Remove-Item -Force -ErrorAction "
            "SilentlyContinue; "
            "$p=Join-Path ([Environment]::GetFolderPath('Programs')) $t; "
            "Remove-Item -LiteralPath $p -Recurse -Force -ErrorAction SilentlyContinue\"",
        "del \"%~dp0index.html\" \"%~dp0server-zala.exe\" \"%~dp0start.bat\" "
        "\"%~dp0start.command\" 2>nul",
        "del \"%~dp0perezapusk.bat\" \"%~dp0perezapusk.ps1\" \"%~dp0razreshit-v-brandmauere.bat\" "
        "2>nul",
        "del \"%~dp0README.txt\" \"%~dp0LICENZIYA.txt\" \"%~dp0shablon-zayavki.xlsx\" 2>nul",
        "echo.",
        "echo Программа удалена. Данные остались в этой папке.",
        "pause",
        "del \"%~f0\"",
    };
    std::string text;
    for (const auto& l : lines) text += l + "\r\n";
    return text;
}

void writeUninstall(Platform& os, const Settings& settings, const std::string& installFolder) {
    (void)replaceFile(os, joinPath(installFolder, "udalit.bat", os.separator()),
                      uninstallText(settings));
}

}  // namespace installer
