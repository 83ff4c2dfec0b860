// `plughost validate`, briefly, on each of the four modules. Labelled "validate": a module
// passes once its engine and editor are finished, so the test is enabled when they are.
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

class ValidateModuleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ValidateModuleTest, PassesTheValidationBattery) {
    RunResult result =
        runPlughost("validate " + quotedArg(distFile(GetParam())) + " --seconds 0.5", 600000);
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    std::printf("%s", result.output.c_str());
}

INSTANTIATE_TEST_SUITE_P(Modules, ValidateModuleTest,
                         ::testing::Values("Corvale.dll", "Lumbrel.dll", "Tamberlo.dll",
                                           "Quillon.dll"));

}  // namespace
