// Linked into every test program: the X11 and GL stacks, SDL and the desktop bus keep caches until
// exit. Built in as well as in tests/lsan.supp, so a direct run of a program is checked the same.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2\nleak:libGLX\nleak:libEGL\nleak:libGL.so\nleak:_dri.so\nleak:libgallium\n"
           "leak:libX11\nleak:libxcb\nleak:libdbus\nleak:libLLVM\n";
}
