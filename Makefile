# lumoria2: `make demo` runs the main job, `make test` builds and runs every
# test in the four configurations (native, 32-bit, sanitizers, and 32-bit
# Windows under wine), then runs every fuzz target for a bounded time.
# `make dll` builds the plug-in for Windows alone (build/windows/bin/lumoria2.dll).
JOBS ?= $(shell nproc)
BUILD := build
CONFIGS := native m32 asan windows

CMAKE_native := -DCMAKE_BUILD_TYPE=RelWithDebInfo
CMAKE_m32 := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/m32.cmake -DLUMORIA2_BENCH=OFF
CMAKE_asan := -DCMAKE_BUILD_TYPE=Debug -DLUMORIA2_SANITIZE=ON -DLUMORIA2_BENCH=OFF
CMAKE_windows := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake
CMAKE_fuzz := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUMORIA2_FUZZ=ON -DLUMORIA2_BENCH=OFF

.PHONY: deps demo test fuzz build dll $(addprefix build-,$(CONFIGS)) $(addprefix test-,$(CONFIGS)) clean

deps:
	@sh scripts/install-deps.sh

# Configures a build folder once; later runs only build.
$(BUILD)/%/build.ninja:
	cmake -S . -B $(BUILD)/$* -G Ninja $(CMAKE_$*)

$(addprefix build-,$(CONFIGS)): build-%: deps $(BUILD)/%/build.ninja
	cmake --build $(BUILD)/$* -j $(JOBS)

$(addprefix test-,$(CONFIGS)): test-%: build-%
	cd $(BUILD)/$* && ctest --output-on-failure -j $(JOBS)

build: build-native

dll: deps $(BUILD)/windows/build.ninja
	cmake --build $(BUILD)/windows -j $(JOBS) --target lumoria2
	@echo "plug-in for Windows: $(BUILD)/windows/bin/lumoria2.dll"

# The main job: the plug-in described, then the demo show
# (resources/demo-show.json: photos, one turned, one with a camera path, a
# still and a clip of a video, a collage, joined by transitions with a chime
# on each) made as a host makes it: the editor opened through ACTION_GUI, its
# Finish pressed, the storyboard written as one video, with a contact sheet
# of one frame per scene and transition.
DEMO_OUT := $(BUILD)/demo
DEMO_SHOW := resources/demo-show.json
demo: build-native
	$(BUILD)/native/bin/lumoria2 info
	rm -rf $(DEMO_OUT)/project && mkdir -p $(DEMO_OUT)
	$(BUILD)/native/bin/lumoria2 show $(DEMO_SHOW) --project $(DEMO_OUT)/project -o $(DEMO_OUT)/show.mp4 \
	  --contact-sheet $(DEMO_OUT)/contact-sheet.png 2>$(DEMO_OUT)/show.log || { cat $(DEMO_OUT)/show.log; exit 1; }
	@echo "the finished show: $(DEMO_OUT)/show.mp4"
	@echo "its contact sheet: $(DEMO_OUT)/contact-sheet.png"

test: test-native test-m32 test-asan test-windows
	$(MAKE) fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)

TEST_FUZZ_SECONDS ?= 30

clean:
	rm -rf $(BUILD)

# libFuzzer targets (clang), each run for FUZZ_SECONDS on its seed corpus;
# `make test` runs them briefly, `make fuzz FUZZ_SECONDS=600` for long runs.
# Every target needs a folder of seeds under fuzz/corpus named after it, with
# no empty file in it, and every folder there needs its target.
FUZZ_SECONDS ?= 60
fuzz: deps $(BUILD)/fuzz/build.ninja
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzz_all
	@for seeds in fuzz/corpus/*/; do \
	  name=$$(basename $$seeds); \
	  [ -x $(BUILD)/fuzz/bin/$${name}_fuzz ] || { echo "fuzz: $$seeds has no target $${name}_fuzz" >&2; exit 1; }; \
	done
	for f in $(BUILD)/fuzz/bin/*_fuzz; do \
	  name=$$(basename $$f _fuzz); seeds=fuzz/corpus/$$name; \
	  [ -d $$seeds ] || { echo "fuzz: $$name has no seed folder $$seeds" >&2; exit 1; }; \
	  [ -n "$$(find $$seeds -type f -size +0c)" ] || { echo "fuzz: $$seeds holds no seed" >&2; exit 1; }; \
	  empty=$$(find $$seeds -type f -size 0c); \
	  [ -z "$$empty" ] || { echo "fuzz: empty seed files:" $$empty >&2; exit 1; }; \
	  mkdir -p $(BUILD)/fuzz/corpus-$$name; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$(BUILD)/fuzz/ $(BUILD)/fuzz/corpus-$$name $$seeds || exit 1; \
	done
