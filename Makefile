# Top-level entry points. Each target first installs whatever Debian packages are missing.
BUILD_DIR := build/x86
JOBS      ?= $(shell nproc)

.PHONY: setup build demo check clean

setup:
	@bash tools/setup.sh

build: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_TOOLCHAIN_FILE=cmake/i686-w64-mingw32.cmake \
	    -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

demo: build
	@bash tools/demo.sh $(BUILD_DIR)

check: build
	@bash tools/check.sh $(BUILD_DIR) $(JOBS)

clean:
	rm -rf build
