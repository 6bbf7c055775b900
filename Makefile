# The two entry points: `make run` and `make test`. Each first installs what is missing.
JOBS ?= $(shell nproc)
CMAKE_CONFIGURE = cmake -G Ninja -Wno-dev
XVFB = $(if $(DISPLAY),,xvfb-run -a)
# Let clones in other directories share the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test setup fuzz fuzz-build bench

setup:
	@bash scripts/install-deps.sh

run: setup
	@$(CMAKE_CONFIGURE) -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/release --target marlwick -j $(JOBS)
	cd data && ../build/release/src/marlwick

test: setup
	@$(CMAKE_CONFIGURE) -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
		-DMARLWICK_TESTS=ON -DMARLWICK_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@$(CMAKE_CONFIGURE) -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
		-DMARLWICK_TSAN=ON >/dev/null
	@cmake --build build/tsan -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-build
	cd build/test && MARLWICK_NO_DIALOGS=1 $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 300
	cd build/tsan && MARLWICK_NO_DIALOGS=1 TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j $(JOBS) --timeout 300
	@bash scripts/run-fuzzers.sh build/fuzz $(FUZZ_SECONDS)

FUZZ_SECONDS ?= 5

fuzz: setup fuzz-build

fuzz-build:
	@CC=clang CXX=clang++ $(CMAKE_CONFIGURE) -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
		-DMARLWICK_FUZZ=ON >/dev/null
	@cmake --build build/fuzz -j $(JOBS)

bench: setup
	@$(CMAKE_CONFIGURE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMARLWICK_BENCHMARKS=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do echo "== $$b"; $(XVFB) $$b; done
