#!/usr/bin/env bash
# Runs every test: the release build (unit, host-level and DAW tests), then the address and
# undefined-behaviour sanitizer build (clang, with a bounded run of every fuzz target), then the
# thread-sanitizer build.
# Each configuration is built first if needed. Tests labelled "display" need an X display: they run
# one at a time under a virtual X server of their own (xvfb-run), the others as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

# Runs the tests of a build folder; further arguments go to every ctest call. Tests labelled
# display open real windows, under a virtual X server large enough for the editor at twice its
# design size, one at a time.
run_ctest () {
    local dir=$1
    shift
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" -LE display "$@"
    xvfb-run -a -s "-screen 0 3840x2160x24" ctest --test-dir "$dir" --output-on-failure -L display "$@"
}

configure_and_build () {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" > /dev/null
    cmake --build "$dir" --parallel "$jobs"
}

echo "== release build"
configure_and_build build -DCMAKE_BUILD_TYPE=Release
run_ctest build

echo "== address and undefined-behaviour sanitizers, with the fuzz targets"
configure_and_build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_COPY_VST3=OFF -DONDREL_SANITIZE=ON -DONDREL_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# intercept_tls_get_addr=0: the leak checker's own record of thread-local blocks of a loaded
# module (the VST3 bundle) misreads a block that starts 16 bytes into a page, and its scan at exit
# then crashes. Those blocks are heap blocks reachable from the thread's own TLS anyway, so the
# check loses nothing without the record.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest build-asan

echo "== thread sanitizer"
configure_and_build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDREL_COPY_VST3=OFF -DONDREL_TSAN=ON
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    run_ctest build-tsan -L unit
