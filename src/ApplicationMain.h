// The program's entry and start-up. main() calls run(); everything else starts from here.
// For now run() reads the switches, opens the window and runs the frame loop over an empty
// stage; the configuration, preloader and root display object come with the start-up proper.
#pragma once

class ApplicationMain {
public:
    static constexpr const char* VERSION = "0.1.0";
    static constexpr const char* TITLE = "Orvint";

    // Returns the process exit status: the loop's status, 2 for bad switches, -1 for an error
    // that escaped (printed as "Error : " and its message).
    static int run(int argc, char** argv);
};
