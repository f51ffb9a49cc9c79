# The two commands a newcomer needs: `make run` and `make test`. Both install
# what is missing first (scripts/install-deps.sh).

JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
FUZZ_SECONDS ?= 20

.PHONY: all deps build run test test-native test-asan test-windows test-fuzz \
        windows fuzz install screenshots bench clean

all: build

deps:
	@bash scripts/install-deps.sh

build/build.ninja:
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps build/build.ninja
	cmake --build build -j $(JOBS)

# Starts the Linux program; its program folder is build/.
run: build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
	  echo "make run: no display; starting on a private Xvfb (see scripts/with-display.sh)"; \
	  scripts/with-display.sh ./build/PRTintwise; \
	else ./build/PRTintwise; fi

test: deps
	bash scripts/test-all.sh

test-native: deps
	bash scripts/test-all.sh native

test-asan: deps
	bash scripts/test-all.sh asan

test-windows: deps
	bash scripts/test-all.sh windows

test-fuzz: deps
	bash scripts/test-all.sh fuzz

# The Windows program: build-win/PRTintwise.exe, one static exe.
windows: deps
	cmake -S . -B build-win $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
	cmake --build build-win -j $(JOBS) --target PRTintwise prtintwise-palette

# Each fuzz target for a longer, still bounded time.
fuzz: deps
	FUZZ_SECONDS=$${FUZZ_SECONDS:-300} bash scripts/test-all.sh fuzz

PREFIX ?= $(HOME)/.local
install: build
	cmake --install build --prefix $(PREFIX)

screenshots: build
	scripts/with-display.sh bash scripts/screenshots.sh

bench: build
	bash bench/run.sh
	build/bench/list_codepage_bench
	bash bench/kill_saves.sh

clean:
	rm -rf build build-asan build-win build-fuzz
