# The two entry points: `make run` and `make test`. Each first installs what is missing.
JOBS ?= $(shell nproc)
CMAKE_CONFIGURE = cmake -G Ninja -Wno-dev
XVFB = $(if $(DISPLAY),,xvfb-run -a)

.PHONY: run test setup fuzz bench

setup:
	@bash scripts/install-deps.sh

run: setup
	@$(CMAKE_CONFIGURE) -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build/release --target marlwick -j $(JOBS)
	cd data && ../build/release/marlwick

test: setup
	@$(CMAKE_CONFIGURE) -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
		-DMARLWICK_TESTS=ON -DMARLWICK_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)
	@$(CMAKE_CONFIGURE) -S . -B build/tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
		-DMARLWICK_TSAN=ON >/dev/null
	@cmake --build build/tsan -j $(JOBS)
	cd build/test && $(XVFB) ctest --output-on-failure -j $(JOBS) --timeout 300
	cd build/tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" ctest --output-on-failure -j $(JOBS) --timeout 300

bench: setup
	@$(CMAKE_CONFIGURE) -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMARLWICK_BENCHMARKS=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do echo "== $$b"; $$b; done
