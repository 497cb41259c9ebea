# Windows builds: the hall server and the installer, cross-compiled with MinGW-w64, and their
# tests under Wine.
WINDOWS       := $(BUILD)/windows
WINDOWS_DEPS  := $(BUILD)/windows-deps
APP           := $(BUILD)/app
CARRIED_TREE  := $(WINDOWS)/carried-tree.bin
WIN_SERVER    := $(WINDOWS)/hall-server/server-zala.exe
INSTALLER_EXE := $(WINDOWS)/installer/Kvarelt-dzyudo-ustanovka.exe
WIN_JOBS      := $(shell n=$(JOBS); [ "$$n" -gt 6 ] && n=6; echo $$n)

# Same sources, same bytes: the PE headers that the linker and strip write carry the build date
# (DD.MM.YYYY, shown in the banner and on the page too) in place of the time of the build. It is
# the date of the commit being built (scripts/build-date.mjs); both are worked out only when a
# Windows target needs them.
KVARELT_BUILD_DATE ?= $(shell node scripts/build-date.mjs)
WIN_EPOCH = $(shell d='$(KVARELT_BUILD_DATE)'; date -u -d "$${d:6:4}-$${d:3:2}-$${d:0:2}" +%s)

.PHONY: installer test-windows windows-deps windows-configure windows-server windows-app

windows-server windows-app installer: export SOURCE_DATE_EPOCH = $(WIN_EPOCH)
windows-app test-windows: export KVARELT_BUILD_DATE := $(KVARELT_BUILD_DATE)
# The page the installer carries states the same date.
windows-app: export BUILD_DATE = $(KVARELT_BUILD_DATE)

# MinGW-w64, Wine and static OpenSSL for mingw64 (built once from Debian's source, cached in ~/.cache).
windows-deps:
	@scripts/install-deps --windows
	@openssl="$$(scripts/windows/openssl-mingw.sh)" && [ -n "$$openssl" ] && \
	  scripts/windows/prepare-deps.sh "$$openssl" $(abspath $(WINDOWS_DEPS))

windows-configure: windows-deps
	@cmake -S . -B $(WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF \
	  -DKVARELT_BUILD_DATE=$(KVARELT_BUILD_DATE) \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64.cmake) \
	  -DKVARELT_WINDOWS_DEPS=$(abspath $(WINDOWS_DEPS)) \
	  -DKVARELT_CARRIED_TREE=$(abspath $(CARRIED_TREE)) >/dev/null

windows-server: windows-configure
	@cmake --build $(WINDOWS) --target server-zala -j $(WIN_JOBS)

# The tree the installer carries: page, server, scripts, manual, licence, template, icons. Only
# files whose bytes changed are replaced, and the packed tree is rewritten only when it changes,
# so that nothing is relinked when nothing changed.
windows-app: windows-server client
	@scripts/windows/compose-app.sh $(WIN_SERVER) $(APP)
	@node scripts/windows/pack-tree.mjs $(APP) $(CARRIED_TREE)

installer: windows-app
	@cmake --build $(WINDOWS) --target installer -j $(WIN_JOBS)
	@echo "installer: $(INSTALLER_EXE) $$(stat -c %s $(INSTALLER_EXE)) bytes;" \
	  "carried server-zala.exe $$(stat -c %s $(APP)/server-zala.exe) bytes"

# A test helper that holds a file open, as a program reading it does.
HOLD_FILE_EXE := $(WINDOWS)/tests/hold-file.exe
$(HOLD_FILE_EXE): tests/windows/hold-file.cpp | windows-configure
	@mkdir -p $(dir $@)
	@x86_64-w64-mingw32-g++-posix -O1 -static -municode -Wall -Wextra -o $@ $<

# First `make installer` once more, which must change nothing, and a second build of both
# programs and the tree, which must give the same bytes; then the programs under Wine.
test-windows: installer $(HOLD_FILE_EXE)
	@tests/windows/same-bytes.sh $(MAKE) $(INSTALLER_EXE) $(WIN_SERVER) $(CARRIED_TREE) $(APP)
	@KV_HOLD_FILE=$(abspath $(HOLD_FILE_EXE)) tests/windows/run.sh $(INSTALLER_EXE) $(APP)

# The standalone page: carries the hall network (server-zala.exe, scripts, manual) so that the
# connection screen can hand out the archive for setting up a hall from this one file.
STANDALONE := $(BUILD)/standalone/index.html
.PHONY: standalone
standalone: windows-app
	@node client/build.mjs --out $(STANDALONE) --hall-files $(APP)
