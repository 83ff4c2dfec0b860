// The validator's editor check with real windows: a tidy editor passes 50 open/close
// cycles, one whose window outlives opEditorClose is caught by name.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_support.h"

namespace {

// Passing needs exit code 0, a pass in the editor row and the threads row reporting that the
// editor opened and closed. The desktop name carries the process id, so separate test processes
// never share a desktop.
TEST(ValidateEditorTest, ATidyEditorPassesOpenAndCloseFiftyTimes) {
    RunResult result =
        runPlughost("validate " + quotedArg(testPluginFile("Editor.dll")) + " --seconds 0.2",
                    120000, "plughost-editor-test-" + std::to_string(GetCurrentProcessId()));
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    EXPECT_NE(rowOf(result, "editor").find(" pass "), std::string::npos) << result.output;
    EXPECT_NE(rowOf(result, "threads").find("editor opened and closed"), std::string::npos)
        << result.output;
}

// Exit code 1 with FAIL and this reason in the editor row shows the validator blamed the leftover
// window itself, not another check.
TEST(ValidateEditorTest, AWindowLeftBehindByCloseIsCaught) {
    RunResult result =
        runPlughost("validate " + quotedArg(testPluginFile("LeakyEditor.dll")) + " --seconds 0.2",
                    120000, "plughost-editor-test-" + std::to_string(GetCurrentProcessId()));
    EXPECT_EQ(result.exitCode, 1u) << result.output;
    std::string row = rowOf(result, "editor");
    EXPECT_NE(row.find(" FAIL "), std::string::npos) << result.output;
    EXPECT_NE(row.find("left a window behind"), std::string::npos) << result.output;
}

}  // namespace
