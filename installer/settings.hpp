#pragma once
// Build-time settings of one sport's installer build; nothing reads them at run time.
#include <string>

namespace installer {

struct Settings {
    std::string sportName;   // sport word in the product phrase
    std::string dirName;     // install folder name, always appended to the chosen folder
    std::string port;        // hall port, shown in the firewall question
    std::string tlsPort;     // secure port, shown in the firewall question
    std::string buildDate;   // DD.MM.YYYY, shown in the banner
    std::string updateSite;  // host name of the maker's download site

    // The product phrase: heads the banner, names the main shortcut and the Start-menu folder.
    std::string title() const { return "Кварелт соревнований по " + sportName; }
};

// The settings this executable was built with.
Settings buildSettings();

}  // namespace installer
