// The effect as the host sees it: descriptor, texts, parameters, programs, rates,
// suspend/resume and the two processing entries.
#include "reverb_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "duration_scale.h"
#include "reverb_test_support.h"

namespace {

// The buffer starts zeroed, so an opcode that writes nothing gives back the empty string.
std::string dispatchText(ReverbEffect& effect, int32_t opcode, int32_t index = 0) {
    char text[128] = {};
    effect.dispatch(opcode, index, 0, text, 0.0f);
    return text;
}

TEST(ReverbEffect, DescriptorAndAnswersAfterConstruction) {
    // The effect is built with no host. Nothing has set a rate yet, so the 48000 checked below is
    // the effect's own starting rate.
    ReverbEffect effect(nullptr);
    const PluginDescriptor& d = effect.descriptor;
    EXPECT_EQ(d.pluginId, fourCharCode("KdRv"));
    EXPECT_EQ(d.programCount, 8);
    EXPECT_EQ(d.paramCount, 5);
    EXPECT_EQ(d.inputCount, 2);
    EXPECT_EQ(d.outputCount, 2);
    EXPECT_EQ(d.flags, flagBit3 | flagCanReplace);
    EXPECT_EQ(effect.sampleRate, 48000.0f);
    EXPECT_EQ(effect.editor, nullptr);

    EXPECT_EQ(dispatchText(effect, opEffectName), "Reverb");
    EXPECT_EQ(dispatchText(effect, opVendorName), "Tessaly/Halvorn");
    EXPECT_EQ(dispatchText(effect, opProductName), "Kandor Reverb");
    // Without a buffer the names are still there to give: true, and nothing is written.
    for (int32_t opcode : {opEffectName, opVendorName, opProductName})
        EXPECT_EQ(effect.dispatch(opcode, 0, 0, nullptr, 0), 1) << opcode;
    // These opcodes give fixed answers and need no buffer.
    EXPECT_EQ(effect.dispatch(opExt49, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(effect.dispatch(opExt53, 0, 0, nullptr, 0), 1);
    EXPECT_EQ(effect.dispatch(opInterfaceVersion, 0, 0, nullptr, 0), 2200);
    EXPECT_EQ(effect.dispatch(opExt73, 0, 5, nullptr, 0), 0);
    char known[] = "receiveZavEvents";
    char unknown[] = "noSuchWord";
    // A capability query answers -1 both for the word listed and for one that is not, so the
    // answer does not depend on the text.
    EXPECT_EQ(effect.dispatch(opCapability, 0, 0, known, 0), -1);
    EXPECT_EQ(effect.dispatch(opCapability, 0, 0, unknown, 0), -1);
}

TEST(ReverbEffect, PinInfoForTwoChannelsOnly) {
    ReverbEffect effect(nullptr);
    for (int32_t opcode : {opInputInfo, opOutputInfo}) {
        for (int32_t channel = 0; channel < 2; ++channel) {
            PinInfo info;
            // The 0x5A fill shows which fields the call wrote. For channels 2 and -1 the label's
            // first byte is still 0x5A, so a refused query writes nothing.
            std::memset(&info, 0x5A, sizeof info);
            EXPECT_EQ(effect.dispatch(opcode, channel, 0, &info, 0), 1);
            EXPECT_STREQ(info.label, channel == 0 ? "Reverb1" : "Reverb2");
            EXPECT_EQ(info.flags, 1);
        }
        PinInfo info;
        std::memset(&info, 0x5A, sizeof info);
        EXPECT_EQ(effect.dispatch(opcode, 2, 0, &info, 0), 0);
        EXPECT_EQ(effect.dispatch(opcode, -1, 0, &info, 0), 0);
        EXPECT_EQ(info.label[0], 0x5A);
    }
}

TEST(ReverbEffect, TextsAfterConstruction) {
    ReverbEffect effect(nullptr);
    const char* names[] = {"Initial Delay", "Room Size", "Damping", "Duration", "Mix"};
    const char* units[] = {"s", "", "", "", "%"};
    const char* texts[] = {"0.100", "86", "32", "49", "99"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(dispatchText(effect, opParamName, i), names[i]);
        EXPECT_EQ(dispatchText(effect, opParamUnit, i), units[i]);
        EXPECT_EQ(dispatchText(effect, opParamText, i), texts[i]);
    }
    // Indices outside 0..4 must leave the text as it was.
    for (int i : {-1, 5, 6, 100}) EXPECT_EQ(paramText(effect, i), "untouched");
    EXPECT_EQ(dispatchText(effect, opGetProgramName), "Hall");
    // All eight programs start with the same name.
    for (int p = 0; p < 8; ++p) {
        char text[80] = {};
        EXPECT_EQ(effect.dispatch(opProgramNameAt, p, 0, text, 0), 1);
        EXPECT_STREQ(text, "Hall");
    }
    char text[80] = "untouched";
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 8, 0, text, 0), 0);
    EXPECT_EQ(effect.dispatch(opProgramNameAt, -1, 0, text, 0), 0);
    EXPECT_STREQ(text, "untouched");
    // Without a buffer: true for a program there is, nothing written; false for others.
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 7, 0, nullptr, 0), 1);
    EXPECT_EQ(effect.dispatch(opProgramNameAt, 8, 0, nullptr, 0), 0);
}

