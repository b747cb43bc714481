// Running a program on a text: a text larger than a pipe holds goes in and comes out whole, the
// exit status is the program's, and a program that cannot start is a failure with its reason.
#include <gtest/gtest.h>

#include <string>

#include "platform/program_output.h"

namespace oralix::testing {
namespace {

TEST(ProgramOutput, PassesALargeTextThroughAndKeepsTheStatus) {
    std::string input;
    for (int i = 0; i < 20000; ++i) input += "linha " + std::to_string(i) + "\n";  // about 230 KB
    std::string output, error;
    EXPECT_EQ(runProgramOnText({"/bin/sh", "-c", "tr a-z A-Z; exit 3"}, input, output, error), 3) << error;
    ASSERT_EQ(output.size(), input.size());
    EXPECT_EQ(output.substr(0, 16), "LINHA 0\nLINHA 1\n");
    EXPECT_EQ(output.substr(output.size() - 12), "LINHA 19999\n");

    output = "old";
    EXPECT_EQ(runProgramOnText({"/nonexistent/program"}, "x", output, error), -1);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(output.empty());
    EXPECT_EQ(runProgramOnText({}, "x", output, error), -1);
}

}  // namespace
}  // namespace oralix::testing
