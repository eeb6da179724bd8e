// The options every program of the sanitizer build starts with, however it is run (the test command, ctest
// alone, the soak); ASAN_OPTIONS adds to them and overrides them.
//
// intercept_tls_get_addr=0: the sanitizer's __tls_get_addr hook misreads some dynamic TLS lookups and
// records a block at a bogus address (seen: 0x57af, 1.6 TB long), which the leak check at exit then scans
// and crashes on ("Tracer caught signal 11"), now and then under load. Without the hook those blocks are
// still found through the heap, where the C library allocates them.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
