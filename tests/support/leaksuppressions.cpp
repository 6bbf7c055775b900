// Memory that a system library keeps for the whole process and never frees: D-Bus, which SDL's video opens
// for the screen saver and input methods, and Mesa's software rasteriser, which keeps a block of each
// texture that was drawn and deleted while another was bound. Not leaks of ours, so LeakSanitizer does not
// report them.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:swrast_dri.so\n";
}
