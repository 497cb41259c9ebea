/*
 * Gathers the KVARELT macros into one Settings value; a macro the build already defines keeps its
 * value, the others get the defaults below.
 */
#include "settings.hpp"

// The judo build unless the build passes other values.
#ifndef KVARELT_SPORT_NAME
#define KVARELT_SPORT_NAME "дзюдо"
#endif
#ifndef KVARELT_DIR_NAME
#define KVARELT_DIR_NAME "Kvarelt-dzyudo"
#endif
#ifndef KVARELT_PORT
#define KVARELT_PORT "8080"
#endif
#ifndef KVARELT_TLS_PORT
#define KVARELT_TLS_PORT "8443"
#endif
#ifndef KVARELT_BUILD_DATE
#define KVARELT_BUILD_DATE "15.12.2026"
#endif
#ifndef KVARELT_UPDATE_SITE
#define KVARELT_UPDATE_SITE "kvarelt.ru"
#endif

namespace installer {

Settings buildSettings() {
    // Values are matched to members by position, so this order must follow the struct.
    return Settings{KVARELT_SPORT_NAME, KVARELT_DIR_NAME,   KVARELT_PORT,
                    KVARELT_TLS_PORT,   KVARELT_BUILD_DATE, KVARELT_UPDATE_SITE};
}

}  // namespace installer
