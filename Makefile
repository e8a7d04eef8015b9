# The entry points of the README: `make run`, `make test` and `make fuzz`.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
ARM64_DIR ?= build-arm64
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
CCACHE := $(if $(shell command -v ccache),-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Paths relative to the checkout, so that another clone of the same sources hits the cache.
export CCACHE_BASEDIR ?= $(CURDIR)
CMAKE_BUILD = env -u MAKEFLAGS -u MAKELEVEL cmake --build

.PHONY: all deps build sanitize-build run test package fuzz clean

all: build

deps:
	@sh scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CCACHE) >/dev/null
	@$(CMAKE_BUILD) $(BUILD_DIR) -j $(JOBS) -- --no-print-directory

# The Qt-free libraries, programs, tests and fuzz replays under AddressSanitizer and UBSan.
sanitize-build: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_SANITIZE=ON $(CCACHE) >/dev/null
	@$(CMAKE_BUILD) $(SANITIZE_DIR) -j $(JOBS) -- --no-print-directory

run: build
	@sh scripts/run-example.sh $(BUILD_DIR)

test: build sanitize-build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	@sh scripts/arm64-check.sh $(BUILD_DIR) $(ARM64_DIR)
	@cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# The Debian package of the build: build/kestrel_VERSION_ARCH.deb.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB --config CPackConfig.cmake

# Every fuzz harness for FUZZ_SECONDS seconds (libFuzzer, clang).
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DKESTREL_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
		$(CCACHE) >/dev/null
	@$(CMAKE_BUILD) $(FUZZ_DIR) -j $(JOBS) -- --no-print-directory
	@sh scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(ARM64_DIR)
