// plughost run as a user runs it, as a child process: every command, every class of
// error message, and the files it writes. The checks hold for any conforming plug-in,
// so they stay true while the engines arrive.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Runs the plughost executable as a child process through runPlughost and checks its exit codes,
// printed text and written WAV files. The modules table gives, for each built deliverable, the
// quoted identifier and channel wording info must print and the output count a processed file must
// have; plugin turns a row into a quoted path under dist. Each test works in a scratch folder from
// SetUp, writes its inputs with writeTestWav from testSignal, and reads outputs back with
// readTestWav. All error cases share one table, checked for exit code, message text, error prefix
// and a single line.
struct Module {
    const char* file;
    const char* identifier;
    const char* channels;
    int outputs;
};

// identifier keeps the double quotes that info prints, so a bare occurrence of the code elsewhere
// does not match.
const Module modules[] = {
    {"Corvale.dll", "\"TeE2\"", "2 in, 2 out", 2},
    {"Lumbrel.dll", "\"lmbr\"", "2 in, 2 out", 2},
    {"Tamberlo.dll", "\"AEco\"", "1 in, 2 out", 2},
    {"Quillon.dll", "\"KdRv\"", "2 in, 2 out", 2},
};

std::string plugin(const Module& module) { return quotedArg(distFile(module.file)); }

std::vector<std::vector<float>> testSignal(size_t channels, size_t frames) {
    std::vector<std::vector<float>> signal(channels, std::vector<float>(frames));
    for (size_t c = 0; c < channels; ++c)
        for (size_t n = 0; n < frames; ++n)
            signal[c][n] =
                0.5f * static_cast<float>(std::sin(0.05 * static_cast<double>(n) * (c + 1)));
    return signal;
}

class PlughostTest : public ::testing::Test {
   protected:
    // A fresh scratchFolder for each test; file() joins a name onto it with a backslash.
    void SetUp() override { folder_ = scratchFolder(); }
    std::string file(const std::string& name) const { return folder_ + "\\" + name; }
    std::string folder_;
};

TEST_F(PlughostTest, HelpListsEveryCommandAndNoArgumentsIsAUsageError) {
    RunResult help = runPlughost("help");
    EXPECT_EQ(help.exitCode, 0u);
    // Help must name each command in the form "plughost <command>".
    for (const char* command : {"info", "process", "bench", "demo-signal", "validate"})
        EXPECT_NE(help.output.find(std::string("plughost ") + command), std::string::npos)
            << command;
    RunResult bare = runPlughost("");
    // No arguments is a usage error, with the exit code 2 that the usage cases of the error table
    // also expect.
    EXPECT_EQ(bare.exitCode, 2u);
    EXPECT_NE(bare.output.find("usage"), std::string::npos);
}

TEST_F(PlughostTest, InfoShowsIdentityChannelsProgramsAndParameters) {
    for (const Module& module : modules) {
        RunResult result = runPlughost("info " + plugin(module));
        EXPECT_EQ(result.exitCode, 0u) << module.file << ": " << result.output;
        EXPECT_NE(result.output.find(module.identifier), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(module.channels), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("identify \"NvEf\""), std::string::npos) << result.output;
        EXPECT_NE(result.output.find("programs"), std::string::npos);
        EXPECT_NE(result.output.find("parameters"), std::string::npos);
        EXPECT_NE(result.output.find("flagBit3"), std::string::npos) << "flags decoded by name";
        // The expected width line is chosen from this test build's own pointer size.
        EXPECT_NE(result.output.find(sizeof(void*) == 8 ? "width       64-bit (x86-64)"
                                                        : "width       32-bit (x86)"),
                  std::string::npos)
            << result.output;
    }
}

