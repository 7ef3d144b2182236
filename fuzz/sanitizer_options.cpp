// Linked into the fuzzers only. AddressSanitizer holds up to 256 MB of freed memory back to catch
// its late use; a rendering target frees megabytes an input, and the held memory alone took a run
// past the 512 MB a fuzzing run is given. A quarter of that still holds what a single input frees.
extern "C" const char *__asan_default_options()
{
    return "quarantine_size_mb=64";
}
