# The two entry points: `make run` and `make test`. Each first installs what is missing.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 5
# When this make started, for the wall time in the summary of `make test`.
START := $(shell date +%s)
CONFIGURE = bash scripts/configure.sh
# The sanitizer builds: little optimisation, line tables only (enough for the sanitizers' reports), and each
# target compiled in batches of files, which halves a full build.
SANITIZER_BUILD = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DMARLWICK_UNITY_BUILD=ON
# Let clones in other directories share the compiler cache.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: run test setup release-build fuzz fuzz-build bench

setup:
	@bash scripts/install-deps.sh

# The demo with our own game server beside it: the script builds the demo's assets, starts the server, runs the
# client and stops the server when the client exits or make is interrupted.
run: setup release-build
	@JOBS=$(JOBS) bash scripts/run-demo.sh build/release

# The program as `make run` builds it: in the same batches of files as the test build, which compiles every one
# of them, so that `make test` fails wherever `make run` would; the header check keeps each header whole.
release-build:
	@$(CONFIGURE) build/release -DCMAKE_BUILD_TYPE=Release -DMARLWICK_UNITY_BUILD=ON
	@cmake --build build/release --target marlwick -j $(JOBS)

test: setup
	@$(CONFIGURE) build/test $(SANITIZER_BUILD) -DMARLWICK_TESTS=ON -DMARLWICK_SANITIZE=ON
	@# The schemas' generated headers come first: the header check compiles headers that include them.
	@cmake --build build/test --target client_protobuf -j $(JOBS)
	@bash scripts/check-headers.sh build/test $(JOBS)
	@cmake --build build/test -j $(JOBS)
	@$(CONFIGURE) build/tsan $(SANITIZER_BUILD) -DMARLWICK_TSAN=ON
	@cmake --build build/tsan --target test_concurrency_tsan -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-build
	@bash scripts/run-tests.sh $(START) $(JOBS) $(FUZZ_SECONDS)

fuzz: setup fuzz-build

fuzz-build:
	@CC=clang CXX=clang++ $(CONFIGURE) build/fuzz $(SANITIZER_BUILD) -DMARLWICK_FUZZ=ON
	@cmake --build build/fuzz --target fuzz_targets -j $(JOBS)

bench: setup
	@$(CONFIGURE) build/bench -DCMAKE_BUILD_TYPE=Release -DMARLWICK_BENCHMARKS=ON
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do echo "== $$b"; $(XVFB) $$b; done