TEST(ReverbEffect, ProgramNamesRenameAndInitNumbering) {
    ReverbEffect effect(nullptr);
    // opSetProgram takes the program number in its third argument, here program 2.
    effect.dispatch(opSetProgram, 0, 2, nullptr, 0);
    char init[] = "Init";
    effect.dispatch(opSetProgramName, 0, 0, init, 0);
    // The current program's name comes back with its number counted from 1, so program 2 renamed
    // "Init" reads "Init 3". Asking for that program's name by number gives the bare "Init".
    EXPECT_EQ(programName(effect), "Init 3");
    char text[80] = {};
    effect.programNameAt(0, 2, text);
    EXPECT_STREQ(text, "Init");

    std::string longName(100, 'x');
    effect.renameProgram(longName.data());
    // A 100-character name is cut to 63 characters.
    EXPECT_EQ(programName(effect), std::string(63, 'x'));
}

TEST(DurationScale, Table) {
    const struct {
        float v;
        double scale;
    } cases[] = {{0.0f, 0.125}, {0.2f, 0.475}, {0.45f, 0.9125}, {0.5f, 1.0},
                 {0.54f, 1.0},  {0.6f, 1.2},   {1.0f, 2.0}};
    // The scale runs from 0.125 at 0 to 1 at 0.5, stays 1 up to 0.54, and reaches 2 at 1.
    for (const auto& c : cases) EXPECT_NEAR(durationScale(c.v), c.scale, 1e-6) << c.v;
    // The exact double is twice 0.6f widened to double: 0.6000000238418579 × 2 gives
    // 1.2000000476837158.
    EXPECT_EQ(durationScale(0.6f), 1.2000000476837158);
}

TEST(ReverbEffect, MixSetsWetAndDry) {
    const struct {
        float v, wet, dry;
    } cases[] = {{0.5f, 1, 1},     {0.25f, 0.5f, 1}, {0.0f, 0, 1}, {1.0f, 1, 0},
                 {0.75f, 1, 0.5f}, {-3.0f, 0, 1},    {7.0f, 1, 0}};
    ReverbEffect effect(nullptr);
    for (const auto& c : cases) {
        effect.setParam(4, c.v);
        EXPECT_EQ(effect.wetGain.load(), c.wet) << c.v;
        EXPECT_EQ(effect.dryGain.load(), c.dry) << c.v;
        // getParam gives back the value as set, even -3 or 7, while the gains are limited.
        EXPECT_EQ(effect.getParam(4), c.v);
    }
}

TEST(ReverbEffect, DryPartIsTheMonoSum) {
    ReverbEffect effect(nullptr);
    effect.setParam(4, 0.0f);  // dry only
    std::vector<float> a = noise(300, 1), b = noise(300, 2);
    Stereo out = render(effect, a, b, 100);
    for (size_t i = 0; i < a.size(); ++i) {
        // With mix at 0 both outputs hold exactly the sum of the two inputs, with no reverb added.
        EXPECT_EQ(out.left[i], a[i] + b[i]);
        EXPECT_EQ(out.right[i], a[i] + b[i]);
    }
}

