// Opcode routing and answers at both levels, for each deliverable form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "recording_host.h"
#include "test_effect.h"

namespace {

// Calls through the descriptor's dispatch entry, as a host does, so each test runs the real opcode
// routing and not the effect's methods directly.
intptr_t send(Effect& e, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
              float opt = 0.0f) {
    return e.descriptor.dispatchEntry(&e.descriptor, opcode, index, value, ptr, opt);
}

class EveryForm : public ::testing::TestWithParam<const DeliverableForm*> {};

// Runs with 5 programs and 7 parameters. The input count, output count, floatInfo and block size
// checked here are not taken from the constructor's arguments.
TEST_P(EveryForm, FreshDescriptorReadsAsTheHostExpects) {
    TestEffect e(*GetParam(), nullptr, 5, 7);
    const PluginDescriptor& d = e.descriptor;
    EXPECT_EQ(d.magic, 0x5A617650);  // "ZavP"
    EXPECT_EQ(d.programCount, 5);
    EXPECT_EQ(d.paramCount, 7);
    EXPECT_EQ(d.inputCount, 1);
    EXPECT_EQ(d.outputCount, 2);
    EXPECT_EQ(d.flags, 0);
    EXPECT_EQ(d.floatInfo, 1.0f);
    EXPECT_EQ(d.pluginId, fourCharCode("NoEf"));
    EXPECT_EQ(d.info4, 1);
    EXPECT_EQ(d.effect, static_cast<void*>(&e));
    EXPECT_EQ(d.reserved1 | d.reserved2 | d.info1 | d.info2 | d.info3, 0);
    EXPECT_EQ(d.reservedPointer, nullptr);
    for (uint8_t byte : d.reservedTail) EXPECT_EQ(byte, 0);
    EXPECT_EQ(e.sampleRate, GetParam()->defaultSampleRate);
    EXPECT_EQ(e.blockSize, 1024);
#if defined(__i386__)
    EXPECT_EQ(reinterpret_cast<char*>(&e.descriptor) - reinterpret_cast<char*>(&e),
              descriptorOffsetInEffect);
#endif
}

TEST_P(EveryForm, BaseLevelAnswers) {
    TestEffect e(*GetParam(), nullptr, 4);
    // The identify answer is a constant that does not depend on the form.
    EXPECT_EQ(send(e, opIdentify), 0x4E764566);
    EXPECT_EQ(send(e, opGetProgram), 0);
    EXPECT_EQ(send(e, opLevel), 0);
    e.level = 0.5f;
    // The answers for 0.5 and -0.5 have equal size and opposite sign, so the conversion is
    // symmetric about zero.
    EXPECT_EQ(send(e, opLevel), 16383);
    e.level = -0.5f;
    EXPECT_EQ(send(e, opLevel), -16383);

    send(e, opSetProgram, 0, 4);   // == programCount: ignored
    send(e, opSetProgram, 0, -1);  // negative: ignored
    // TestEffect records every selectProgram, so an empty record shows that neither out-of-range
    // program got through.
    EXPECT_TRUE(e.calls.empty());
    send(e, opSetProgram, 0, 3);
    EXPECT_EQ(send(e, opGetProgram), 3);

    // Nonzero (5 here) resumes and zero suspends. The last two recorded calls are in that order.
    send(e, opSuspendResume, 0, 5);
    send(e, opSuspendResume, 0, 0);
    EXPECT_EQ(e.calls.back(), "onSuspend");
    EXPECT_EQ(e.calls[e.calls.size() - 2], "onResume");

    // The rate travels in opt as a float and the block size travels in value.
    send(e, opSampleRate, 0, 0, nullptr, 22050.0f);
    send(e, opBlockSize, 0, 77);
    EXPECT_EQ(e.sampleRate, 22050.0f);
    EXPECT_EQ(e.blockSize, 77);

    // The buffer is refilled with "xx" before each opcode, so an opcode that left it untouched
    // would fail the empty-string check.
    char text[32] = "xx";
    for (int32_t op : {opGetProgramName, opParamUnit, opParamText, opParamName, opSetProgramName}) {
        std::strcpy(text, "xx");
        EXPECT_EQ(send(e, op, 0, 0, text), 0);
        EXPECT_STREQ(text, "") << op;
    }
    // At the base level, unrouted opcodes, including -1 and 200, answer 0.
    for (int32_t op : {16, 17, 18, 20, 21, 200, -1}) EXPECT_EQ(send(e, op, 1, 1), 0) << op;
}

TEST_P(EveryForm, ExtendedLevelDefaults) {
    const DeliverableForm& form = *GetParam();
    TestEffect e(form, nullptr);
    EXPECT_EQ(send(e, opExt26), 1);
    EXPECT_EQ(send(e, opExt28), 1);
    EXPECT_EQ(send(e, opExt31, 0, 1), 1);
    EXPECT_EQ(send(e, opExt32, 0, 1), 1);
    EXPECT_EQ(send(e, opExt35), 0);
    EXPECT_EQ(send(e, opExt63), -1);
    EXPECT_EQ(send(e, opKeysWanted), 1);
    EXPECT_EQ(send(e, opInterfaceVersion), form.interfaceVersion);
    // opExt73 echoes its value only in forms whose highestOpcode reaches 73. Elsewhere it is
    // unrouted and answers 0.
    EXPECT_EQ(send(e, opExt73, 0, 9), form.highestOpcode >= 73 ? 9 : 0);
    // These answer 0 by default, as do opcode 77 and opcode 1000, which lie past the routed range.
    for (int32_t op :
         {opEvents, opParamFromText, opProgramNameAt, opDuplicateProgram, opInputInfo, opOutputInfo,
          opEffectName, opVendorName, opProductName, opVendorRequest, opCapability, opEditorKeyDown,
          opEditorKeyUp, opEditorKnobTracking, PluginOpcode(77), PluginOpcode(1000)})
        EXPECT_EQ(send(e, op), 0) << op;

    // One request sets both the block size (in value) and the rate (in opt), and it answers 1.
    EXPECT_EQ(send(e, opBlockAndRate, 0, 512, nullptr, 96000.0f), 1);
    EXPECT_EQ(e.blockSize, 512);
    EXPECT_EQ(e.sampleRate, 96000.0f);

    // Setting flag bit 8 moves opExt35's answer from 0 to 2.
    e.setFlagBit8(true);
    EXPECT_EQ(send(e, opExt35), 2);
}

TEST_P(EveryForm, UnusableSampleRatesLeaveThePreviousRate) {
    TestEffect e(*GetParam(), nullptr);
    send(e, opSampleRate, 0, 0, nullptr, 48000.0f);
    // Each value lies outside the 1000 to 768000 range that isUsableSampleRate accepts. That
    // includes 1e12 and 3e38, which are finite but far too large.
    for (float rate : {0.0f, -44100.0f, std::nanf(""), INFINITY, 1e12f, 3e38f}) {
        send(e, opSampleRate, 0, 0, nullptr, rate);
        // opBlockAndRate still answers 1 and still takes its block size when its rate is refused,
        // as the later check for 256 shows.
        EXPECT_EQ(send(e, opBlockAndRate, 0, 256, nullptr, rate), 1);
        EXPECT_EQ(e.sampleRate, 48000.0f) << rate;
    }
    EXPECT_EQ(e.blockSize, 256);
    // 8000 is inside the usable range, so it replaces 48000.
    send(e, opBlockAndRate, 0, 64, nullptr, 8000.0f);
    EXPECT_EQ(e.sampleRate, 8000.0f);
}

// In forms marked stateFlagsAsBoolean, a flag of 5, 6 or 3 reaches the operation as 1. Otherwise
// it arrives unchanged. ext44 follows its own marker.
TEST_P(EveryForm, FlagArgumentsReachOperationsAsTheFormSays) {
    const DeliverableForm& form = *GetParam();
    TestEffect e(form, nullptr);
    // saveState gets its flag from index, and the 7 comes back from TestEffect. loadState gets its
    // size from value (33) and answers it back.
    EXPECT_EQ(send(e, opSaveState, 5), 7);
    EXPECT_EQ(e.lastFlag, form.stateFlagsAsBoolean ? 1 : 5);
    EXPECT_EQ(send(e, opLoadState, 6, 33), 33);
    EXPECT_EQ(e.lastFlag, form.stateFlagsAsBoolean ? 1 : 6);
    EXPECT_EQ(send(e, opExt38, 3), 1);
    EXPECT_EQ(e.lastFlag, form.stateFlagsAsBoolean ? 1 : 3);
    send(e, opExt44, 0, 4);
    EXPECT_EQ(e.lastFlag, form.ext44FlagAsBoolean ? 1 : 4);
}

TEST_P(EveryForm, EditorOpcodesReachOnlyAnAttachedEditor) {
    TestEffect e(*GetParam(), nullptr);
    // rect starts non-null so that a later write of null is visible.
    EditorRect* rect = reinterpret_cast<EditorRect*>(&e);
    EXPECT_EQ(send(e, opEditorRect, 0, 0, &rect), 0);
    EXPECT_EQ(send(e, opEditorOpen, 0, 0, &e), 0);
    EXPECT_EQ(send(e, opEditorIdle), 0);
    EXPECT_EQ(send(e, opEditorClose), 0);

    // Constructing the editor attaches it to the effect, which raises flagHasEditor and makes
    // getEditor return it.
    TestEditor* editor = new TestEditor(&e);
    EXPECT_EQ(e.descriptor.flags & flagHasEditor, flagHasEditor);
    EXPECT_EQ(e.getEditor(), editor);
    EXPECT_EQ(send(e, opEditorRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    int window = 0;
    send(e, opEditorOpen, 0, 0, &window);
    EXPECT_TRUE(editor->isOpen());
    send(e, opEditorClose);
    EXPECT_FALSE(editor->isOpen());

    // The character comes from index. The expected virtualKey 0x41 is the low byte of 0x0141. An
    // opt of 2.9 is expected to give modifiers 2.
    EXPECT_EQ(send(e, opEditorKeyDown, 65, 0x0141, nullptr, 2.9f), 1);
    EXPECT_EQ(editor->lastKey.character, 65);
    EXPECT_EQ(editor->lastKey.virtualKey, 0x41);
    EXPECT_EQ(editor->lastKey.modifiers, 2);
    // A NaN opt gives modifiers 0, and the editor's -1 is passed back unchanged.
    EXPECT_EQ(send(e, opEditorKeyUp, 66, 0x42, nullptr, std::nanf("")), -1);
    EXPECT_EQ(editor->lastKey.modifiers, 0);
    EXPECT_EQ(send(e, opEditorKnobTracking, 0, 2), 1);
    EXPECT_EQ(editor->knobMode, 2);
}

TEST_P(EveryForm, VendorNameIsTheForms) {
    TestEffect e(*GetParam(), nullptr);
    char text[32] = "xx";
    EXPECT_EQ(send(e, opVendorName, 0, 0, text), 1);
    EXPECT_STREQ(text, GetParam()->vendor);
}

TEST_P(EveryForm, WheelRequestReachesOnlyAnAttachedEditor) {
    TestEffect e(*GetParam(), nullptr);
    // With no editor, even a well-formed wheel request answers 0.
    EXPECT_EQ(send(e, opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 1.0f), 0);
    TestEditor* editor = new TestEditor(&e);
    // The answer is onWheel's result: true only for a positive distance. So -1.0 answers 0 but is
    // still recorded.
    EXPECT_EQ(send(e, opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, 2.0f), 1);
    EXPECT_EQ(send(e, opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, -1.0f), 0);
    // Only the two codes in their places are the wheel.
    EXPECT_EQ(send(e, opVendorRequest, wheelRequestValue, wheelRequestIndex, nullptr, 3.0f), 0);
    EXPECT_EQ(send(e, opVendorRequest, wheelRequestIndex, 0, nullptr, 3.0f), 0);
    // The 1.0 request (sent before the editor existed), the swapped request and the zero-value
    // request never reached the editor.
    EXPECT_EQ(editor->wheel, (std::vector<float>{2.0f, -1.0f}));
}

INSTANTIATE_TEST_SUITE_P(Forms, EveryForm,
                         ::testing::Values(&corvaleForm, &quillonForm, &classicForm),
                         [](const auto& info) {
                             // Names each instantiated case after its form, so a failure shows
                             // which form broke.
                             return std::string(info.param == &corvaleForm   ? "Corvale"
                                                : info.param == &quillonForm ? "Quillon"
                                                                             : "Classic");
                         });

TEST(Ext69, StoresNullThroughBothAddressesInTheNewestFormOnly) {
    TestEffect e(corvaleForm, nullptr);
    void* a = &e;
    void* b = &e;
    // Called directly, ext69 answers false and writes null through both addresses.
    EXPECT_FALSE(e.ext69(&a, &b));
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    // The address travels in `value` whole, at either width.
    a = &e;
    b = &e;
    EXPECT_EQ(send(e, opExt69, 0, reinterpret_cast<intptr_t>(&a), &b), 0);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
    TestEffect old(classicForm, nullptr);
    a = &e;
    EXPECT_EQ(send(old, opExt69, 0, reinterpret_cast<intptr_t>(&a), &b), 0);
    EXPECT_EQ(a, static_cast<void*>(&e));  // not routed above opcode 68
}

// opClose destroys the effect, so the test neither deletes e nor uses it afterwards.
TEST(Close, OnCloseRunsBeforeTheObjectIsDestroyedAndTheEditorGoesWithIt) {
    bool destroyed = false, closedFirst = false, editorDeleted = false;
    TestEffect* e = new TestEffect(classicForm, nullptr);
    e->destroyed = &destroyed;
    e->closedBeforeDestroyed = &closedFirst;
    new TestEditor(e, &editorDeleted);
    // closedFirst comes out true only if onClose ran while destroyed was still false.
    EXPECT_EQ(send(*e, opClose), 1);
    EXPECT_TRUE(closedFirst);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(editorDeleted);
}

TEST(EntryFunctions, ReachTheVirtualOperations) {
    TestEffect e(classicForm, nullptr);
    // The float entry function reaches the virtual setParam. The read answers 0.0 although 0.25
    // was set, because TestEffect only records setParam calls.
    e.descriptor.setParamEntry(&e.descriptor, 2, 0.25f);
    EXPECT_EQ(e.calls.back(), "setParam 2 0.250000");
    EXPECT_EQ(e.descriptor.getParamEntry(&e.descriptor, 2), 0.0f);
}

}  // namespace
