# make run   - install what is missing, build, start the program
# make test  - install what is missing, build with the sanitizers, run every test
# make bench - build Release and run the benchmarks
# make fuzz  - build the fuzz targets with clang and run each for a bounded time

JOBS ?= $(shell nproc)
GEN := -G Ninja
RELEASE_DIR := build/release
ASAN_DIR := build/asan
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps run test bench fuzz clean

all: deps
	cmake -S . -B $(RELEASE_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DZR_BUILD_TESTS=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

deps:
	@scripts/install-deps

run: all
	$(RELEASE_DIR)/app/gui/zorva

test: deps
	cmake -S . -B $(ASAN_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Asan -DZR_BUILD_TESTS=ON
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench $(GEN) -DCMAKE_BUILD_TYPE=Release -DZR_BUILD_TESTS=OFF -DZR_BUILD_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	scripts/run-bench build/bench

fuzz: deps
	cmake -S . -B $(FUZZ_DIR) $(GEN) -DCMAKE_BUILD_TYPE=Release -DZR_BUILD_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	scripts/run-fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf build
