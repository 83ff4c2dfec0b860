// The four real modules at their binary boundary: each DLL from dist/ loaded with
// LoadLibrary, `main` called with a test host, and the descriptor and the identity-level
// opcode answers checked against each deliverable's published values.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "descriptor.h"
#include "loaded_module.h"
#include "recording_host.h"

namespace {

// Checks each built plug-in DLL only through its binary entry, with one suite instance per row of
// deliverables, named after the file stem by deliverableName. The fixture loads the module in its
// constructor, SetUp stops the test when no entry was found, and create calls that entry with
// RecordingHost::callback and remembers each descriptor it returns. TearDown sends opClose to each
// descriptor still remembered, and close drops a descriptor from that list before closing it, so
// no instance is closed twice. The tests compare descriptor fields and dispatch answers with the
// row's published values.
struct Deliverable {
    const char* file;
    int32_t pluginId;
    int32_t programs, params, inputs, outputs;
    bool canReplace;
    int32_t interfaceVersion;
    bool highOpcodes;  // opcodes 69 to 76 routed (Corvale) or answered 0
};

// Each row follows Deliverable's field order: file, id, programs, parameters, inputs, outputs,
// replacing flag, interface version, high-opcode routing.
const Deliverable deliverables[] = {
    {"Corvale.dll", fourCharCode("TeE2"), 16, 17, 2, 2, true, 2300, true},
    {"Lumbrel.dll", fourCharCode("lmbr"), 8, 3, 2, 2, true, 2200, false},
    {"Tamberlo.dll", fourCharCode("AEco"), 16, 8, 1, 2, false, 2200, false},
    {"Quillon.dll", fourCharCode("KdRv"), 8, 5, 2, 2, true, 2200, false},
};

class BoundaryTest : public ::testing::TestWithParam<Deliverable> {
   protected:
    BoundaryTest() : module(GetParam().file) {}
    void SetUp() override { ASSERT_NE(module.entry, nullptr) << "cannot load " << module.path; }
    void TearDown() override {
        // Runs after the test body, for the instances a test left open.
        for (PluginDescriptor* d : open_) dispatchTo(d, opClose);
    }
    PluginDescriptor* create() {
        PluginDescriptor* d = module.create(RecordingHost::callback);
        if (d) open_.push_back(d);
        return d;
    }
    intptr_t dispatch(PluginDescriptor* d, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                      void* ptr = nullptr, float opt = 0.0f) {
        return dispatchTo(d, opcode, index, value, ptr, opt);
    }
    // Closes through opClose and forgets the descriptor, which is gone afterwards.
    int32_t close(PluginDescriptor* d) {
        // d must be one this fixture created and has not closed yet. It is erased first because
        // the descriptor is gone after opClose, and TearDown must not reach it.
        open_.erase(std::find(open_.begin(), open_.end(), d));
        return dispatch(d, opClose);
    }

    RecordingHost host;  // answers a version unless told to refuse, and records each request
    LoadedModule module;
    std::vector<PluginDescriptor*> open_;
};

TEST_P(BoundaryTest, RefusesAHostAnsweringVersionZeroAndCreatesNothing) {
    // A version answer of 0 must make main give up before building anything, so create returns
    // null and open_ stays empty.
    host.versionAnswer = 0;
    EXPECT_EQ(create(), nullptr);
    // Only the version question was asked: no effect was built that could ask more.
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(host.requests[0].opcode, hostVersion);
}

TEST_P(BoundaryTest, DescriptorCarriesTheDeliverablesIdentity) {
    const Deliverable& expected = GetParam();
    PluginDescriptor* d = create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->magic, fourCharCode("ZavP"));
    // The literal pins the byte order that fourCharCode uses.
    EXPECT_EQ(d->magic, 0x5A617650);
    // The record lies 32 bytes into the object (48 in 64 bits) and points back at it.
    EXPECT_EQ(static_cast<char*>(d->effect), reinterpret_cast<char*>(d) - descriptorOffsetInEffect);
    EXPECT_EQ(d->pluginId, expected.pluginId);
    EXPECT_EQ(d->programCount, expected.programs);
    EXPECT_EQ(d->paramCount, expected.params);
    EXPECT_EQ(d->inputCount, expected.inputs);
    EXPECT_EQ(d->outputCount, expected.outputs);
    EXPECT_EQ(d->floatInfo, 1.0f);
    EXPECT_EQ(d->info4, 1);
    EXPECT_EQ(d->reserved1, 0);
    EXPECT_EQ(d->reserved2, 0);
    EXPECT_EQ(d->info1, 0);
    EXPECT_EQ(d->info2, 0);
    EXPECT_EQ(d->info3, 0);
    EXPECT_EQ(d->reservedPointer, nullptr);
    // A zero array sized to reservedTail, compared byte for byte.
    const uint8_t zeros[sizeof d->reservedTail] = {};
    EXPECT_EQ(std::memcmp(d->reservedTail, zeros, sizeof zeros), 0);
    // Every deliverable raises flagBit3; the replacing flag follows its processing.
    EXPECT_TRUE(d->flags & flagBit3);
    EXPECT_EQ((d->flags & flagCanReplace) != 0, expected.canReplace);
    // No deliverable may raise any of these flag bits.
    EXPECT_FALSE(d->flags & (flagBit1 | flagBit2 | flagBit5 | flagBit9 | flagBit10 | flagBit11));
    EXPECT_NE(d->dispatchEntry, nullptr);
    EXPECT_NE(d->accumulateEntry, nullptr);
    EXPECT_NE(d->replaceEntry, nullptr);
    EXPECT_NE(d->setParamEntry, nullptr);
    EXPECT_NE(d->getParamEntry, nullptr);
}

