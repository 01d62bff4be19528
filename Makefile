# Thin wrapper over CMake + Ninja. `make test` and `make run` set up a fresh
# Debian machine first.
BUILD_DIR ?= build
BENCH_DIR ?= build-release
SANITIZE_DIR ?= build-sanitized
JOBS ?= $(shell nproc)
# WERROR=ON turns compiler warnings into errors (CI builds that way).
WERROR ?= OFF
CMAKE_FLAGS = -G Ninja -DTAVRIN_WERROR=$(WERROR) -DTAVRIN_BUILD_BENCHMARKS=OFF
CTEST = ctest --output-on-failure -j $(JOBS) --timeout 600

.PHONY: deps configure build test run bench test-sanitized install clean

deps:
	@scripts/install-deps

configure:
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: deps build
	@cd $(BUILD_DIR) && $(CTEST)

# Only the two programs and their resources: tests and benchmarks build under
# `make test` and `make bench`.
run: deps configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tavrin_programs
	@scripts/run

bench: deps
	@cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVRIN_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@scripts/run-benchmarks $(BENCH_DIR)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-sanitized: deps
	@cmake -S . -B $(SANITIZE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DTAVRIN_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && $(CTEST)

install: build
	@cmake --install $(BUILD_DIR)

clean:
	@rm -rf $(BUILD_DIR) $(BENCH_DIR) $(SANITIZE_DIR)
