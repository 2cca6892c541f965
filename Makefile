# `make run` and `make test` install what is missing, build, then run or test.
.PHONY: deps build-native build-mingw build-clang build-fuzz build run test test-native test-mingw \
	test-clang test-fuzz fuzz tidy run-tests-mingw \
	screenshots bench dist clean

deps:
	@bash scripts/install-deps.sh

build-native: deps
	@cmake --preset native >/dev/null
	@cmake --build --preset native

build-mingw: deps
	@cmake --preset mingw >/dev/null
	@cmake --build --preset mingw

# The same program and window tests with a second compiler: clang on the MinGW-w64 libraries.
build-clang: deps
	@cmake --preset clang-mingw >/dev/null
	@cmake --build --preset clang-mingw

# The fuzz targets of the portable core: clang with libFuzzer and the sanitizers.
build-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz

build: build-mingw

run: build-mingw
	@bash scripts/run.sh build/mingw/bin/zelvora.exe

test-native: build-native
	@ctest --preset native

# Each fuzz target over its corpus and a few seconds more.
test-fuzz: build-fuzz
	@ctest --preset fuzz

# Each fuzz target for FUZZ_SECONDS on one core; failing inputs are kept in build/fuzz/fuzz-crashes.
FUZZ_SECONDS ?= 180
fuzz: build-fuzz
	@bash tests/fuzz/run.sh build/fuzz/bin $(FUZZ_SECONDS)

test-mingw: build-mingw
	@ctest --preset mingw

test-clang: build-clang
	@ctest --preset clang-mingw

# The MinGW tests mostly wait for windows and timers under Wine: the clang build and its tests
# run meanwhile.
test: test-native test-fuzz build-mingw
	@$(MAKE) --no-print-directory -j2 run-tests-mingw test-clang

run-tests-mingw:
	@ctest --preset mingw

# Static analysis of the program's sources with the checks in .clang-tidy.
tidy: build-clang
	@run-clang-tidy -quiet -p build/clang-mingw -j 2 '/src/.*\.cpp$$'

screenshots: build-mingw
	@bash scripts/screenshots.sh build/mingw/bin
	@bash scripts/warning-shot.sh build/mingw

bench: build-mingw
	@bash scripts/bench.sh build/mingw/bin

# The setup, the portable zip, the winget and Scoop manifests and SHA256SUMS, into dist/.
dist: deps
	@cmake --preset mingw >/dev/null
	@cmake --build --preset mingw --target zelvora
	@bash scripts/dist.sh build/mingw dist

clean:
	rm -rf build dist