TEST_P(BoundaryTest, EachMainCallBuildsAnIndependentInstance) {
    PluginDescriptor* first = create();
    PluginDescriptor* second = create();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first->effect, second->effect);
}

TEST_P(BoundaryTest, AnswersTheIdentityLevelOpcodes) {
    const Deliverable& expected = GetParam();
    PluginDescriptor* d = create();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(dispatch(d, opIdentify), 0x4E764566);
    EXPECT_EQ(dispatch(d, opInterfaceVersion), expected.interfaceVersion);
    EXPECT_EQ(dispatch(d, opExt63), -1);
    // A routed high opcode returns its value argument, 7 here; an unrouted one answers 0.
    EXPECT_EQ(dispatch(d, opExt73, 0, 7), expected.highOpcodes ? 7 : 0);
    // Opcode 200 means nothing here and must answer 0 whatever its arguments.
    EXPECT_EQ(dispatch(d, 200, 1, 2, nullptr, 3.0f), 0);
    EXPECT_EQ(dispatch(d, opBlockAndRate, 0, 512, nullptr, 96000.0f), 1);
    EXPECT_EQ(dispatch(d, opExt31, 0, 1), 1);
    EXPECT_EQ(dispatch(d, opExt32, 0, 1), 1);
    EXPECT_EQ(dispatch(d, opGetProgram), 0);
    EXPECT_EQ(dispatch(d, opLevel), 0);
    EXPECT_EQ(dispatch(d, opKeysWanted), 1);
}

TEST_P(BoundaryTest, Opcode69StoresNullsOnlyWhereTheHighOpcodesAreRouted) {
    PluginDescriptor* d = create();
    ASSERT_NE(d, nullptr);
    int marker = 0;
    void* first = &marker;
    void* second = &marker;
    // Both pointers start at marker. Only a module that routes the high opcodes overwrites them
    // with null, one reached through the value argument and one through ptr.
    EXPECT_EQ(dispatch(d, opExt69, 0, reinterpret_cast<intptr_t>(&first), &second), 0);
    void* expected = GetParam().highOpcodes ? nullptr : &marker;
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
}

TEST_P(BoundaryTest, OutOfRangeProgramNumbersAreIgnored) {
    PluginDescriptor* d = create();
    ASSERT_NE(d, nullptr);
    // Program 1 is set first so that an ignored request can be told apart from a reset to 0;
    // programCount is one past the last valid number.
    dispatch(d, opSetProgram, 0, 1);
    ASSERT_EQ(dispatch(d, opGetProgram), 1);
    dispatch(d, opSetProgram, 0, d->programCount);
    EXPECT_EQ(dispatch(d, opGetProgram), 1);
    dispatch(d, opSetProgram, 0, -1);
    EXPECT_EQ(dispatch(d, opGetProgram), 1);
}

TEST_P(BoundaryTest, CloseAnswersOneAndOtherInstancesLiveOn) {
    PluginDescriptor* closing = create();
    PluginDescriptor* staying = create();
    ASSERT_NE(closing, nullptr);
    ASSERT_NE(staying, nullptr);
    EXPECT_EQ(dispatch(closing, opOpen), 0);
    // The closing instance goes through open and a suspend-resume call first, so close meets an
    // instance in use.
    EXPECT_EQ(dispatch(closing, opSuspendResume, 0, 5), 0);
    EXPECT_EQ(close(closing), 1);
    EXPECT_EQ(dispatch(staying, opIdentify), identifyAnswer);
    EXPECT_EQ(staying->magic, descriptorMagic);
}

// Keeps the file name up to its first dot, so X.dll names its tests X.
std::string deliverableName(const ::testing::TestParamInfo<Deliverable>& info) {
    std::string file = info.param.file;
    return file.substr(0, file.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Deliverables, BoundaryTest, ::testing::ValuesIn(deliverables),
                         deliverableName);

}  // namespace
