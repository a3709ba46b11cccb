#include "ApplicationMain.h"

#include <cstdio>
#include <cstring>

int ApplicationMain::run(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("orvint 0.1.0\n");
            return 0;
        }
    }
    return 0;
}
