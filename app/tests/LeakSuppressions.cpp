// SPDX-License-Identifier: MIT
// Leaks that LeakSanitizer is to overlook in the window tests: fontconfig keeps caches that it
// never frees. Read only in sanitizer builds.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