TEST(ReverbEffect, ParametersApplyLimitedButStoreAsSet) {
    ReverbEffect effect(nullptr);
    effect.setParam(1, 1.5f);
    EXPECT_EQ(effect.getParam(1), 1.5f);
    // The Room Size text is the value × 99 without its fraction: 1.5 gives 148.5, shown as 148.
    // The feedback applied is limited to 1.
    EXPECT_EQ(paramText(effect, 1), "148");
    for (int k = 0; k < 6; ++k) EXPECT_EQ(effect.combBank.element(k).feedback.load(), 1.0f);

    effect.setParam(2, 0.5f);
    for (int k = 0; k < 6; ++k) {
        // Damping 0.5 applies as 0.2 on every element, with the complement 0.8 kept beside it.
        EXPECT_FLOAT_EQ(effect.combBank.element(k).damping.load(), 0.2f);
        EXPECT_FLOAT_EQ(effect.combBank.element(k).oneMinusDamping.load(), 0.8f);
    }
    effect.setParam(2, -1.0f);
    EXPECT_EQ(effect.combBank.element(0).damping.load(), 0.0f);

    effect.setParam(0, 0.5f);
    // Initial Delay is v × 0.5 s: 0.5 gives 0.25 s, which is 12000 frames at 48 kHz.
    EXPECT_EQ(effect.preDelay.length(), 12000);  // 0.25 s at 48 kHz
    EXPECT_EQ(paramText(effect, 0), "0.250");
    effect.setParam(0, 9.0f);
    EXPECT_EQ(effect.preDelay.length(), 24000);  // limited to 0.5 s

    effect.setParam(3, 1.0f);
    EXPECT_EQ(effect.combBank.timeScale(), 2.0);
    // Duration 1 gives scale 2. Element 0 goes from its 2400 frames at the default Duration to
    // 4800.
    EXPECT_EQ(lengths(effect.combBank), (std::vector<int>{4800, 5376, 5856, 6528, 6911, 7488}));

    // The internal settings reach the chains and are not stored in the program.
    effect.setParam(5, 1.0f);
    EXPECT_EQ(effect.leftChain.timeScale(), 2.0);
    EXPECT_EQ(effect.rightChain.timeScale(), 2.0);
    effect.setParam(6, 1.0f);
    EXPECT_EQ(effect.leftChain.element(2).feedback.load(), 0.95f);
    EXPECT_EQ(effect.rightChain.element(0).feedback.load(), 0.95f);
    // Indices 5 and 6 reach the chains but read back as 0, as nothing is stored for them in the
    // program.
    EXPECT_EQ(effect.getParam(5), 0.0f);
    EXPECT_EQ(effect.getParam(6), 0.0f);
    // Indices beyond 0..6 are ignored.
    effect.setParam(7, 0.3f);  // nothing, no crash
    effect.setParam(-2, 0.3f);
}

TEST(ReverbEffect, ValuesThatAreNotFiniteAreStoredButNeverReachTheAudio) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ReverbEffect effect(nullptr);
    // Odd indices get infinity and even ones NaN, across all seven indices.
    for (int i = 0; i < 7; ++i) effect.setParam(i, i % 2 ? inf : nan);
    EXPECT_TRUE(std::isnan(effect.getParam(0)));
    EXPECT_EQ(effect.getParam(1), inf);
    EXPECT_EQ(paramText(effect, 0), " Huge!  ");
    EXPECT_EQ(paramText(effect, 1), " Huge!  ");
    // Applied values are limited: infinity acts as 1 and NaN as 0. The 20000 frames rendered after
    // this must stay finite.
    EXPECT_EQ(effect.combBank.element(0).feedback.load(), 1.0f);   // inf applies as 1
    EXPECT_EQ(effect.combBank.element(0).damping.load(), 0.0f);    // NaN applies as 0
    EXPECT_EQ(effect.leftChain.element(0).feedback.load(), 0.0f);  // NaN applies as 0
    Stereo out = render(effect, noise(20000, 3), noise(20000, 4));
    for (size_t i = 0; i < out.left.size(); ++i)
        ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << i;

    effect.setParam(1, -1e30f);
    // Values whose text would not fit show " Huge!  ". 1e5 × 99 = 9900000 still fits.
    EXPECT_EQ(paramText(effect, 1), " Huge!  ");
    effect.setParam(1, 1e5f);
    EXPECT_EQ(paramText(effect, 1), "9900000");
}

