// The test editor in a fixture: opened in Corvale's form for each test, in a host window
// of its size.
#pragma once

#include <gtest/gtest.h>

#include "module_state.h"
#include "test_editor.h"
#include "test_host.h"

// With the test's modifier reader, and the knobs' global tracking at its default before
// and after.
class OpenTestEditor : public ::testing::Test {
   protected:
    void SetUp() override {
        knobTracking = 0;
        installModifierReader();
        open = new OpenEditor(corvaleForm, corvaleToolkit, host.handle);
        editor = open->editor;
    }
    void TearDown() override {
        delete open;
        knobTracking = 0;
        removeModifierReader();
    }
    HostWindow host{editorWidth, editorHeight};
    OpenEditor* open = nullptr;
    TestEditor* editor = nullptr;
};
