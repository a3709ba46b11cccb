// Process entry: hands the command line to ApplicationMain, which owns start-up.
#include "ApplicationMain.h"

int main(int argc, char** argv) {
    return ApplicationMain::run(argc, argv);
}
