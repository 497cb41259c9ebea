# Cross-compiling for 64-bit Windows with MinGW-w64 (the POSIX thread model, for std::thread).
# Libraries and headers come only from KVARELT_WINDOWS_DEPS (made by scripts/windows/prepare-deps.sh:
# Boost and nlohmann headers, static OpenSSL) and the MinGW-w64 runtime, never from the host.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_AR x86_64-w64-mingw32-gcc-ar-posix)
set(CMAKE_RANLIB x86_64-w64-mingw32-gcc-ranlib-posix)

if(NOT KVARELT_WINDOWS_DEPS AND DEFINED ENV{KVARELT_WINDOWS_DEPS})
  set(KVARELT_WINDOWS_DEPS "$ENV{KVARELT_WINDOWS_DEPS}")
endif()
if(KVARELT_WINDOWS_DEPS)
  # Seen by the compiler checks (try_compile) too.
  set(ENV{KVARELT_WINDOWS_DEPS} "${KVARELT_WINDOWS_DEPS}")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${KVARELT_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(OPENSSL_USE_STATIC_LIBS TRUE)
# zlib from Debian's MinGW-w64 package, linked in: the server stays one program.
set(ZLIB_USE_STATIC_LIBS TRUE)
if(KVARELT_WINDOWS_DEPS)
  set(OPENSSL_ROOT_DIR "${KVARELT_WINDOWS_DEPS}")
endif()
