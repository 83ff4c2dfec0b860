// Every plug-in opcode, 0 to 76 and beyond, with valid buffers and boundary arguments:
// answers as the module's form requires, texts kept inside sentinel-filled buffers and
// terminated, and the instance still working afterwards.
#include <cstring>
#include <limits>

#include "validation.h"

namespace {

// Index arguments tried with every swept opcode: the first few indexes, a negative one, indexes
// far out of any range, and both int32 extremes.
const int32_t boundaryIndexes[] = {0,
                                   1,
                                   -1,
                                   2,
                                   127,
                                   1000000,
                                   std::numeric_limits<int32_t>::max(),
                                   std::numeric_limits<int32_t>::min()};

// Opcodes whose pointer argument is a text buffer the plug-in fills. The sweep sends these through
// guardedText rather than sendSafely.
bool isTextOpcode(int32_t opcode) {
    return opcode == opGetProgramName || opcode == opParamUnit || opcode == opParamText ||
           opcode == opParamName || opcode == opProgramNameAt || opcode == opEffectName ||
           opcode == opVendorName || opcode == opProductName || opcode == opExt46;
}

// Size of the buffer handed to a text opcode. Any text opcode that is not a program name or a
// parameter text, such as opEffectName or opExt46, gets nameBuffer.
size_t bufferFor(int32_t opcode) {
    switch (opcode) {
        case opGetProgramName:
        case opProgramNameAt: return programNameBuffer;
        case opParamUnit:
        case opParamText:
        case opParamName: return paramTextBuffer;
        default: return nameBuffer;
    }
}

// Opcodes whose answer is a boolean in every form.
bool answersBoolean(int32_t opcode) {
    // The sweep enforces a 0 or 1 answer only for opcodes at or below the instance's highest
    // opcode.
    switch (opcode) {
        case opExt26:
        case opParamFromText:
        case opProgramNameAt:
        case opDuplicateProgram:
        case opInputInfo:
        case opOutputInfo:
        case opExt38:
        case opExt39:
        case opExt40:
        case opExt41:
        case opExt42:
        case opExt44:
        case opEffectName:
        case opExt46:
        case opVendorName:
        case opProductName:
        case opExt55:
        case opExt56:
        case opKeysWanted:
        case opExt65:
        case opExt66:
        case opExt67:
        case opExt68:
        case opExt69:
        case opExt74: return true;
        default: return false;
    }
}

// Sends one opcode with arguments it can safely take: buffers where it writes, pointers
// to pointers where it stores them. Answers the opcode's result.
intptr_t sendSafely(PluginInstance& plugin, int32_t opcode, int32_t index, intptr_t value) {
    // 1024 zeroed bytes go wherever an opcode may write. Both pointer slots point into them, so a
    // pointer the plug-in reads from a slot also lands in scratch.
    std::vector<char> scratch(1024, 0);
    void* pointers[2] = {&scratch[0], &scratch[0]};
    switch (opcode) {
        // Local char arrays, so the plug-in gets writable, NUL-terminated text.
        case opSetProgramName: {
            char name[] = "Validator";
            return plugin.dispatch(opcode, index, value, name);
        }
        case opParamFromText: {
            char text[] = "0.5";
            return plugin.dispatch(opcode, index, value, text);
        }
        // The rate always goes in the float argument as 44100, whatever `value` the sweep passes.
        case opSampleRate: return plugin.dispatch(opcode, index, value, nullptr, 44100.0f);
        // The block size is fixed at 512, ignoring the sweep's value, so the sweep's values of -1
        // or 0 never reach it as a size.
        case opBlockAndRate: return plugin.dispatch(opcode, index, 512, nullptr, 44100.0f);
        // The plug-in stores its rectangle pointer into pointers[0], which starts out pointing at
        // scratch.
        case opEditorRect: return plugin.dispatch(opcode, index, value, &pointers[0]);
        // Neither is sent: closing would end the instance that the sweep and the final processing
        // block still use, so the answer is taken as 0.
        case opEditorOpen:  // needs a real window: the editor check does this
        case opClose: return 0;
        case opSetProgram:
        case opEvents: return plugin.dispatch(opcode, index, value, nullptr);
        // The capability asked about is "bypass". The answer must fall in -1..1, which is checked
        // in the sweep.
        case opCapability: {
            char word[] = "bypass";
            return plugin.dispatch(opcode, index, value, word);
        }
        // Gets the address of one pointer slot as `value` and the other slot as `ptr`.
        case opExt69:
            return plugin.dispatch(opcode, index, reinterpret_cast<intptr_t>(&pointers[0]),
                                   &pointers[1]);
        case opVendorRequest: return plugin.dispatch(opcode, index, value, nullptr, 1.0f);
        default: return plugin.dispatch(opcode, index, value, scratch.data());
    }
}

}  // namespace

