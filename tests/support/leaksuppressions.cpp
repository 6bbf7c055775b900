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

// Weak, so that a test executable that needs further options can give its own (which starts from these).
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return MARLWICK_TEST_ASAN_OPTIONS;
}