TEST(ReverbEffect, ElementLengthsAt44100And48000) {
    ReverbEffect effect(nullptr);
    // At 48 kHz the default 0.1 s Initial Delay is 4800 frames.
    EXPECT_EQ(effect.preDelay.length(), 4800);
    EXPECT_EQ(lengths(effect.combBank), (std::vector<int>{2400, 2688, 2928, 3264, 3455, 3744}));
    EXPECT_EQ(lengths(effect.leftChain), (std::vector<int>{726, 445, 252}));
    EXPECT_EQ(lengths(effect.rightChain), (std::vector<int>{576, 293, 126}));
    EXPECT_EQ(effect.tapDelay.offset(0), 412);

    effect.dispatch(opSampleRate, 0, 0, nullptr, 44100.0f);
    EXPECT_EQ(effect.sampleRate, 44100.0f);
    EXPECT_EQ(effect.preDelay.length(), 4410);
    // At 44100 the lengths come out near 44100/48000 of those at 48 kHz: 2400 × 0.91875 = 2205.
    EXPECT_EQ(lengths(effect.combBank), (std::vector<int>{2205, 2469, 2690, 2998, 3175, 3439}));
    EXPECT_EQ(lengths(effect.leftChain), (std::vector<int>{667, 409, 231}));
    EXPECT_EQ(lengths(effect.rightChain), (std::vector<int>{529, 270, 116}));
    // The chains' scale equals durationScale(0.6f), as in the Table test.
    EXPECT_EQ(effect.leftChain.timeScale(), 1.2000000476837158);
    EXPECT_FLOAT_EQ(effect.leftChain.element(0).feedback.load(), 0.57f);
    EXPECT_FLOAT_EQ(effect.combBank.element(0).feedback.load(), 0.87f);
    EXPECT_FLOAT_EQ(effect.combBank.element(0).damping.load(), 0.132f);
    EXPECT_EQ(effect.tapDelay.offset(0), 379);
    EXPECT_EQ(effect.tapDelay.offset(9), 7029);
    EXPECT_EQ(effect.tapDelay.size(), 7470);
    EXPECT_EQ(effect.wetGain.load(), 1.0f);
    EXPECT_EQ(effect.dryGain.load(), 0.0f);
}

TEST(ReverbEffect, RatesItCannotUseLeaveThePreviousRate) {
    ReverbEffect effect(nullptr);
    effect.dispatch(opSampleRate, 0, 0, nullptr, 44100.0f);
    const std::vector<float> in0 = noise(6000, 5), in1 = noise(6000, 6);
    ReverbEffect reference(nullptr);
    reference.onSampleRate(44100.0f);
    const Stereo expected = render(reference, in0, in1);

    // Zero, negative, NaN, infinite, 1e12, 999 and 1e6 are all refused, while 768000 is accepted
    // further down. Both rate opcodes leave 44100 in place.
    const float rates[] = {0.0f,
                           -44100.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           1e12f,
                           999.0f,
                           1e6f};
    for (float rate : rates) {
        effect.dispatch(opSampleRate, 0, 0, nullptr, rate);
        effect.dispatch(opBlockAndRate, 0, 512, nullptr, rate);
        EXPECT_EQ(effect.sampleRate, 44100.0f) << rate;
    }
    EXPECT_EQ(effect.preDelay.length(), 4410);
    EXPECT_EQ(effect.preDelay.sampleRate(), 44100.0);
    EXPECT_EQ(lengths(effect.combBank), (std::vector<int>{2205, 2469, 2690, 2998, 3175, 3439}));
    const Stereo out = render(effect, in0, in1);
    // The refused rates leave the output bit for bit that of an effect set only to 44100.
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
}