// Sends 77 in-range and 10 out-of-range opcodes, each with 8 indexes and 4 values: up to 2784
// calls, all on one started instance. Each answer is checked against the rules for its opcode.
void checkOpcodeSweep(CheckContext& context) {
    auto plugin = newInstance(context);
    startInstance(*plugin);
    // Answers above this count as unknown to this form, which decides the zero-answer and boolean
    // rules below.
    int32_t highest = highestOpcode(*plugin);
    std::vector<int32_t> opcodes;
    for (int32_t opcode = 0; opcode <= 76; ++opcode) opcodes.push_back(opcode);
    for (int32_t beyond :
         {77, 78, 100, 128, 200, 255, 1000, 65536, -1, std::numeric_limits<int32_t>::min()})
        opcodes.push_back(beyond);

    for (int32_t opcode : opcodes) {
        for (int32_t index : boundaryIndexes) {
            for (int32_t value : {0, 1, -1, 7}) {
                // These change program, block size or run state, so the loop skips them. Block
                // size and suspend/resume are sent on their own after the loop.
                if (opcode == opSetProgram || opcode == opBlockSize || opcode == opSuspendResume)
                    continue;
                int32_t answer;
                if (isTextOpcode(opcode)) {
                    guardedText(*plugin, opcode, index, value, bufferFor(opcode),
                                format("opcode %ld (index %ld)", static_cast<long>(opcode),
                                       static_cast<long>(index)),
                                &answer);
                } else {
                    answer = sendSafely(*plugin, opcode, index, value);
                }
                std::string where =
                    format("opcode %ld (index %ld, value %ld)", static_cast<long>(opcode),
                           static_cast<long>(index), static_cast<long>(value));
                // Unknown opcodes must answer 0: anything above highest, any negative opcode, and
                // the fixed list 16, 17, 18, 20, 21. With highest 76, opcode 1000 answering 3
                // fails here.
                if ((opcode > highest || opcode < 0 || opcode == 16 || opcode == 17 ||
                     opcode == 18 || opcode == 20 || opcode == 21) &&
                    answer != 0)
                    fail(format("%s is not known to this form and must answer 0, answered %ld",
                                where.c_str(), static_cast<long>(answer)));
                if ((opcode == opExt31 || opcode == opExt32 || opcode == opBlockAndRate) &&
                    answer != 1)
                    fail(format("%s must always answer 1, answered %ld", where.c_str(),
                                static_cast<long>(answer)));
                if (opcode == opExt63 && answer != -1)
                    fail(format("%s must answer -1, answered %ld", where.c_str(),
                                static_cast<long>(answer)));
                if (opcode == opIdentify && answer != identifyAnswer)
                    fail(format("%s must answer \"NvEf\"", where.c_str()));
                // opExt73 must echo `value` when the form knows it. With highest 76 and value 7
                // the answer must be 7; below 73 it must be 0.
                if (opcode == opExt73 && answer != (highest >= 73 ? value : 0))
                    fail(format("%s answered %ld", where.c_str(), static_cast<long>(answer)));
                if (answersBoolean(opcode) && opcode <= highest && answer != 0 && answer != 1)
                    fail(format("%s must answer 1 or 0, answered %ld", where.c_str(),
                                static_cast<long>(answer)));
                // Checked whatever highest is, unlike the boolean rule.
                if (opcode == opCapability && (answer < -1 || answer > 1))
                    fail(format("%s must answer 1, 0 or -1, answered %ld", where.c_str(),
                                static_cast<long>(answer)));
            }
        }
    }

    // The mouse-wheel request a host sends an editor, with the editor closed.
    for (float distance : {1.0f, -1.0f, 1e30f, std::numeric_limits<float>::quiet_NaN()})
        plugin->dispatch(opVendorRequest, wheelRequestIndex, wheelRequestValue, nullptr, distance);

    // Block sizes a host may announce, then a sane one: the instance keeps working.
    for (int32_t block : {0, -1, 1, 7, 1 << 20, std::numeric_limits<int32_t>::max(),
                          std::numeric_limits<int32_t>::min()})
        plugin->dispatch(opBlockSize, 0, block);
    // After the wild announcements, 512 leaves a usable block size for the final processing block.
    plugin->dispatch(opBlockSize, 0, 512);
    // The last value sent is 1, which resumes the instance, so the block below is processed while
    // resumed.
    for (int32_t value : {5, -1, 0, 1}) plugin->dispatch(opSuspendResume, 0, value);
    Channels signal = makeSignal(context, Signal::noise, plugin->descriptor()->inputCount, 512);
    // Proves the instance still processes after every opcode, index and value above.
    processChecked(context, *plugin, usesReplace(*plugin), signal, 512, "after the opcode sweep");
}

