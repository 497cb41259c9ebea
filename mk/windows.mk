# Windows builds: the hall server and the installer, cross-compiled with MinGW-w64, and their
# tests under Wine.
WINDOWS       := $(BUILD)/windows
WINDOWS_DEPS  := $(BUILD)/windows-deps
APP           := $(BUILD)/app
CARRIED_TREE  := $(WINDOWS)/carried-tree.bin
WIN_SERVER    := $(WINDOWS)/hall-server/server-zala.exe
INSTALLER_EXE := $(WINDOWS)/installer/Kvarelt-dzyudo-ustanovka.exe
WIN_JOBS      := $(shell n=$(JOBS); [ "$$n" -gt 6 ] && n=6; echo $$n)

.PHONY: installer test-windows windows-deps windows-configure windows-server windows-app

# MinGW-w64, Wine and static OpenSSL for mingw64 (built once from Debian's source, cached in ~/.cache).
windows-deps:
	@scripts/install-deps --windows
	@openssl="$$(scripts/windows/openssl-mingw.sh)" && [ -n "$$openssl" ] && \
	  scripts/windows/prepare-deps.sh "$$openssl" $(abspath $(WINDOWS_DEPS))

windows-configure: windows-deps
	@cmake -S . -B $(WINDOWS) -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-w64.cmake) \
	  -DKVARELT_WINDOWS_DEPS=$(abspath $(WINDOWS_DEPS)) \
	  -DKVARELT_CARRIED_TREE=$(abspath $(CARRIED_TREE)) >/dev/null

windows-server: windows-configure
	@cmake --build $(WINDOWS) --target server-zala -j $(WIN_JOBS)

# The tree the installer carries: page, server, scripts, manual, licence, template, icons.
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

test-windows: installer $(HOLD_FILE_EXE)
	@KV_HOLD_FILE=$(abspath $(HOLD_FILE_EXE)) tests/windows/run.sh $(INSTALLER_EXE) $(APP)

# The standalone page: carries the hall network (server-zala.exe, scripts, manual) so that the
# connection screen can hand out the archive for setting up a hall from this one file.
STANDALONE := $(BUILD)/standalone/index.html
.PHONY: standalone
standalone: windows-app
	@node client/build.mjs --out $(STANDALONE) --hall-files $(APP)
