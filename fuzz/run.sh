#!/usr/bin/env bash
# Builds the loader's fuzzing target with clang's libFuzzer and runs it over a fixed number of
# inputs from the seed corpus, with a fixed seed, so that a run can be repeated.
# Usage: run.sh SOURCE_FOLDER BUILD_FOLDER RUNS
# Exits with 77, which the suite reports as skipped, where clang or libFuzzer is missing.
set -euo pipefail
source_folder=$1
build=$2
runs=$3

command -v clang++ >/dev/null || { echo "SKIP: no clang++"; exit 77; }
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' >"$probe/probe.cpp"
clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null ||
    { echo "SKIP: clang++ has no libFuzzer; install libclang-rt-14-dev"; exit 77; }

# Built at a lower priority than the sessions that run beside it.
cmake -S "$source_folder/fuzz" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice -n 10 cmake --build "$build"
rm -rf "$build/seeds" "$build/corpus"
bash "$source_folder/fuzz/make-corpus.sh" "$build/seeds"
mkdir -p "$build/corpus"
# Qt's own caches live for the whole process, so leaks are not the question here. An input that
# makes a reader slow or greedy is a finding: each is bounded to a second, any one allocation to
# the decoder's budget of 32 MB, and the process, with the sanitizer's own memory, to a gigabyte.
ASAN_OPTIONS=detect_leaks=0 "$build/fuzz_picturefile" -runs="$runs" -seed=1 -max_len=65536 -timeout=1 \
    -malloc_limit_mb=32 -rss_limit_mb=1024 -print_final_stats=1 "$build/corpus" "$build/seeds"
