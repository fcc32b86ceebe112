# The two commands: `make run` and `make test`. Both install what is missing first.
MAKEFLAGS += --no-print-directory
BUILD_DIR ?= build
FUZZ_DIR  ?= build-fuzz
RUN_DIR   ?= run
JOBS      ?= $(shell nproc)
FUZZ_SECONDS ?= 60
PREFIX    ?= /usr/local

.PHONY: all deps build run test install package bench fuzz screenshot clean

all: build

deps:
	@./scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Starts Velunor in its working folder, which holds data1.cds and the help page.
run: build
	@mkdir -p $(RUN_DIR)
	@cp $(BUILD_DIR)/yardim.htm $(RUN_DIR)/yardim.htm
	@cd $(RUN_DIR) && ../$(BUILD_DIR)/velunor

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Installs under $(PREFIX), below $(DESTDIR) when given (for packagers).
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip

# Builds the Debian package $(BUILD_DIR)/velunor_<version>_<arch>.deb.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

bench: build
	@for b in $(BUILD_DIR)/bench/bench_*; do $$b; done

fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DVELUNOR_BUILD_FUZZ=ON -DVELUNOR_BUILD_TESTS=OFF -DVELUNOR_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@./scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

# Renders the main window headless to docs/screenshot.png (the README's picture).
screenshot: build
	@$(BUILD_DIR)/app/velunor_screenshot docs/screenshot.png

clean:
	rm -rf $(BUILD_DIR) $(FUZZ_DIR)
