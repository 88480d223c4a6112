# Cidrova: `make run` builds and opens the window program, `make test`
# builds everything and runs every test, `make check` is the quick loop of
# the release build's tests. Each target first installs the Debian packages
# it needs that are missing, and only those: `scripts/install-deps --list
# PURPOSE` prints them (run, check, bench, fuzz, web, deb, test...).

BUILD_DIR ?= build
BUILD_TYPE ?= Release
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# `make test` also runs every test in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for FUZZ_TEST_SECONDS;
# `make fuzz` runs each fuzz target for FUZZ_SECONDS. FUZZ_JOBS targets run
# at a time (by default one per processor).
SANITIZE_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 5
FUZZ_JOBS ?=
# LeakSanitizer skips the known leaks of system libraries listed in
# tests/lsan.supp; everything else it finds fails the test.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1

# `make monkey` drives the window with seeded random input on the sanitizer
# build for MONKEY_SECONDS, from MONKEY_SEED (by default one from the clock,
# printed first); a failure prints the seed and the fewest actions that give
# it, and keeps them in the scratch folder it names.
MONKEY_SECONDS ?= 600
MONKEY_SEED ?= $(shell date +%s)


# `make web` builds the window program for the browser with emscripten into
# WEB_BUILD_DIR; `make serve-web` serves it on http://localhost:WEB_PORT/.
WEB_BUILD_DIR ?= build-web
WEB_PORT ?= 8000

.PHONY: all deps configure configure-tests build run check test test-sanitize test-deb test-web \
	fuzz fuzz-build bench install deb clean web serve-web monkey

all: build

# Everything every target needs (PURPOSES=... for fewer).
PURPOSES ?= test
deps:
	@scripts/install-deps $(PURPOSES)

# A build folder configured by hand keeps its generator.
CONFIGURE = cmake -S . -B $(BUILD_DIR) $(if $(wildcard $(BUILD_DIR)/CMakeCache.txt),,-G Ninja) \
	-DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

# The tests and benchmarks are built where GoogleTest and Google Benchmark
# are installed (make run installs neither); `make check` and `make test`
# configure again to require them.
$(BUILD_DIR)/build.ninja:
	$(CONFIGURE) $(CMAKE_FLAGS)

configure:
	@scripts/install-deps run
	@$(MAKE) --no-print-directory $(BUILD_DIR)/build.ninja

configure-tests:
	@scripts/install-deps check
	$(CONFIGURE) -DCIDROVA_TESTS=ON -DCIDROVA_BENCH=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR)

# Only the window program and what it is built from, not the tests and
# benchmarks: `make check` and `make bench` build those.
run: configure
	cmake --build $(BUILD_DIR) --target cidrova
	$(BUILD_DIR)/cidrova

# The quick loop: the release build (programs, tests, benchmarks) and its
# tests.
check: configure-tests
	cmake --build $(BUILD_DIR)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j 2

# Everything CI runs (.ci/run): the release build's tests, the same tests
# built with the sanitizers, the fuzz targets, the browser build in
# Chromium, the Debian package.
test:
	@scripts/install-deps test
	@$(MAKE) --no-print-directory check
	@$(MAKE) --no-print-directory test-sanitize fuzz-build
	fuzz/run $(FUZZ_BUILD_DIR) $(FUZZ_TEST_SECONDS) $(FUZZ_JOBS)
	@$(MAKE) --no-print-directory test-web
	@$(MAKE) --no-print-directory test-deb

# The browser build in headless Chromium (web/tests); exports are compared
# with cidrova-cli's. Skipped, with a word, only where emscripten or
# Chromium is missing.
CHROMIUM ?= /usr/bin/chromium
test-web: build
	@scripts/install-deps web-test
	@if ! command -v em++ >/dev/null 2>&1; then \
		echo "test-web: SKIPPED: emscripten (em++) is not installed; scripts/install-deps web-test installs it"; \
	elif [ ! -x "$(CHROMIUM)" ]; then \
		echo "test-web: SKIPPED: Chromium ($(CHROMIUM)) is not installed; scripts/install-deps web-test installs it"; \
	else \
		$(MAKE) --no-print-directory web && \
		CHROMIUM=$(CHROMIUM) CIDROVA_WEB_BUILD=$(WEB_BUILD_DIR) CIDROVA_CLI=$(BUILD_DIR)/cidrova-cli \
			node --test web/tests/browser_test.mjs; \
	fi

# The checks that exercise no native code of ours (label nonnative: the
# help texts against the manual pages and the completion, the desktop
# files, the layers' boundaries) have run in the release build already.
$(SANITIZE_BUILD_DIR)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" -DCIDROVA_SANITIZE=ON -DCIDROVA_TESTS=ON \
		-DCIDROVA_BENCH=OFF -DCIDROVA_WERROR=OFF

test-sanitize:
	@scripts/install-deps check
	@$(MAKE) --no-print-directory $(SANITIZE_BUILD_DIR)/build.ninja
	$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure -j 2 -LE nonnative

monkey:
	@scripts/install-deps check
	@$(MAKE) --no-print-directory $(SANITIZE_BUILD_DIR)/build.ninja
	$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR) --target monkey
	$(SANITIZER_ENV) $(SANITIZE_BUILD_DIR)/tests/gui/monkey --seed $(MONKEY_SEED) --seconds $(MONKEY_SECONDS) --large

$(FUZZ_BUILD_DIR)/build.ninja:
	cmake -S fuzz -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++-16

fuzz-build:
	@scripts/install-deps fuzz
	@$(MAKE) --no-print-directory $(FUZZ_BUILD_DIR)/build.ninja
	cmake --build $(FUZZ_BUILD_DIR)

fuzz: fuzz-build
	fuzz/run $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench:
	@scripts/install-deps bench
	$(CONFIGURE) -DCIDROVA_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target core_bench planning_bench sets_bench
	$(BUILD_DIR)/bench/core_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	$(BUILD_DIR)/bench/planning_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
	$(BUILD_DIR)/bench/sets_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# emscripten's tools need Debian's node modules (node-acorn), which a node
# from outside Debian does not look for.
web test-web: export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

web:
	@scripts/install-deps web --imgui-source $(WEB_BUILD_DIR)/imgui-src
	@[ -f $(WEB_BUILD_DIR)/build.ninja ] || emcmake cmake -S . -B $(WEB_BUILD_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DCIDROVA_IMGUI_SOURCE=$(CURDIR)/$(WEB_BUILD_DIR)/imgui-src \
		-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node)
	cmake --build $(WEB_BUILD_DIR)

serve-web: web
	node web/serve.mjs $(WEB_BUILD_DIR) $(WEB_PORT)

# The Debian package cidrova_<version>_<arch>.deb, built with dpkg-buildpackage
# from debian/ on a copy of the source in build-deb/.
deb:
	@scripts/install-deps deb
	scripts/build-deb

# The package built and checked: lintian, its contents and dependencies, and
# the installed files at work.
test-deb:
	@scripts/install-deps deb-test
	@$(MAKE) --no-print-directory deb
	tests/packaging/check_deb.sh "$$(scripts/build-deb --name)"

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR) $(WEB_BUILD_DIR) build-deb
