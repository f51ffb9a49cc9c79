# The two commands a newcomer needs: `make run` and `make test`. Both install
# what is missing first (scripts/install-deps.sh).

JOBS ?= $(shell nproc)
CMAKE_GEN := -G Ninja
FUZZ_SECONDS ?= 20

.PHONY: all deps deps-run build run test test-native test-wayland test-asan test-windows test-fuzz test-deb \
        windows msi fuzz install uninstall deb screenshots bench clean

all: build

# `make run` and `make install` need only what builds and runs the Linux
# program; `make test` and the Windows builds need the rest as well.
deps-run:
	@bash scripts/install-deps.sh run

deps:
	@bash scripts/install-deps.sh test

build/build.ninja:
	cmake -S . -B build $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo

# The program and the palette tool; `make test` builds the tests.
build: deps-run build/build.ninja
	cmake --build build -j $(JOBS) --target PRTintwise prtintwise-palette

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

test-wayland: deps
	bash scripts/test-all.sh wayland

test-asan: deps
	bash scripts/test-all.sh asan

test-windows: deps
	bash scripts/test-all.sh windows

test-fuzz: deps
	bash scripts/test-all.sh fuzz

test-deb: deps
	bash scripts/test-all.sh deb

# The Windows program: build-win/PRTintwise.exe, one static exe, and the zip
# it is handed out in, build-win/PRTintwise-<version>-win64.zip.
windows: deps
	cmake -S . -B build-win $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
	cmake --build build-win -j $(JOBS) --target PRTintwise prtintwise-palette prt_zip

# The Windows installer, build-win/PRTintwise-<version>-win64.msi (msitools'
# wixl): Program Files\PRTintwise, a Start menu entry, an uninstall entry.
msi: deps
	cmake -S . -B build-win $(CMAKE_GEN) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=MinSizeRel
	cmake --build build-win -j $(JOBS) --target prt_msi
	@echo "make msi: build-win/$$(cd build-win && ls PRTintwise-*-win64.msi)"

# Each fuzz target for a longer, still bounded time.
fuzz: deps
	FUZZ_SECONDS=$${FUZZ_SECONDS:-300} bash scripts/test-all.sh fuzz

# Any prefix, blanks, quotes and $ included: the recipes take it from the
# environment, never spelt into a command line, and a prefix given to make is
# taken as typed, not expanded as make text. Each prefix keeps the list of
# what it received, so that `make uninstall PREFIX=...` removes exactly that.
ifeq ($(origin PREFIX),undefined)
PRT_PREFIX := $(HOME)/.local
else
PRT_PREFIX := $(value PREFIX)
endif
export PRT_PREFIX
install: build
	bash scripts/install.sh build "$$PRT_PREFIX"

uninstall:
	bash scripts/uninstall.sh "$$PRT_PREFIX"

# The Debian package, built from a copy of the sources in build-deb/ so that
# dpkg-buildpackage leaves the .deb there instead of in the checkout's
# parent; lintian's errors and warnings, on the package and its debug
# symbols, fail the build.
DEB_VERSION = $(shell dpkg-parsechangelog -l debian/changelog -S Version)
DEB_BASE = build-deb/prtintwise_$(DEB_VERSION)_$(shell dpkg-architecture -q DEB_HOST_ARCH)
deb: deps
	rm -rf build-deb && mkdir -p build-deb/src
	tar -cf - --exclude-vcs --anchored --exclude='./build*' --exclude='./obj-*' . | tar -xf - -C build-deb/src
	cd build-deb/src && DEB_BUILD_OPTIONS="parallel=$(JOBS) $${DEB_BUILD_OPTIONS:-}" dpkg-buildpackage -us -uc -b
	lintian --fail-on error,warning --display-info $(DEB_BASE).changes
	@echo "make deb: $(DEB_BASE).deb"

screenshots: deps build
	scripts/with-display.sh bash scripts/screenshots.sh

bench: deps build
	cmake --build build -j $(JOBS)
	bash bench/run.sh
	bash bench/eyedropper_bench.sh
	build/bench/list_codepage_bench
	bash bench/kill_saves.sh

clean:
	rm -rf build build-asan build-win build-fuzz build-deb
