# The two commands a newcomer needs:
#   make run    install what is missing, build a release build and start Tilor
#   make test   install what is missing, build with sanitizers and run every test,
#               then build, install and check the Debian package (scripts/check-package)
# Further: make bench (benchmarks), make fuzz (every fuzzer in FUZZERS, FUZZ_SECONDS each),
# make package (Debian package).

JOBS        ?= $(shell nproc)
BUILD       ?= build
TEST_BUILD  ?= build-test
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
PACKAGE_BUILD ?= build-package
FUZZ_SECONDS ?= 60
# ccache, where installed, lets rebuilds in other folders (work trees, fresh clones) reuse
# objects: paths below this folder are hashed relative to it.
CCACHE      := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
LAUNCHER    := -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
export CCACHE_MAXSIZE ?= 5G
endif
# Catalogues run to megabytes; libFuzzer would otherwise stop at 4 KiB inputs.
FUZZ_MAX_LEN ?= 1048576

.PHONY: all deps build run test bench fuzz package clean

all: build

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTILOR_BUILD_TESTS=OFF $(LAUNCHER)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/Tilor

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTILOR_SANITIZE=ON -DTILOR_BUILD_TESTS=ON $(LAUNCHER)
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && \
	  QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)
	bash scripts/check-package

bench: deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DTILOR_BUILD_TESTS=OFF -DTILOR_BUILD_BENCH=ON $(LAUNCHER)
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	@for b in $(BENCH_BUILD)/bin/bench_*; do echo "== $$b"; $$b; done
	@# Start-up once more on a real X server, as a user meets it.
	@if command -v xvfb-run >/dev/null; then \
	  echo "== $(BENCH_BUILD)/bin/bench_startup under Xvfb"; \
	  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" $(BENCH_BUILD)/bin/bench_startup; \
	fi

# Every fuzzer in FUZZERS (target fuzz_NAME) runs FUZZ_SECONDS on its own
# corpus folder fuzz-corpus/NAME, seeded from the files fuzz-seeds-NAME names.
FUZZERS ?= po_catalogue gpx_reader kml_reader geojson_reader place_reader overpass_reader \
           osm_xml_reader place_search_reply wms_layers wmts_layers
fuzz-seeds-po_catalogue   = languages/*.po
fuzz-seeds-gpx_reader     = tests/tracks/data/*.gpx
fuzz-seeds-kml_reader     = tests/tracks/data/*.kml tests/tracks/data/*.kmz
fuzz-seeds-geojson_reader = tests/tracks/data/*.geojson
fuzz-seeds-place_reader   = geodesy/fuzz/corpus/*
fuzz-seeds-overpass_reader = osm/fuzz/corpus/*.json
fuzz-seeds-osm_xml_reader = osm/fuzz/corpus/*.osm
fuzz-seeds-place_search_reply = map/places/fuzz/corpus/*
fuzz-seeds-wms_layers     = imagery/fuzz/corpus/*
fuzz-seeds-wmts_layers    = imagery/fuzz/wmts-corpus/*

define run-fuzzer
	mkdir -p fuzz-corpus/$(1)
	for s in $(fuzz-seeds-$(1)); do if [ -f "$$s" ]; then cp -n "$$s" fuzz-corpus/$(1)/; fi; done
	$(FUZZ_BUILD)/bin/fuzz_$(1) -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) fuzz-corpus/$(1)

endef

fuzz: deps
	CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILOR_BUILD_TESTS=OFF -DTILOR_BUILD_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZERS))
	$(foreach f,$(FUZZERS),$(call run-fuzzer,$(f)))

# Debian package from a release build; the .deb lands in $(PACKAGE_BUILD)/.
package: deps
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DTILOR_BUILD_TESTS=OFF $(LAUNCHER)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	rm -f $(PACKAGE_BUILD)/tilor_*.deb
	cd $(PACKAGE_BUILD) && cpack -G DEB
	@echo "package: $$(ls $(PACKAGE_BUILD)/tilor_*.deb)"

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD)
