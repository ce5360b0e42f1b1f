# Top-level entry points. Each target first installs whatever Debian packages are missing.
BUILD_DIR := build/x86
JOBS      ?= $(shell nproc)
MAKEFLAGS += --no-print-directory

.PHONY: setup configure build quiet-build demo check bench clean

setup:
	@bash tools/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
	    -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# The demo builds without the compiler's progress lines, showing them only when the build fails.
quiet-build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) >$(BUILD_DIR)/build.log 2>&1 || \
	    { cat $(BUILD_DIR)/build.log; exit 1; }

demo: quiet-build
	@bash tools/demo.sh $(BUILD_DIR)

check: build
	@bash tools/check.sh $(BUILD_DIR) $(JOBS)

# Benchmarks under Wine: prints one table of figures for this machine.
bench: quiet-build
	@bash tools/bench.sh $(BUILD_DIR)

clean:
	rm -rf build
