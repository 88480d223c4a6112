# Cidrova: `make run` builds and opens the window program, `make test`
# builds everything and runs every test. Both install missing Debian
# packages first.

BUILD_DIR ?= build
BUILD_TYPE ?= Release
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

# `make test` also runs every test in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, and each fuzz target for FUZZ_TEST_SECONDS;
# `make fuzz` runs each fuzz target for FUZZ_SECONDS.
SANITIZE_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TEST_SECONDS ?= 5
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

.PHONY: all deps configure build run test test-sanitize test-deb test-web fuzz fuzz-build bench install deb clean \
	web serve-web monkey

all: build

deps:
	@scripts/install-deps

$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake --build $(BUILD_DIR)

# Only the window program and what it is built from, not the tests and
# benchmarks: `make test` and `make bench` build those.
run: configure
	cmake --build $(BUILD_DIR) --target cidrova
	$(BUILD_DIR)/cidrova

test: build
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j 2
	@$(MAKE) --no-print-directory test-sanitize fuzz-build
	fuzz/run $(FUZZ_BUILD_DIR) $(FUZZ_TEST_SECONDS)
	@$(MAKE) --no-print-directory test-web
	@$(MAKE) --no-print-directory test-deb

# The browser build in headless Chromium (web/tests); exports are compared
# with cidrova-cli's. Skipped, with a word, only where emscripten or
# Chromium is missing.
CHROMIUM ?= /usr/bin/chromium
test-web: build
	@if ! command -v em++ >/dev/null 2>&1; then \
		echo "test-web: SKIPPED: emscripten (em++) is not installed; scripts/install-deps installs it"; \
	elif [ ! -x "$(CHROMIUM)" ]; then \
		echo "test-web: SKIPPED: Chromium ($(CHROMIUM)) is not installed; scripts/install-deps installs it"; \
	else \
		$(MAKE) --no-print-directory web && \
		CHROMIUM=$(CHROMIUM) CIDROVA_WEB_BUILD=$(WEB_BUILD_DIR) CIDROVA_CLI=$(BUILD_DIR)/cidrova-cli \
			node --test web/tests/browser_test.mjs; \
	fi

$(SANITIZE_BUILD_DIR)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		"-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1" -DCIDROVA_SANITIZE=ON -DCIDROVA_BENCH=OFF -DCIDROVA_WERROR=OFF

test-sanitize: deps $(SANITIZE_BUILD_DIR)/build.ninja
	$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR)
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD_DIR) --output-on-failure -j 2

monkey: deps $(SANITIZE_BUILD_DIR)/build.ninja
	$(SANITIZER_ENV) cmake --build $(SANITIZE_BUILD_DIR) --target monkey
	$(SANITIZER_ENV) $(SANITIZE_BUILD_DIR)/tests/gui/monkey --seed $(MONKEY_SEED) --seconds $(MONKEY_SECONDS) --large

$(FUZZ_BUILD_DIR)/build.ninja:
	cmake -S fuzz -B $(FUZZ_BUILD_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++-16

fuzz-build: deps $(FUZZ_BUILD_DIR)/build.ninja
	cmake --build $(FUZZ_BUILD_DIR)

fuzz: fuzz-build
	fuzz/run $(FUZZ_BUILD_DIR) $(FUZZ_SECONDS)

bench: configure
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
	@scripts/install-deps --imgui-source $(WEB_BUILD_DIR)/imgui-src
	@[ -f $(WEB_BUILD_DIR)/build.ninja ] || emcmake cmake -S . -B $(WEB_BUILD_DIR) -G Ninja \
		-DCMAKE_BUILD_TYPE=Release -DCIDROVA_IMGUI_SOURCE=$(CURDIR)/$(WEB_BUILD_DIR)/imgui-src \
		-DCMAKE_CROSSCOMPILING_EMULATOR=$$(command -v node)
	cmake --build $(WEB_BUILD_DIR)

serve-web: web
	node web/serve.mjs $(WEB_BUILD_DIR) $(WEB_PORT)

# The Debian package cidrova_<version>_<arch>.deb, built with dpkg-buildpackage
# from debian/ on a copy of the source in build-deb/.
deb: deps
	scripts/build-deb

# The package built and checked: lintian, its contents and dependencies, and
# the installed files at work.
test-deb: deb
	tests/packaging/check_deb.sh "$$(scripts/build-deb --name)"

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_BUILD_DIR) $(FUZZ_BUILD_DIR) $(WEB_BUILD_DIR) build-deb
