# The two commands: `make run` and `make test`. Both install what is missing first.
# WERROR=ON (as CI builds) makes every compiler warning an error.
MAKEFLAGS += --no-print-directory
BUILD_DIR ?= build
FUZZ_DIR  ?= build-fuzz
SANITIZE_DIR ?= build-sanitize
RUN_DIR   ?= run
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX    ?= /usr/local
WERROR    ?= OFF

.PHONY: all deps configure build run test sanitize install package bench fuzz fuzz-build \
	fuzz-seeds screenshot clean

all: build

deps:
	@./scripts/install-deps.sh

# The Release build folder; configuring also puts the help page yardim.htm there.
configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DVELUNOR_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds the program alone (no tests, no benchmarks) and starts it in its
# working folder, which holds data1.cds and the help page. Needs a display.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target velunor
	@mkdir -p $(RUN_DIR)
	@cp $(BUILD_DIR)/yardim.htm $(RUN_DIR)/yardim.htm
	@cd $(RUN_DIR) && ../$(BUILD_DIR)/velunor

# CTest shows a passing test's output to nobody, so after the run the cases
# that skipped inside passing tests are listed from its log, each with its
# reason (a missing corpus, a step that needs root). CTest's status stays.
CTEST = QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS); status=$$?; \
  grep -h '^SKIP   :' Testing/Temporary/LastTest.log | sed 's/^SKIP   : /skipped: /'; \
  exit $$status

test: build
	@cd $(BUILD_DIR) && $(CTEST)

# The whole test suite built with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer, in its own build folder; any finding fails its test.
# Leak checking stays on: the suite, Qt included, leaves no leak behind; only
# leaks inside the system libraries named in tests/lsan.supp are let pass.
SANITIZER_OPTIONS = \
  ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS='suppressions="$(CURDIR)/tests/lsan.supp":print_suppressions=0'
sanitize: deps
	@cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" -DVELUNOR_SANITIZE=ON \
	  -DVELUNOR_BUILD_BENCH=OFF -DVELUNOR_WERROR=$(WERROR) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && export $(SANITIZER_OPTIONS) && $(CTEST)

# Installs under $(PREFIX), below $(DESTDIR) when given (for packagers).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# Builds the Debian package $(BUILD_DIR)/velunor_<version>_<arch>.deb.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do $$b; done

# The fuzz targets, built with clang.
fuzz-build: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELUNOR_BUILD_FUZZ=ON -DVELUNOR_BUILD_TESTS=OFF -DVELUNOR_BUILD_BENCH=OFF \
	  -DVELUNOR_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers

# Fuzzes each target for FUZZ_SECONDS.
fuzz: fuzz-build
	@./scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Runs each fuzz target once over its seeds (as CI does).
fuzz-seeds: fuzz-build
	@./scripts/run-fuzzers.sh --seeds $(FUZZ_DIR)

# Renders the main window headless to docs/screenshot.png (the README's picture).
screenshot: build
	@$(BUILD_DIR)/app/velunor_screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR) $(SANITIZE_DIR)
