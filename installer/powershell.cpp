/*
 * Builds a PowerShell script as text and runs it from a temporary file. shortcuts hands the text
 * of shortcutScript to runPS, which reaches the disk and the process only through Platform and
 * passes the first error back. The title and the install folder enter the script through q, so a
 * quote mark inside them does not end the PowerShell string early.
 */
#include "powershell.hpp"

#include <array>

#include "paths.hpp"

namespace installer {

std::string doubleQuotes(std::string_view text) {
    // ' and the four characters PowerShell also takes for a single quote: ‘ ’ ‚ ‛
    static constexpr std::array<std::string_view, 5> quotes = {"'", "\u2018", "\u2019", "\u201A",
                                                               "\u201B"};
    std::string out;
    out.reserve(text.size() + 2);
    size_t pos = 0;
    while (pos < text.size()) {
        bool matched = false;
        // The marks are compared as whole byte sequences, because the typographic ones take
        // several bytes in UTF-8. After a match pos skips the whole mark, so a'b becomes a''b and
        // no mark is doubled twice.
        for (auto quote : quotes) {
            if (text.substr(pos).starts_with(quote)) {
                out += quote;
                out += quote;
                pos += quote.size();
                matched = true;
                break;
            }
        }
        if (!matched) out += text[pos++];
    }
    return out;
}

std::string q(std::string_view text) {
    return "'" + doubleQuotes(text) + "'";
}

Error runPS(Platform& os, std::string_view script) {
    std::string file = joinPath(os.tempFolder(), "kvarelt-ps1.ps1", os.separator());
    // Windows PowerShell reads a script without this mark in the system's ANSI code page, which
    // would garble the Cyrillic names and descriptions.
    std::string content = "\xEF\xBB\xBF";
    content += script;
    if (auto err = os.writeFile(file, content)) return err;
    // The execution policy of a machine may forbid script files; Bypass lifts that for this one
    // process and leaves the system setting alone.
    Error result = os.run(
        Command{"powershell", {"-NoProfile", "-ExecutionPolicy", "Bypass", "-File", file}, {}});
    os.removeFile(file);
    return result;
}

std::string shortcutScript(const Settings& settings, std::string_view installFolder) {
    const std::string t = settings.title();
    struct Shortcut {
        std::string name, target, description, icon;
    };
    // The targets are PowerShell expressions and go into the script unquoted, so $dir is resolved
    // when the script runs.
    const std::array<Shortcut, 5> list = {{
        {t, "(Join-Path $dir 'start.bat')", "Запуск программы вместе с сетью зала",
         "znachok-zapusk.ico"},
        {t + " — обновить программу", "(Join-Path $dir 'obnovit-programmu.bat')",
         "Скачать свежую версию с сайта " + settings.updateSite, "znachok-obnovit.ico"},
        {t + " — перезапустить сеть", "(Join-Path $dir 'perezapusk.bat')",
         "Если сервер зала зависнет или пульты перестали подключаться", "znachok-set.ico"},
        {t + " — папка программы и данных", "$dir",
         "Файлы программы, turnir-data.json и папка arhiv", "znachok-papka.ico"},
        {t + " — инструкция", "(Join-Path $dir 'README.txt')",
         "Как подключить пульты, табло и провести турнир", "znachok-instrukciya.ico"},
    }};
    std::string s;
    // Many cmdlet errors are only printed by default and the script goes on; with Stop they end
    // it.
    s += "$ErrorActionPreference='Stop'\n";
    s += "$w = New-Object -ComObject WScript.Shell\n";
    s += "$dsk = [Environment]::GetFolderPath('Desktop')\n";
    s += "$prg = Join-Path ([Environment]::GetFolderPath('Programs')) " + q(t) + "\n";
    s += "New-Item -ItemType Directory -Path $prg -Force | Out-Null\n";
    s += "$dir = " + q(installFolder) + "\n";
    s += "function mk($folder, $name, $target, $desc, $icon) {\n";
    s += "  $l = $w.CreateShortcut((Join-Path $folder ($name + '.lnk')))\n";
    s += "  $l.TargetPath = $target\n";
    s += "  $l.WorkingDirectory = $dir\n";
    s += "  $l.Description = $desc\n";
    s += "  $ip = Join-Path $dir $icon\n";
    // A missing icon file leaves the shortcut with its default icon. The ',0' picks the first icon
    // in the file.
    s += "  if (Test-Path -LiteralPath $ip) { $l.IconLocation = $ip + ',0' }\n";
    s += "  $l.Save()\n";
    s += "}\n";
    // The five mk lines stand inside this loop over two folders, so one run makes ten shortcuts.
    s += "foreach ($f in @($dsk, $prg)) {\n";
    for (const auto& sc : list) {
        s += "  mk $f " + q(sc.name) + " " + sc.target + " '" + sc.description + "' '" + sc.icon +
             "'\n";
    }
    s += "}\n";
    return s;
}

Error shortcuts(Platform& os, const Settings& settings, const std::string& installFolder) {
    return runPS(os, shortcutScript(settings, installFolder));
}

}  // namespace installer
