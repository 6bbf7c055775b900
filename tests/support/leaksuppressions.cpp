#include "sanitizeroptions.h"

// Memory that a system library keeps for the whole process and never frees: D-Bus, which SDL's video opens
// for the screen saver and input methods, and Mesa's software rasteriser, which keeps a block of each
// texture that was drawn and deleted while another was bound. Not leaks of ours, so LeakSanitizer does not
// report them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n";
}

// Mesa's software rasteriser guards its state with locks of its own threads that ThreadSanitizer, which sees
// only the library's calls into the C library, cannot pair up: it reports races inside the rasteriser between
// a context's drawing and the worker threads it made when the window came up. The tests that draw under
// ThreadSanitizer check our side of the hand-over; the rasteriser's inside is not ours to check.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n";
}

// Weak, so that a test executable that needs further options can give its own (which starts from these).
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return MARLWICK_TEST_ASAN_OPTIONS;
}
