// The operations that reach back to the host: arguments sent, answers used, and the
// fallbacks when there is no host callback.
#include <gtest/gtest.h>

#include "recording_host.h"
#include "test_effect.h"

namespace {

TEST(HostRequests, FallbacksWithoutAHost) {
    for (const DeliverableForm* form : {&corvaleForm, &quillonForm, &classicForm}) {
        TestEffect e(*form, nullptr);
        // Without a callback, the version query answers 1 and the plain requests answer 0. The op4
        // requests count as accepted, and the other requests count as refused.
        EXPECT_EQ(e.hostVersionOrOne(), 1);
        EXPECT_EQ(e.askHostOp2(), 0);
        EXPECT_EQ(e.requestHostIdle(), 0);
        EXPECT_TRUE(e.askHostOp4A(3));
        EXPECT_TRUE(e.askHostOp4B(3));
        EXPECT_FALSE(e.askHostOp13());
        EXPECT_FALSE(e.beginGesture(1));
        EXPECT_FALSE(e.endGesture(1));
        EXPECT_FALSE(e.askHostSupports("sizeWindow"));
        EXPECT_EQ(e.askHostOp31(1, &e), 0);
        e.sampleRate = 12345.0f;
        e.blockSize = 99;
        // The rate and block size queries fall back to the effect's own fields.
        EXPECT_EQ(e.querySampleRate(), 12345.0f);
        EXPECT_EQ(e.queryBlockSize(), 99);
        e.notifyAutomation(1, 0.5f);  // still takes the value itself
        EXPECT_EQ(e.calls.back(), "setParam 1 0.500000");
    }
}

TEST(HostRequests, ArgumentsAndAnswers) {
    RecordingHost host;
    TestEffect e(corvaleForm, RecordingHost::callback);

    // The plug-in takes the value through setParam before asking the host. The index travels in
    // index and the value in opt.
    e.notifyAutomation(2, 0.75f);
    ASSERT_EQ(host.requests.size(), 1u);
    EXPECT_EQ(e.calls.back(), "setParam 2 0.750000");  // the plug-in takes the value first
    EXPECT_EQ(host.requests[0].descriptor, &e.descriptor);
    EXPECT_EQ(host.requests[0].opcode, hostAutomate);
    EXPECT_EQ(host.requests[0].index, 2);
    EXPECT_EQ(host.requests[0].opt, 0.75f);

    // A version answer of 0 is reported as 1. Any other answer passes through.
    host.versionAnswer = 0;
    EXPECT_EQ(e.hostVersionOrOne(), 1);
    host.versionAnswer = 2400;
    EXPECT_EQ(e.hostVersionOrOne(), 2400);

    // The op4 requests are true only when the host answers 0. A sends value 0 and B sends value 1.
    host.answer = 0;
    EXPECT_TRUE(e.askHostOp4A(9));
    EXPECT_EQ(host.requests.back().index, 9);
    EXPECT_EQ(host.requests.back().value, 0);
    EXPECT_TRUE(e.askHostOp4B(9));
    EXPECT_EQ(host.requests.back().value, 1);
    host.answer = 5;
    EXPECT_FALSE(e.askHostOp4A(9));
    // With the host answering 5, both gesture requests report true and carry the parameter index.
    EXPECT_TRUE(e.beginGesture(4));
    EXPECT_EQ(host.requests.back().opcode, hostBeginGesture);
    EXPECT_EQ(host.requests.back().index, 4);
    EXPECT_TRUE(e.endGesture(4));
    EXPECT_EQ(host.requests.back().opcode, hostEndGesture);

    int marker = 0;
    // The second argument travels in value and the third in index, the reverse of their order in
    // the call.
    EXPECT_TRUE(e.askHostOp25(&marker, 6, 7));
    EXPECT_EQ(host.requests.back().index, 7);
    EXPECT_EQ(host.requests.back().value, 6);
    EXPECT_EQ(host.requests.back().ptr, &marker);
    // The bool is sent as index 1.
    EXPECT_TRUE(e.askHostOp26(&marker, 6, true));
    EXPECT_EQ(host.requests.back().index, 1);
    // The host's answer of 5 is returned as is, and the float travels in opt.
    EXPECT_EQ(e.askHostOp35(1, 2, &marker, 3.5f), 5);
    EXPECT_EQ(host.requests.back().opt, 3.5f);

    size_t before = host.requests.size();
    EXPECT_FALSE(e.askHostOp45(nullptr));  // never sent with a null argument
    EXPECT_EQ(host.requests.size(), before);
}

// Only the newest form adopts the host's rate. The classic form keeps its own 44100.
TEST(HostRequests, RateAndBlockQueriesAdoptAnswersOnlyInTheNewestForm) {
    RecordingHost host;
    TestEffect corvale(corvaleForm, RecordingHost::callback);
    TestEffect classic(classicForm, RecordingHost::callback);
    host.answer = 48000;
    EXPECT_EQ(corvale.querySampleRate(), 48000.0f);
    EXPECT_EQ(classic.querySampleRate(), 44100.0f);
    // Answers of 0 and -1 leave both the rate and the block size at what they were.
    for (int32_t refused : {0, -1}) {
        host.answer = refused;
        EXPECT_EQ(corvale.querySampleRate(), 48000.0f);
        EXPECT_EQ(corvale.queryBlockSize(), 1024);
    }
    // A positive rate the plug-in cannot run at is refused as from opSampleRate.
    for (int32_t unusable : {5, 999, 10000000}) {
        host.answer = unusable;
        EXPECT_EQ(corvale.querySampleRate(), 48000.0f) << unusable;
    }
    // A positive block size is adopted by the newest form. The classic form keeps 1024.
    host.answer = 256;
    EXPECT_EQ(corvale.queryBlockSize(), 256);
    EXPECT_EQ(classic.queryBlockSize(), 1024);
}

// The classic form passes op31's arguments through and never sends op49, answering 0. The quillon
// form sends op31 with value 0 and a null pointer, and it does send op49.
TEST(HostRequests, GenerationDifferencesOfOp31AndOp49) {
    RecordingHost host;
    int marker = 0;
    TestEffect classic(classicForm, RecordingHost::callback);
    classic.askHostOp31(3, &marker);
    EXPECT_EQ(host.requests.back().value, 3);
    EXPECT_EQ(host.requests.back().ptr, &marker);
    size_t before = host.requests.size();
    EXPECT_EQ(classic.askHostOp49(), 0);
    EXPECT_EQ(host.requests.size(), before);

    TestEffect quillon(quillonForm, RecordingHost::callback);
    quillon.askHostOp31(3, &marker);
    EXPECT_EQ(host.requests.back().value, 0);
    EXPECT_EQ(host.requests.back().ptr, nullptr);
    quillon.askHostOp49();
    EXPECT_EQ(host.requests.back().opcode, hostOp49);
}

}  // namespace
