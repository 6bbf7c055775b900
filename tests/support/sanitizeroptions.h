#pragma once

// AddressSanitizer's record of the dynamic TLS blocks that `__tls_get_addr` hands out goes wrong for a module
// the OpenGL driver loads, and LeakSanitizer's scan of that record at exit then crashed ("Tracer caught signal
// 11") in a few of every hundred test processes that drew while others ended beside them. Without the record the
// scan covers the static TLS only, where our own thread-local data lives.
#define MARLWICK_TEST_ASAN_OPTIONS "intercept_tls_get_addr=0"
