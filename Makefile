# lumoria2: `make demo` runs the main job, `make test` builds and runs every
# test in the three configurations (native, 32-bit, sanitizers), then runs
# every fuzz target for a bounded time.
JOBS ?= $(shell nproc)
BUILD := build
CONFIGS := native m32 asan

CMAKE_native := -DCMAKE_BUILD_TYPE=RelWithDebInfo
CMAKE_m32 := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/m32.cmake -DLUMORIA2_BENCH=OFF
CMAKE_asan := -DCMAKE_BUILD_TYPE=Debug -DLUMORIA2_SANITIZE=ON -DLUMORIA2_BENCH=OFF
CMAKE_fuzz := -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DLUMORIA2_FUZZ=ON -DLUMORIA2_BENCH=OFF

.PHONY: deps demo test fuzz build $(addprefix build-,$(CONFIGS)) $(addprefix test-,$(CONFIGS)) clean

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

# The main job: the plug-in described, then every bundled sample photo
# rendered by the host through the plug-in's exports as a two-second clip,
# then the demo show (resources/demo-show.json: photos, one with a camera
# path, and a collage) rendered element by element by the plug-in's render.
DEMO_OUT := $(BUILD)/demo
DEMO_SHOW := resources/demo-show.json
DEMO_SHOW_ELEMENTS := 0 1 2 3
demo: build-native
	$(BUILD)/native/bin/lumoria2 info
	mkdir -p $(DEMO_OUT)
	for photo in resources/samples/*.jpg; do \
	  clip=$(DEMO_OUT)/$$(basename $$photo .jpg).mp4; \
	  $(BUILD)/native/bin/lumoria2 render $$photo --clip 50 -o $$clip 2>/dev/null || exit 1; \
	done
	@echo "demo clips:"; ls -1 $(DEMO_OUT)/*.mp4
	mkdir -p $(DEMO_OUT)/show
	for n in $(DEMO_SHOW_ELEMENTS); do \
	  $(BUILD)/native/bin/lumoria2 render $(DEMO_SHOW) --element $$n -o $(DEMO_OUT)/show/element-$$n.mp4 \
	    >/dev/null 2>$(DEMO_OUT)/show/element-$$n.log || { cat $(DEMO_OUT)/show/element-$$n.log; exit 1; }; \
	done
	@echo "demo show clips, one per element of $(DEMO_SHOW):"; ls -1 $(DEMO_OUT)/show/*.mp4

test: test-native test-m32 test-asan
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
