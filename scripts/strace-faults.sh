# Sourced by the tests that inject system call faults with strace: skips the test (exit 77, which ctest
# counts as skipped) where strace is missing or cannot trace, and keeps LeakSanitizer, which cannot run
# under a tracer, out of the sanitizer build's runs.
if ! command -v strace >/dev/null || ! strace -o /dev/null true 2>/dev/null; then
  echo "strace is missing or cannot trace here; skipped"
  exit 77
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