TEST(ReverbEffect, BlockAndRateRebuildsTheNetwork) {
    ReverbEffect effect(nullptr);
    // opBlockAndRate takes the block size in the value argument and the rate in the float
    // argument.
    EXPECT_EQ(effect.dispatch(opBlockAndRate, 0, 512, nullptr, 96000.0f), 1);
    EXPECT_EQ(effect.blockSize, 512);
    EXPECT_EQ(effect.sampleRate, 96000.0f);
    // At 96 kHz the 0.1 s pre-delay is 9600 frames, and element 0 is 2400 × 2 = 4800.
    EXPECT_EQ(effect.preDelay.length(), 9600);
    EXPECT_EQ(effect.combBank.element(0).length.load(), 4800);
    EXPECT_EQ(effect.tapDelay.offset(0), 825);
}

TEST(ReverbEffect, SampleRateChangeReappliesTheCurrentProgram) {
    ReverbEffect effect(nullptr);
    effect.dispatch(opSetProgram, 0, 4, nullptr, 0);
    effect.setParam(0, 1.0f);
    effect.setParam(3, 0.0f);
    effect.onSampleRate(22050.0f);
    EXPECT_EQ(effect.currentProgram(), 4);
    // Program 4's Initial Delay of 1 gives 0.5 s, which is 11025 frames at 22050.
    EXPECT_EQ(effect.preDelay.length(), 11025);
    // 0.05 × 22050 × 0.125 = 137.8, kept as 137.
    EXPECT_EQ(effect.combBank.element(0).length.load(), 137);  // 0.05 s * 22050 * 0.125
    // The element buffers keep their 96000 values: at 768 kHz the lengths are capped.
    effect.setParam(3, 1.0f);
    effect.onSampleRate(768000.0f);
    // Element 5 would need more cells than its buffer holds, so its length stops at 96000.
    EXPECT_EQ(effect.combBank.element(5).length.load(), 96000);
    Stereo out = render(effect, noise(4000, 7), noise(4000, 8));
    for (float v : out.left) ASSERT_TRUE(std::isfinite(v));
}

const ReverbParam* record(const ReverbEffect& effect, int32_t program, int32_t index) {
    // The program holds pointers to parameter records, so programs can share one record.
    return effect.programs[program].params[index].load();
}

// How many programs refer to the same record as `program` does for parameter `index`.
int holders(const ReverbEffect& effect, int32_t program, int32_t index) {
    int count = 0;
    for (int32_t p = 0; p < 8; ++p)
        count += record(effect, p, index) == record(effect, program, index);
    return count;
}

// Duplicating copies the current program's record pointers, not their values. Program 3 then
// shares program 0's records and name.
TEST(ReverbEffect, DuplicateProgramSharesRecords) {
    ReverbEffect effect(nullptr);
    char name[] = "Source";
    effect.renameProgram(name);
    EXPECT_TRUE(effect.duplicateProgram(3));
    effect.setParam(1, 0.2f);
    effect.dispatch(opSetProgram, 0, 3, nullptr, 0);
    EXPECT_EQ(effect.getParam(1), 0.2f);
    EXPECT_EQ(programName(effect), "Source");
    EXPECT_EQ(record(effect, 3, 1), record(effect, 0, 1));
    EXPECT_EQ(holders(effect, 0, 1), 2);

    // A change through the copy is seen by the source; other programs stay apart.
    effect.setParam(4, 0.1f);
    effect.dispatch(opSetProgram, 0, 0, nullptr, 0);
    EXPECT_EQ(effect.getParam(4), 0.1f);
    effect.dispatch(opSetProgram, 0, 1, nullptr, 0);
    EXPECT_EQ(effect.getParam(4), 1.0f);

    // Re-duplicating over a shared program lets go of the old records for it alone.
    EXPECT_TRUE(effect.duplicateProgram(3));
    EXPECT_EQ(holders(effect, 0, 1), 1);
    EXPECT_EQ(holders(effect, 1, 1), 2);
    EXPECT_EQ(effect.programs[0].params[4].load()->value.load(), 0.1f);
    EXPECT_TRUE(effect.duplicateProgram(1));  // onto itself
    EXPECT_EQ(holders(effect, 1, 1), 2);
    for (int p : {5, 6, 7}) EXPECT_TRUE(effect.duplicateProgram(p));
    // Programs 1, 3, 5, 6 and 7 share one record.
    EXPECT_EQ(holders(effect, 1, 0), 5);

    // Through the dispatcher, index 8 or -1 is refused with 0.
    EXPECT_EQ(effect.dispatch(opDuplicateProgram, 8, 0, nullptr, 0), 0);
    EXPECT_EQ(effect.dispatch(opDuplicateProgram, -1, 0, nullptr, 0), 0);
}

