// Every program of the build as a new user meets it on the command line: --help prints the usage
// and succeeds, a word it does not know is a usage error (status 2).
#include "../support/ChildProcess.h"
#include "../support/TreePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string program(const char* name) { return std::string(ORVINT_BIN_DIR) + "/" + name; }

TEST(CommandLine, HelpPrintsTheUsageAndSucceedsInEveryProgram) {
    struct Case {
        const char* name;
        const char* usage;  // how its text begins
    };
    const Case cases[] = {{"orvint", "Orvint "},
                          {"gamedata", "usage: gamedata build"},
                          {"mbs-json", "usage: mbs-json dump"},
                          {"tone", "usage: tone "},
                          {"toolset-stub", "usage: toolset-stub"}};
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(e2e::run({program(c.name), "--help"}, out), 0) << c.name << "\n" << out;
        EXPECT_EQ(out.rfind(c.usage, 0), 0u) << c.name << "\n" << out;
    }
}

TEST(CommandLine, AWordAProgramDoesNotKnowIsAUsageError) {
    const std::vector<std::vector<std::string>> cases = {
        {"orvint", "--bogus"}, {"gamedata", "--bogus"}, {"gamedata"},       {"mbs-json", "--bogus"},
        {"mbs-json", "dump"},  {"tone", "--bogus"},    {"tone", "-x", "a.ogg"},
    };
    for (auto args : cases) {
        const std::string name = args[0];
        args[0] = program(name.c_str());
        std::string out;
        EXPECT_EQ(e2e::run(args, out), 2) << name << "\n" << out;
        EXPECT_TRUE(out.find("usage: ") != std::string::npos || out.find(" --help'") != std::string::npos)
            << name << ": says how to call it\n" << out;
    }
}

}  // namespace
