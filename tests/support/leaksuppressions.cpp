// Memory that a system library keeps for the whole process and never frees (D-Bus, which SDL's video opens
// for the screen saver and input methods): not a leak of ours, so LeakSanitizer does not report it.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
