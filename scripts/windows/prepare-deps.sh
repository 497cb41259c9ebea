#!/usr/bin/env bash
# The folder of Windows build dependencies that the cross toolchain (cmake/mingw-w64.cmake) sees:
#   include/boost, include/nlohmann  symlinks to the host's header-only libraries (never all of
#                                    /usr/include, whose system headers are not for MinGW)
#   include/openssl, lib/*.a         the static OpenSSL built for mingw64
#   lib/cmake/...                    package files that name exactly these headers and libraries
# Usage: prepare-deps.sh <openssl prefix> <deps folder>
set -euo pipefail
openssl="$1"
deps="$2"

mkdir -p "$deps/include" "$deps/lib/cmake/nlohmann_json" "$deps/lib/cmake/Boost-1.81.0"
ln -sfn /usr/include/boost "$deps/include/boost"
ln -sfn /usr/include/nlohmann "$deps/include/nlohmann"
ln -sfn "$openssl/include/openssl" "$deps/include/openssl"
for lib in libssl.a libcrypto.a; do ln -sfn "$openssl/lib64/$lib" "$deps/lib/$lib"; done

boost_version="$(sed -n 's/^#define BOOST_LIB_VERSION "\(.*\)"/\1/p' /usr/include/boost/version.hpp | tr _ .)"
write() { # only on change, so CMake does not reconfigure for nothing
  local file="$1" text="$2"
  [ -f "$file" ] && [ "$(cat "$file")" = "$text" ] && return
  printf '%s\n' "$text" >"$file"
}

write "$deps/lib/cmake/nlohmann_json/nlohmann_jsonConfig.cmake" \
'# Header-only nlohmann/json from the host, through the include folder of the Windows build.
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${CMAKE_CURRENT_LIST_DIR}/../../../include")
endif()
set(nlohmann_json_FOUND TRUE)'
json_version="$(for part in MAJOR MINOR PATCH; do
  sed -n "s/^#define NLOHMANN_JSON_VERSION_$part \([0-9]*\).*/\1/p" /usr/include/nlohmann/detail/abi_macros.hpp | head -1
done | paste -sd.)"
write "$deps/lib/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake" \
"set(PACKAGE_VERSION \"$json_version\")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION OR (PACKAGE_FIND_VERSION_MAJOR AND NOT PACKAGE_FIND_VERSION_MAJOR EQUAL \"${json_version%%.*}\"))
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
endif()"

write "$deps/lib/cmake/Boost-1.81.0/BoostConfig.cmake" \
"# Boost headers from the host, through the include folder of the Windows build.
if(NOT TARGET Boost::headers)
  add_library(Boost::headers INTERFACE IMPORTED)
  set_target_properties(Boost::headers PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"\${CMAKE_CURRENT_LIST_DIR}/../../../include\")
  add_library(Boost::boost ALIAS Boost::headers)
endif()
set(Boost_FOUND TRUE)
set(Boost_INCLUDE_DIRS \"\${CMAKE_CURRENT_LIST_DIR}/../../../include\")
set(Boost_VERSION \"$boost_version\")"
write "$deps/lib/cmake/Boost-1.81.0/BoostConfigVersion.cmake" \
"set(PACKAGE_VERSION \"$boost_version\")
if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)
  set(PACKAGE_VERSION_COMPATIBLE FALSE)
else()
  set(PACKAGE_VERSION_COMPATIBLE TRUE)
  if(PACKAGE_FIND_VERSION STREQUAL PACKAGE_VERSION)
    set(PACKAGE_VERSION_EXACT TRUE)
  endif()
endif()"
