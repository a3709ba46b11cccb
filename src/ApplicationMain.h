// The program's entry and start-up. main() calls run(); everything else starts from here.
#pragma once

class ApplicationMain {
public:
    // Returns the process exit status.
    static int run(int argc, char** argv);
};