TEST(ReverbEffect, DuplicatedProgramsOutliveEachOther) {
    // All eight programs end up on program 0's records. Duplicating program 7 onto program 0 and
    // then deleting the effect exercises teardown of records shared eight ways.
    auto* effect = new ReverbEffect(nullptr);
    for (int p = 1; p < 8; ++p) effect->duplicateProgram(p);
    EXPECT_EQ(holders(*effect, 0, 2), 8);
    effect->dispatch(opSetProgram, 0, 7, nullptr, 0);
    effect->duplicateProgram(0);  // program 0 now refers to the same records anyway
    delete effect;
}

// Another thread's setParam or getParam may have found a record just before a
// duplication takes it from its program: the record is still there to write and read.
TEST(ReverbEffect, ARecordDuplicatedAwayStaysUsable) {
    ReverbEffect effect(nullptr);
    // The pointer is taken before the duplication moves program 3 onto program 0's records.
    ReverbParam* held = effect.programs[3].params[1].load();
    EXPECT_TRUE(effect.duplicateProgram(3));
    EXPECT_EQ(holders(effect, 3, 1), 2);
    // The old record still holds its starting value and name, and it can be written.
    EXPECT_EQ(held->value.load(), 0.87f);
    held->value.store(0.5f);
    EXPECT_STREQ(held->name, "Room Size");
    // The current program, 0, does not read the old record, so the write above is not seen.
    EXPECT_EQ(effect.getParam(1), 0.87f);  // no program refers to it any more
}

TEST(ReverbEffect, ResumeClearsTheDelayMemories) {
    ReverbEffect effect(nullptr);
    effect.onSampleRate(44100.0f);
    const size_t frames = 30000;
    const std::vector<float> silence(frames, 0.0f);
    // Both effects get the same noise, so they ring alike until one is resumed.
    render(effect, noise(8000, 9), noise(8000, 10));
    ReverbEffect untouched(nullptr);
    untouched.onSampleRate(44100.0f);
    render(untouched, noise(8000, 9), noise(8000, 10));

    // A suspend (value 0) keeps state. The resume (value 1) clears the delay memories.
    effect.dispatch(opSuspendResume, 0, 0, nullptr, 0);  // suspend keeps everything
    effect.dispatch(opSuspendResume, 0, 1, nullptr, 0);
    const Stereo cleared = render(effect, silence, silence);
    const Stereo ringing = render(untouched, silence, silence);
    double clearedPeak = 0, ringingPeak = 0;
    for (size_t i = 0; i < frames; ++i) {
        clearedPeak = std::max(clearedPeak, static_cast<double>(std::fabs(cleared.left[i])));
        ringingPeak = std::max(ringingPeak, static_cast<double>(std::fabs(ringing.left[i])));
    }
    // Over 30000 frames of silence, the untouched effect still rings above 1e-3. The cleared one
    // stays under 5% of that.
    EXPECT_GT(ringingPeak, 1e-3);
    // Only what the parallel elements' damping filters still held comes back.
    EXPECT_LT(clearedPeak, ringingPeak * 0.05);
}

TEST(ReverbEffect, AccumulateAddsExactlyWhatReplaceWrites) {
    ReverbEffect replacing(nullptr), accumulating(nullptr);
    std::vector<float> in0 = noise(5000, 11), in1 = noise(5000, 12);
    const std::vector<float> before0 = noise(5000, 13), before1 = noise(5000, 14);
    std::vector<float> acc0 = before0, acc1 = before1;
    // The replace outputs start at 99, so any sample the replacing entry fails to write would
    // show.
    std::vector<float> rep0(5000, 99.0f), rep1(5000, 99.0f);
    // Block sizes run 1, 4, 13, 40, 121, 364, 393 and so on, each the last × 3 mod 700 plus 1.
    for (size_t done = 0, block = 1; done < in0.size();
         done += block, block = block * 3 % 700 + 1) {
        const int32_t n = static_cast<int32_t>(std::min(block, in0.size() - done));
        float* inputs[2] = {in0.data() + done, in1.data() + done};
        float* replaceOut[2] = {rep0.data() + done, rep1.data() + done};
        float* accumulateOut[2] = {acc0.data() + done, acc1.data() + done};
        replacing.processReplace(inputs, replaceOut, n);
        // The accumulating entry is called through the descriptor's function pointer, with the
        // descriptor's own address.
        accumulating.descriptor.accumulateEntry(&accumulating.descriptor, inputs, accumulateOut, n);
    }
    for (size_t i = 0; i < in0.size(); ++i) {
        // Each accumulated sample must equal what the buffer held plus what replace wrote,
        // exactly.
        ASSERT_EQ(acc0[i], before0[i] + rep0[i]) << i;
        ASSERT_EQ(acc1[i], before1[i] + rep1[i]) << i;
    }
}

TEST(ReverbEffect, InputsThatAreNotFiniteAreSilence) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    ReverbEffect effect(nullptr), reference(nullptr);
    std::vector<float> in0 = noise(4000, 15), in1 = noise(4000, 16);
    std::vector<float> clean0 = in0, clean1 = in1;
    in0[10] = nan;
    in1[300] = inf;
    in0[301] = -inf;
    // 3e38 + 3e38 = 6e38, beyond the largest float, so the mono sum overflows.
    in0[2000] = 3e38f;  // finite alone, but the sum of both inputs is not
    in1[2000] = 3e38f;
    // The reference gets zeros wherever the input was not finite or its sum overflows, and must
    // give the same bits.
    for (size_t i : {size_t{10}, size_t{301}}) clean0[i] = 0.0f;
    clean1[300] = 0.0f;
    clean0[2000] = clean1[2000] = 0.0f;
    effect.setParam(4, 0.5f);
    reference.setParam(4, 0.5f);
    const Stereo out = render(effect, in0, in1, 128);
    const Stereo expected = render(reference, clean0, clean1, 128);
    EXPECT_EQ(out.left, expected.left);
    EXPECT_EQ(out.right, expected.right);
}

TEST(ReverbEffect, OddBlocksAndMissingBuffersAreHarmless) {
    ReverbEffect effect(nullptr);
    // The offset's sign flips on every call, even one with no buffers or no frames.
    const float offset = effect.noiseOffset;
    effect.processReplace(nullptr, nullptr, 64);
    float* none[2] = {nullptr, nullptr};
    effect.processReplace(none, none, 64);
    float a[4] = {}, b[4] = {};
    float* outputs[2] = {a, b};
    effect.processReplace(nullptr, outputs, 4);  // no inputs: silence in
    effect.processReplace(outputs, outputs, 0);
    effect.processReplace(outputs, outputs, -7);
    // Five calls are an odd count, so the offset ends up negated.
    EXPECT_EQ(effect.noiseOffset, -offset);  // flipped by each of the five calls
    // With no inputs, only near-silence reaches the outputs.
    for (float v : a) EXPECT_LT(std::fabs(v), 1e-8f);
}

TEST(ReverbEffect, InPlaceProcessingMatchesSeparateBuffers) {
    ReverbEffect inPlace(nullptr), separate(nullptr);
    inPlace.setParam(4, 0.5f);
    separate.setParam(4, 0.5f);
    std::vector<float> in0 = noise(3000, 17), in1 = noise(3000, 18);
    const Stereo expected = render(separate, in0, in1, 200);
    for (size_t done = 0; done < in0.size(); done += 200) {
        float* buffers[2] = {in0.data() + done, in1.data() + done};
        // The same arrays serve as inputs and outputs, in blocks of 200 like the separate render.
        inPlace.processReplace(buffers, buffers, 200);
    }
    EXPECT_EQ(in0, expected.left);
    EXPECT_EQ(in1, expected.right);
}

}  // namespace