// The 32-bit build lies in dist/, the 64-bit one in dist/x64/. Given a module of the other
// width, plughost refuses it before loading and names the plughost that loads it.
TEST_F(PlughostTest, AModuleOfTheOtherWidthNamesThePlughostThatLoadsIt) {
    const bool own64 = sizeof(void*) == 8;
    // From the 64-bit folder the other build sits one folder up; from dist it sits in x64.
    std::string other = distFile(own64 ? "..\\Corvale.dll" : "x64\\Corvale.dll");
    // When that build is absent the test is skipped, not failed.
    if (GetFileAttributesA(other.c_str()) == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "the other width is not built: " << other;
    RunResult result = runPlughost("info " + quotedArg(other));
    EXPECT_EQ(result.exitCode, 1u) << result.output;
    EXPECT_NE(result.output.find(own64 ? "is a 32-bit x86 plug-in; this plughost is 64-bit"
                                       : "is a 64-bit x86-64 plug-in; this plughost is 32-bit"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(own64 ? "use the 32-bit plughost, dist/plughost.exe"
                                       : "use the 64-bit plughost, dist/x64/plughost.exe"),
              std::string::npos)
        << result.output;
    // The first newline must be the last character, so the message is one line.
    EXPECT_EQ(result.output.find('\n'), result.output.size() - 1) << "one line";
}

// Each kind of input the reader accepts, through every module: the output is a 32-bit
// float WAV with one channel per plug-in output, the input's rate and length (plus the
// tail), and only finite samples.
TEST_F(PlughostTest, ProcessWritesFloatWavOfTheRightShape) {
    struct Input {
        const char* name;
        uint16_t tag, bits, channels;
        const char* options;
        size_t extraFrames;
    };
    // The 2205 extra frames are the 0.1 s tail at the file's 22050 Hz. --rate 48000 changes
    // neither that count nor the rate written, as the expected rate below shows.
    const Input inputs[] = {
        {"stereo16.wav", 1, 16, 2, "", 0},
        {"mono24.wav", 1, 24, 1, "--block 7 --accumulate", 0},
        {"stereo-float.wav", 3, 32, 2, "--tail 0.1 --rate 48000 --block 4096", 2205},
    };
    // 3001 frames leave partial final blocks: with --block 7 that is 428 full blocks and 5 frames,
    // and with --block 4096 the whole file is one partial block.
    const size_t frames = 3001;
    for (const Input& input : inputs) {
        std::string in = file(input.name);
        writeTestWav(in, input.tag, input.bits, 22050, testSignal(input.channels, frames));
        for (const Module& module : modules) {
            std::string out = file(std::string("out-") + module.file + "-" + input.name);
            RunResult result = runPlughost("process " + plugin(module) + " " + quotedArg(in) + " " +
                                           quotedArg(out) + " " + input.options);
            ASSERT_EQ(result.exitCode, 0u)
                << module.file << " " << input.name << ": " << result.output;
            TestWav wav = readTestWav(out);
            ASSERT_TRUE(wav.valid) << out;
            EXPECT_EQ(wav.formatTag, 3);
            EXPECT_EQ(wav.bits, 32);
            EXPECT_EQ(wav.rate, 22050u);
            EXPECT_EQ(wav.channels, module.outputs);
            // Length is checked on the first channel; every channel's samples are checked finite
            // below.
            ASSERT_EQ(wav.samples[0].size(), frames + input.extraFrames)
                << module.file << " " << input.name;
            for (const auto& channel : wav.samples)
                for (float sample : channel) ASSERT_TRUE(std::isfinite(sample)) << module.file;
        }
    }
}

TEST_F(PlughostTest, ProcessRunsThePluginsOwnSignalThroughUnchanged) {
    // The pass-through test plug-in proves the samples reach the plug-in and come back in
    // order, whatever the block size and the file's sample format; a mono file feeds both
    // of its inputs.
    struct Format {
        uint16_t tag, bits, channels;
        float resolution;  // one step of the format; the test writer truncates
    };
    // One step of each integer format: 1/32768 for 16-bit and 1/8388608 for 24-bit. Float gets 0,
    // so its samples must come back exact.
    const Format formats[] = {{3, 32, 2, 0.0f},
                              {1, 16, 2, 1.0f / 32768},
                              {1, 24, 2, 1.0f / 8388608},
                              {1, 16, 1, 1.0f / 32768}};
    for (const Format& format : formats) {
        std::string in = file("in.wav"), out = file("out.wav");
        std::vector<std::vector<float>> signal = testSignal(format.channels, 1000);
        writeTestWav(in, format.tag, format.bits, 44100, signal);
        RunResult result = runPlughost("process " + quotedArg(testPluginFile("PassThrough.dll")) +
                                       " " + quotedArg(in) + " " + quotedArg(out) + " --block 33");
        ASSERT_EQ(result.exitCode, 0u) << result.output;
        TestWav wav = readTestWav(out);
        ASSERT_TRUE(wav.valid);
        // Every format, mono included, must come out with two channels.
        ASSERT_EQ(wav.samples.size(), 2u);
        for (size_t c = 0; c < 2; ++c) {
            const std::vector<float>& source = signal[format.channels == 1 ? 0 : c];
            ASSERT_EQ(wav.samples[c].size(), source.size());
            for (size_t n = 0; n < source.size(); ++n)
                ASSERT_NEAR(wav.samples[c][n], source[n], 2.0f * format.resolution)
                    << format.bits << "-bit, channel " << c << ", frame " << n;
        }
    }
}

TEST_F(PlughostTest, BenchReportsTimePerFrameAndRealTimeFactor) {
    // modules[2] has one input and two outputs; 0.2 s keeps the run short.
    RunResult result =
        runPlughost("bench " + plugin(modules[2]) + " --seconds 0.2 --block 256 --program 1");
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    EXPECT_NE(result.output.find("ns per frame"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("real time"), std::string::npos) << result.output;
}

TEST_F(PlughostTest, DemoSignalIsStereoOfTheAskedLengthAndNotSilent) {
    std::string out = file("demo.wav");
    RunResult result = runPlughost("demo-signal " + quotedArg(out) + " --seconds 1.5 --rate 32000");
    ASSERT_EQ(result.exitCode, 0u) << result.output;
    TestWav wav = readTestWav(out);
    ASSERT_TRUE(wav.valid);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.rate, 32000u);
    // 1.5 s at 32000 Hz is 48000 frames.
    ASSERT_EQ(wav.samples[0].size(), 48000u);
    float peak = 0.0f;
    for (const auto& channel : wav.samples)
        for (float sample : channel) peak = std::max(peak, std::fabs(sample));
    // A peak above 0.1 shows the signal is not silent, and at most 1.0 keeps it within full scale.
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 1.0f);
}

TEST_F(PlughostTest, ParamTextIsTakenOrRefusedByName) {
    std::string in = file("in.wav");
    writeTestWav(in, 1, 16, 44100, testSignal(2, 100));
    RunResult result = runPlughost("process " + plugin(modules[0]) + " " + quotedArg(in) + " " +
                                   quotedArg(file("out.wav")) + " --param-text 0=3");
    // A plug-in may or may not take text entry for a parameter; either way the answer is clear.
    if (result.exitCode != 0) {
        EXPECT_EQ(result.exitCode, 1u);
        EXPECT_NE(result.output.find("did not accept the text \"3\""), std::string::npos)
            << result.output;
    }
}

// Every class of bad input: one line on stderr naming the problem, a non-zero exit.
TEST_F(PlughostTest, BadInputGetsAOneLineErrorAndNonZeroExit) {
    std::string wav = file("in.wav"), pcm8 = file("pcm8.wav"), six = file("six.wav"),
                text = file("text.wav");
    writeTestWav(wav, 1, 16, 44100, testSignal(2, 64));
    writeTestWav(pcm8, 1, 8, 44100, testSignal(2, 64));
    writeTestWav(six, 1, 16, 44100, testSignal(6, 64));
    // A 16-byte text file with a .wav name, for the not-a-WAV case.
    HANDLE h = CreateFileA(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written;
    WriteFile(h, "hello, not audio", 16, &written, nullptr);
    CloseHandle(h);
    std::string corvale = plugin(modules[0]), out = quotedArg(file("out.wav"));
    std::string process = "process " + corvale + " " + quotedArg(wav) + " " + out;

    struct Case {
        std::string arguments;
        unsigned long exitCode;
        const char* message;
    };
    // Exit code 2 marks command-line misuse and 1 a file, module or plug-in problem; a crash
    // inside main exits with the exception code itself. --program 16 and --param 17 sit one past
    // the 16 programs and 17 parameters the boundary test table gives this module.
    const Case cases[] = {
        {"frobnicate", 2, "unknown command 'frobnicate'"},
        {"info " + quotedArg(file("missing.dll")), 1, "cannot find plug-in"},
        {"info " + quotedArg(wav), 1, "is not a DLL"},
        {"info " + quotedArg(distFile("plughost.exe")), 1, "is a program, not a DLL"},
        {"info C:\\windows\\system32\\kernel32.dll", 1, "has no 'main' export"},
        {"info " + quotedArg(testPluginFile("NullMain.dll")), 1, "'main' of"},
        {"info " + quotedArg(testPluginFile("BadMagic.dll")), 1, "wrong magic"},
        {"info " + quotedArg(testPluginFile("MainCrash.dll")), 0xC0000005,
         "the plug-in crashed (exception 0xC0000005"},
        {"info", 2, "info needs a plug-in"},
        {"info " + corvale + " --verbose", 2, "unknown option '--verbose'"},
        {"info " + corvale + " extra", 2, "takes one plug-in"},
        {"process " + corvale + " " + quotedArg(wav), 2, "needs PLUGIN.dll IN.wav OUT.wav"},
        {"process " + corvale + " " + quotedArg(file("missing.wav")) + " " + out, 1,
         "cannot find input file"},
        {"process " + corvale + " " + quotedArg(text) + " " + out, 1, "is not a WAV file"},
        {"process " + corvale + " " + quotedArg(pcm8) + " " + out, 1, "unsupported WAV format"},
        {"process " + corvale + " " + quotedArg(six) + " " + out, 1, "unsupported channel count 6"},
        {"process " + quotedArg(testPluginFile("FourInputs.dll")) + " " + quotedArg(wav) + " " +
             out,
         1, "channel mismatch"},
        // process and bench refuse channel counts they cannot feed alike.
        {"process " + quotedArg(testPluginFile("NoOutputs.dll")) + " " + quotedArg(wav) + " " + out,
         1, "plughost handles 0 to 64 inputs and 1 to 64 outputs"},
        {"bench " + quotedArg(testPluginFile("NoOutputs.dll")), 1,
         "plughost handles 0 to 64 inputs and 1 to 64 outputs"},
        {process + " extra.wav", 2, "(got 4 file names)"},
        {"process " + corvale + " " + quotedArg(wav) + " " +
             quotedArg(file("no-such-folder\\out.wav")),
         1, "cannot create output file"},
        {process + " --block 0", 2, "--block must be between 1 and 65536"},
        {process + " --block many", 2, "--block must be a whole number"},
        {process + " --rate 1000", 2, "--rate must be between"},
        {process + " --tail -1", 2, "--tail must be between"},
        {process + " --program 16", 2, "--program 16 is out of range"},
        {process + " --param 17=0.5", 2, "parameter index 17 is out of range"},
        {process + " --param 0=1.5", 2, "--param value must be between 0 and 1"},
        {process + " --param 0=nan", 2, "--param value must be a number"},
        {process + " --param 0.5", 2, "--param takes INDEX=VALUE"},
        {process + " --rate", 2, "option --rate needs a value"},
        {process + " --dry", 2, "unknown option '--dry'"},
        {"bench " + corvale + " --seconds 0", 2, "--seconds must be between"},
        {"bench " + corvale + " --loud", 2, "unknown option '--loud'"},
        {"demo-signal", 2, "needs an output file"},
    };
    // Each case is its own run, and all four conditions are checked even when one of them fails.
    for (const Case& c : cases) {
        RunResult result = runPlughost(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.arguments << "\n" << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                    << result.output;
        // The prefix must sit at position 0, ahead of the message.
        EXPECT_EQ(result.output.find("plughost: error: "), 0u) << c.arguments << "\n"
                                                               << result.output;
        EXPECT_EQ(result.output.find('\n'), result.output.size() - 1)
            << "one line: " << result.output;
    }
}

}  // namespace