void checkOpcodeTexts(CheckContext& context) {
    auto plugin = newInstance(context);
    const PluginDescriptor* d = plugin->descriptor();
    // Every text a host reads, for every index in range and a few outside.
    struct TextOp {
        int32_t opcode;
        const char* what;
        // The text length above which a note is written; it is never a failure.
        size_t classic;
    };
    const TextOp ops[] = {{opParamName, "parameter name", classicParamText},
                          {opParamUnit, "parameter unit", classicParamText},
                          {opParamText, "parameter display", classicParamText}};
    for (const TextOp& op : ops) {
        // Runs from two below to two above the range. Out-of-range indexes only go through
        // guardedText's buffer checks, and the length note applies only in range.
        for (int32_t index = -2; index < d->paramCount + 2; ++index) {
            std::string text = guardedText(*plugin, op.opcode, index, 0, paramTextBuffer,
                                           format("%s %ld", op.what, static_cast<long>(index)));
            if (index >= 0 && index < d->paramCount && text.size() > op.classic)
                context.note(format("%s %ld \"%s\" is longer than %u characters", op.what,
                                    static_cast<long>(index), text.c_str(),
                                    static_cast<unsigned>(op.classic)));
        }
    }
    for (int32_t program = -2; program < d->programCount + 2; ++program) {
        int32_t answer;
        std::string name =
            guardedText(*plugin, opProgramNameAt, program, 0, programNameBuffer,
                        format("program name %ld", static_cast<long>(program)), &answer);
        // A program that does not exist must answer false; in range either answer passes.
        if (answer && (program < 0 || program >= d->programCount))
            fail(format("opProgramNameAt answered true for program %ld, which does not exist",
                        static_cast<long>(program)));
        // Unlike the parameter texts, this note is made for every index tried, including those out
        // of range.
        if (name.size() > classicProgramName)
            context.note(format("program name \"%s\" is longer than %u characters", name.c_str(),
                                static_cast<unsigned>(classicProgramName)));
    }
    guardedText(*plugin, opGetProgramName, 0, 0, programNameBuffer, "current program name");
    for (int32_t opcode : {opEffectName, opVendorName, opProductName}) {
        std::string name = guardedText(*plugin, opcode, 0, 0, nameBuffer,
                                       format("opcode %ld", static_cast<long>(opcode)));
        if (opcode == opEffectName && name.size() > classicEffectName)
            context.note(format("effect name \"%s\" is longer than %u characters", name.c_str(),
                                static_cast<unsigned>(classicEffectName)));
    }
    // Channel information: the label stays inside its 64 bytes, the host's part untouched.
    for (int32_t opcode : {opInputInfo, opOutputInfo}) {
        for (int32_t channel = -1; channel < 9; ++channel) {
            // 256 bytes of 0xA5 fill, so any byte the plug-in writes differs from it.
            std::vector<unsigned char> pin(256, 0xA5);
            plugin->dispatch(opcode, channel, 0, pin.data());
            // From byte 68 on the fill must be untouched, as the failure text says: past the label
            // and flags.
            for (size_t i = 68; i < pin.size(); ++i)
                if (pin[i] != 0xA5)
                    fail(
                        format("opcode %ld (channel %ld) wrote past the label and flags of the "
                               "channel record",
                               static_cast<long>(opcode), static_cast<long>(channel)));
            bool touched = false;
            for (size_t i = 0; i < 64; ++i) touched |= pin[i] != 0xA5;
            // A NUL is required only if the plug-in wrote into the first 64 bytes. A plug-in that
            // writes nothing passes.
            if (touched && !std::memchr(pin.data(), 0, 64))
                fail(format("opcode %ld (channel %ld) wrote a label without its terminating NUL",
                            static_cast<long>(opcode), static_cast<long>(channel)));
        }
    }
    // Renaming: a long name is cut, never overflowing the plug-in's own field.
    std::string longName(300, 'N');
    // 300 characters plus the string's own terminator. The read-back through guardedText shows
    // whether the stored name overruns programNameBuffer.
    plugin->dispatch(opSetProgramName, 0, 0, &longName[0]);
    std::string renamed =
        guardedText(*plugin, opGetProgramName, 0, 0, programNameBuffer, "a renamed program's name");
    (void)renamed;
}
