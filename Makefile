# The two commands of the README, and the pieces they are made of.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30
FUZZ_TARGETS = text_after_separator number_parsing read_stage_filters efc_input picture_decoding
JOBS ?= $(shell nproc)

SANITIZER_OPTIONS = ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
                    LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
                    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

PREFIX ?= /usr/local

.PHONY: all deps build test test-sanitize fuzz run bench clean install package pictures

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer; any report fails.
test-sanitize: deps
	cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DQSPLOT_SANITIZE=ON
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	$(SANITIZER_OPTIONS) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

# libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer: each target first over its
# committed corpus, then for FUZZ_SECONDS on inputs of its own; a crash or report fails.
fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQSPLOT_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	for target in $(FUZZ_TARGETS); do \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$target && \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$target -runs=0 fuzz/corpus/$$target && \
	  $(FUZZ_BUILD)/fuzz/fuzz_$$target -max_total_time=$(FUZZ_SECONDS) -max_len=8192 -print_final_stats=1 \
	    $(FUZZ_BUILD)/corpus/$$target fuzz/corpus/$$target || exit 1; \
	done

# The window, started in the folder of the bundled example filters.
run: build
	cd examples && $(abspath $(BUILD))/src/app/qsplot

# How fast drawings are on this machine (a few minutes; not part of the tests).
bench: build
	$(BUILD)/bench/qsplot-bench

# The programs and their data under PREFIX; DESTDIR, when set, is the root to install into.
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# A Debian package of the build, in $(BUILD)/package.
package: build
	cpack --config $(BUILD)/CPackConfig.cmake -B $(abspath $(BUILD))/package

# The README's pictures made again: the window under Xvfb, the overlay by qsplot-render.
pictures: build
	scripts/make-readme-pictures $(BUILD)

# Every build tree these targets make.
clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD)
