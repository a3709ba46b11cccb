# The two commands of the README: `make run` and `make test`. Plain `make` builds the game, the
# tools, the test games and the benchmarks.
JOBS ?= $(shell nproc)
GEN := -G Ninja
BUILD := build
TESTBUILD := build/asan
FUZZ_SECONDS ?= 60

.PHONY: all build run test setup bench fuzz clean

all: build

setup:
	@bash scripts/setup

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVINT_TESTS=OFF

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/game && ../bin/orvint

$(TESTBUILD)/build.ninja:
	cmake -S . -B $(TESTBUILD) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DORVINT_SANITIZE=ON -DORVINT_BENCH=OFF

test: setup $(TESTBUILD)/build.ninja
	cmake --build $(TESTBUILD) -j $(JOBS)
	cd $(TESTBUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# Every benchmark, start-up (bench_startup) included.
bench: build
	@for b in $(BUILD)/bin/bench_*; do echo "== $$b"; $$b; done

# Builds every fuzz/<name>_fuzz.cpp with clang and runs each for FUZZ_SECONDS.
fuzz: setup
	cmake -S . -B build/fuzz $(GEN) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DORVINT_FUZZ=ON -DORVINT_TESTS=OFF -DORVINT_BENCH=OFF -DFUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all
	cmake --build build/fuzz --target fuzz_run

clean:
	rm -rf $(BUILD)
