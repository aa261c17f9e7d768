// What the leak checker of the sanitizer build should not blame on us.
#if defined(__SANITIZE_ADDRESS__)
// fontconfig's configuration parser loses a few hundred bytes the first time it runs.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif
