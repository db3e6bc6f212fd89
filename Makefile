# Orvalis: the two commands a newcomer needs are `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: deps configure build run run-editor test test-main test-asan bench clean

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Starts the editor; without a display it runs on a private Xvfb server.
run: build
	@if [ -n "$$DISPLAY" ]; then $(BUILD)/dist/ridgewright; \
	else echo "No DISPLAY set: starting ridgewright under xvfb-run"; xvfb-run -a $(BUILD)/dist/ridgewright; fi

test: test-main test-asan test-fuzz

test-main: build
	cd $(BUILD) && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j $(JOBS) --timeout 600

# The core libraries once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_SANITIZE=ON -DORVALIS_CORE_ONLY=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L core --timeout 900

bench: build
	@set -e; for b in $(BUILD)/bench/*; do echo "== $$(basename $$b)"; \
	  if [ -n "$$DISPLAY" ]; then $$b; else xvfb-run -a -s "-screen 0 1280x1024x24" $$b; fi; done

# libFuzzer targets (clang, own build): `make fuzz FUZZ_SECONDS=600`; `make test` runs each briefly.
FUZZ_SECONDS ?= 60
.PHONY: fuzz test-fuzz
fuzz: deps ; fuzz/run.sh build-fuzz $(FUZZ_SECONDS)
test-fuzz: deps ; fuzz/run.sh build-fuzz 5 --smoke

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
