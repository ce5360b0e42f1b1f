# Top-level entry points. Each target first installs whatever Debian packages are missing.
# Two builds of the same tool: build/x86 (32-bit, for 32-bit Office) and build/x64 (64-bit, for
# 64-bit Office). The demo and the benchmarks use the 32-bit build.
BUILD_DIR     := build/x86
BUILD_DIR_X64 := build/x64
JOBS          ?= $(shell nproc)
MAKEFLAGS     += --no-print-directory

.PHONY: format setup configure configure-x86 configure-x64 build build-tool quiet-build demo try check \
        reproducible dist bench clean

setup:
	@bash tools/setup.sh

# configure_build FOLDER TOOLCHAIN: the toolchain file is named only until the folder's cache
# holds it; cmake warns of a variable that it did not use.
define configure_build
	@toolchain=-DCMAKE_TOOLCHAIN_FILE=$(2); \
	grep -qs '^CMAKE_TOOLCHAIN_FILE:' $(1)/CMakeCache.txt && toolchain=; \
	cmake -S . -B $(1) $$toolchain -DCMAKE_BUILD_TYPE=Release >/dev/null
endef

configure-x86: setup
	$(call configure_build,$(BUILD_DIR),cmake/i686-w64-mingw32.cmake)

configure-x64: setup
	$(call configure_build,$(BUILD_DIR_X64),cmake/x86_64-w64-mingw32.cmake)

configure: configure-x86 configure-x64

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@cmake --build $(BUILD_DIR_X64) -j $(JOBS)

# The tool alone, in both builds.
build-tool: configure
	@cmake --build $(BUILD_DIR) --target korvane -j $(JOBS)
	@cmake --build $(BUILD_DIR_X64) --target korvane -j $(JOBS)

# Everything, without the compiler's progress lines, showing them only when the build fails.
quiet-build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) >$(BUILD_DIR)/build.log 2>&1 || \
	    { cat $(BUILD_DIR)/build.log; exit 1; }
	@cmake --build $(BUILD_DIR_X64) -j $(JOBS) >$(BUILD_DIR_X64)/build.log 2>&1 || \
	    { cat $(BUILD_DIR_X64)/build.log; exit 1; }

# The demo needs the 32-bit tool and the simulated provider only; each step says what it does.
demo:
	@echo "demo: checking the Debian packages (tools/setup.sh installs what is missing)"
	@bash tools/setup.sh
	@echo "demo: configuring the 32-bit build in $(BUILD_DIR)"
	$(call configure_build,$(BUILD_DIR),cmake/i686-w64-mingw32.cmake)
	@echo "demo: building korvane.exe and the simulated provider (32-bit; the first time takes a minute or two)"
	@cmake --build $(BUILD_DIR) --target korvane simprovider -j $(JOBS) >$(BUILD_DIR)/build.log 2>&1 || \
	    { cat $(BUILD_DIR)/build.log; exit 1; }
	@bash tools/demo.sh $(BUILD_DIR)

# One run of the tool by hand, with any arguments, against a scratch copy of the sample store in a
# Wine prefix of its own: make try ARGS="-n -d 6620001E" (the 32-bit build; TRY=x64 for the
# 64-bit one). The store is kept from run to run; remove build/<x86|x64>/try to start again.
TRY       ?= x86
TRY_BUILD := build/$(TRY)
try: configure
	@cmake --build $(TRY_BUILD) --target korvane simprovider -j $(JOBS) >$(TRY_BUILD)/build.log 2>&1 || \
	    { cat $(TRY_BUILD)/build.log; exit 1; }
	@bash tools/try.sh $(TRY_BUILD) $(ARGS) || true

# Both suites run, one after the other, each closing with its own summary, then the
# reproducibility check and the formatting check; the target fails when any of them fails. The
# build's progress goes to each build folder's build.log, the tests' output to its test.log.
check: quiet-build
	@status=0; \
	echo "== 32-bit build ($(BUILD_DIR))"; \
	bash tools/check.sh $(BUILD_DIR) $(JOBS) || status=1; \
	echo "== 64-bit build ($(BUILD_DIR_X64))"; \
	bash tools/check.sh $(BUILD_DIR_X64) $(JOBS) || status=1; \
	echo "== Reproducible builds"; \
	bash tools/reproducible.sh $(JOBS) || status=1; \
	echo "== Formatting"; \
	bash tools/format.sh --check || status=1; \
	exit $$status

# A second build of the tool from a copy of the tree in another folder gives the same bytes.
reproducible: build-tool
	@bash tools/reproducible.sh $(JOBS)

# The release: dist/korvane-<version>.zip (korvane.exe, korvane64.exe and the texts),
# dist/korvane-<version>-symbols.zip and dist/SHA256SUMS, signed when KORVANE_SIGN_CERT and
# KORVANE_SIGN_KEY are set (see README.md), checked once made.
dist: build-tool
	@bash tools/dist.sh $(BUILD_DIR) $(BUILD_DIR_X64)
	@bash tests/dist_check.sh dist $(BUILD_DIR) $(BUILD_DIR_X64)

# Formats every C and C++ file of the tree with .clang-format (Debian's clang-format).
format: setup
	@bash tools/format.sh

# Benchmarks under Wine: prints one table of figures for this machine.
bench: quiet-build
	@bash tools/bench.sh $(BUILD_DIR)

clean:
	rm -rf build dist
