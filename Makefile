# The two commands of the README: `make run` and `make test`. Both install what is
# missing (scripts/setup.sh), configure with CMake and Ninja, and build: `make run` what it
# starts, `make test` everything.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
BREVOLAN_EPA_BIN ?= $(HOME)/epa/bin

.PHONY: all setup configure build run test test-main test-sanitize fuzz accept clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	cmake -S . -B $(BUILD) -G Ninja

# Every target: the program, the console programs, the tests and the benchmarks.
build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program and the console programs it starts; the tests wait for `make test`.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target programs
	$(BUILD)/bin/brevolan

# Under AddressSanitizer and UndefinedBehaviorSanitizer, the whole program built once more
# with the console programs' tests and, of the desktop program's, the window sweeps that
# open, move through, leave and close every window and the tests that destroy an owner of a
# running program (tests/gui/CMakeLists.txt); then every test of the full build, then each
# fuzz target for FUZZ_SECONDS without a finding.
test: test-sanitize test-main fuzz

test-main: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize: setup
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DBREVOLAN_TOOLS_ONLY=OFF -DBREVOLAN_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# The readers of control files and result files under libFuzzer (clang), all targets at once.
fuzz: setup
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	    -DBREVOLAN_TOOLS_ONLY=ON -DBREVOLAN_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	bash scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The tests whose suite or name holds "Public": each written model file judged by its public
# EPA program, and each walk that runs a model run against the public program, from the
# folder BREVOLAN_EPA_BIN (aermod, aermod21112, aermet, aermap, bpipprm, screen3). A program
# missing there fails its tests instead of skipping them.
accept: build
	@test -d "$(BREVOLAN_EPA_BIN)" || { echo "BREVOLAN_EPA_BIN: no folder $(BREVOLAN_EPA_BIN)"; exit 1; }
	BREVOLAN_EPA_BIN="$(abspath $(BREVOLAN_EPA_BIN))" BREVOLAN_REQUIRE_PUBLIC=1 \
	    ctest --test-dir $(BUILD) -R Public --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
