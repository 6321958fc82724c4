#!/bin/sh
# Builds the fuzzers with clang in build-fuzz/ and runs one of them for a while on its corpus, keeping what
# it finds new in the corpus of the tree: merged by the code reached alone, so the corpus stays small, and
# every input named fault-* (one that once crashed a target) kept whatever it reaches:
#
#   scripts/fuzz.sh taxFileReader|filterExpression|templateXml [seconds, 600 unless given]
set -eu
target=$1
seconds=${2:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-fuzz
if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVETLAN_FUZZ=ON
fi
cmake --build "$build" -j "${JOBS:-4}" --target "fuzz-$target"
corpus=$root/fuzz/corpus/$target
found=$build/found-$target
mkdir -p "$corpus" "$found"
cd "$build"
"./fuzz/fuzz-$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=4096 \
  "$found" "$corpus"
merged=$build/merged-$target
rm -rf "$merged"
mkdir -p "$merged"
"./fuzz/fuzz-$target" -merge=1 -use_counters=0 "$merged" "$corpus" "$found"
find "$corpus" -name 'fault-*' -exec cp {} "$merged" \;
rm -rf "$corpus"
mv "$merged" "$corpus"
