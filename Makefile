# Orvalis: the two commands a newcomer needs are `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_GEN  := -G Ninja

.PHONY: deps configure build run edit reference package test test-main test-asan bench clean

deps:
	@scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

XVFB       := xvfb-run -a -s "-screen 0 1280x1024x24"
SNAPSHOTS  := $(abspath $(BUILD))/snapshots
DIST       := $(abspath $(BUILD))/dist
# The view of the demo world that the README shows.
DEMO_VIEW  := --size 640x480 --camera 45,100,270,3 --set "HiRes Textures=1" --set "Texture Filter=1" --set "Draw Depth=100"

# Starts the viewer (its setup window first) on the bundled demo world. Without a display it
# renders the demo world headless into $(SNAPSHOTS)/ and prints the picture's path.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then cd $(DIST) && ./Orvalis; \
	else mkdir -p $(SNAPSHOTS) && echo "No display: rendering the demo world headless" && \
	  QT_QPA_PLATFORM=xcb $(XVFB) $(DIST)/Orvalis --snapshot $(SNAPSHOTS)/demo.png \
	    --landscape $(DIST)/hmp/demo.lnd $(DEMO_VIEW) >/dev/null && \
	  echo "Snapshot of the demo world: $(SNAPSHOTS)/demo.png"; fi

# Starts the editor. Without a display it opens the demo world in the batch mode and writes its
# preview picture into $(SNAPSHOTS)/.
edit: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then cd $(DIST) && ./ridgewright; \
	else mkdir -p $(SNAPSHOTS) && echo "No display: rendering the demo world's preview headless" && \
	  printf 'open hmp/demo.lnd\nrender-heightmap $(SNAPSHOTS)/demo-preview.png\ninfo\n' | \
	    (cd $(DIST) && ./ridgewright --batch - --root .) && \
	  echo "Preview of the demo world: $(SNAPSHOTS)/demo-preview.png"; fi

# Renders the end-to-end world again and keeps it as the test's reference picture.
reference: build
	cd $(BUILD) && ORVALIS_UPDATE_REFERENCE=1 QT_QPA_PLATFORM=xcb $(XVFB) \
	  tests/e2e/orvalis_e2e_tests --gtest_filter='EndToEnd.WorldLooks*'
	@echo "Reference picture: tests/e2e/reference/world.png"

# The Debian package, $(BUILD)/orvalis_VERSION_amd64.deb, for `sudo apt install ./build/orvalis_..._amd64.deb`.
package: build
	cmake --build $(BUILD) --target package -j $(JOBS)

test: test-main test-asan test-fuzz

# Tests that draw start X servers of their own (scripts/run_on_own_display.sh); none uses the
# caller's display, so a desktop session and a machine without one run the same suite.
test-main: build
	cd $(BUILD) && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -j $(JOBS) --timeout 600

# The core libraries once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVALIS_SANITIZE=ON -DORVALIS_CORE_ONLY=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L core --timeout 900

bench: build
	@set -e; for b in $(BUILD)/bench/*; do echo "== $$(basename $$b)"; \
	  if [ -n "$$DISPLAY" ]; then $$b; else scripts/run_on_own_display.sh $$b; fi; done

# libFuzzer targets (clang, own build): `make fuzz FUZZ_SECONDS=600`; `make test` runs each briefly.
FUZZ_SECONDS ?= 60
.PHONY: fuzz test-fuzz
fuzz: deps ; fuzz/run.sh build-fuzz $(FUZZ_SECONDS)
test-fuzz: deps ; fuzz/run.sh build-fuzz 5 --smoke

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-fuzz
