// The real module through the real boundary: copies dist/Quillon.dll into fresh folders
// (a plain one, one whose name the ANSI code page cannot spell, one deeper than MAX_PATH),
// writes a bank beside each copy, loads it with LoadLibraryW and calls `main`, and checks
// the bank's programs are the ones the host sees.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank_builder.h"
#include "descriptor.h"
#include "loaded_module.h"
#include "recording_host.h"

namespace {

std::wstring widen(const std::string& text) {
    std::wstring wide(text.size() + 1, L'\0');
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? static_cast<size_t>(n - 1) : 0);
    return wide;
}

// The module in dist/.
std::wstring distModule() { return widen(distFile("Quillon.dll")); }

// Extended-length form, so folders beyond MAX_PATH can be made and used.
std::wstring extended(const std::wstring& path) { return L"\\\\?\\" + path; }

std::wstring tempRoot() {
    wchar_t buffer[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, buffer);
    std::wstring root = buffer;
    if (!root.empty() && root.back() == L'\\') root.pop_back();
    return root + L"\\quillon_module_test_" + std::to_wstring(GetCurrentProcessId());
}

bool writeFile(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    HANDLE file = CreateFileW(extended(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    return ok && written == bytes.size();
}

// Makes every folder along the path (each part may be new).
bool makeFolders(const std::wstring& path) {
    for (size_t at = path.find(L'\\', 3);; at = path.find(L'\\', at + 1)) {
        const std::wstring part = path.substr(0, at);
        if (!CreateDirectoryW(extended(part).c_str(), nullptr) &&
            GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
        if (at == std::wstring::npos) return true;
    }
}

struct Loaded {
    std::string programName;
    std::vector<float> values;
    std::string secondName;
};

// Loads the copy at `module`, asks what the host would see, and closes the instance.
bool loadAndAsk(const std::wstring& module, Loaded& seen) {
    RecordingHost host;
    LoadedModule library(module);
    if (!library.module) return false;
    PluginDescriptor* d = library.create(RecordingHost::callback);
    if (d) {
        char text[128] = {};
        d->dispatchEntry(d, opGetProgramName, 0, 0, text, 0);
        seen.programName = text;
        for (int i = 0; i < 5; ++i) seen.values.push_back(d->getParamEntry(d, i));
        char second[128] = {};
        d->dispatchEntry(d, opProgramNameAt, 1, 0, second, 0);
        seen.secondName = second;
        d->dispatchEntry(d, opClose, 0, 0, nullptr, 0);
    }
    return d != nullptr;
}

class ReverbModule : public ::testing::Test {
   protected:
    void SetUp() override { root_ = tempRoot(); }
    void TearDown() override {
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) DeleteFileW(extended(*it).c_str());
        // Remove the folders from the deepest up.
        for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) {
            std::wstring folder = *it;
            while (folder.size() > root_.size()) {
                RemoveDirectoryW(extended(folder).c_str());
                folder = folder.substr(0, folder.rfind(L'\\'));
            }
        }
        RemoveDirectoryW(extended(root_).c_str());
    }

    // A folder with a copy of the module and, when given, a bank beside it.
    std::wstring prepare(const std::wstring& folder, const std::vector<uint8_t>* bank) {
        EXPECT_TRUE(makeFolders(folder));
        folders_.push_back(folder);
        const std::wstring module = folder + L"\\Quillon.dll";
        EXPECT_TRUE(CopyFileW(distModule().c_str(), extended(module).c_str(), FALSE))
            << "no dist/Quillon.dll";
        made_.push_back(module);
        if (bank) {
            EXPECT_TRUE(writeFile(folder + L"\\reverb.fxb", *bank));
            made_.push_back(folder + L"\\reverb.fxb");
        }
        return module;
    }

    std::wstring root_;
    std::vector<std::wstring> made_, folders_;
};

std::vector<uint8_t> testBank() {
    BankBuilder bank(2);
    bank.program("Cathedral", {0.3f, 0.9f, 0.1f, 0.8f, 0.75f});
    bank.program("Closet", {0.0f, 0.2f, 0.6f, 0.1f, 0.5f});
    return bank.bytes();
}

TEST_F(ReverbModule, LoadsTheBankBesideItsCopy) {
    const std::vector<uint8_t> bank = testBank();
    const struct {
        const char* label;
        std::wstring folder;
        bool extendedPath;
    } cases[] = {
        {"plain folder", root_ + L"\\plain", false},
        {"non-ANSI folder name", root_ + L"\\Hall\u00e4\u6df7\u97ff\u03a9\u0416", false},
        {"path beyond MAX_PATH",
         root_ + L"\\" + std::wstring(100, L'a') + L"\\" + std::wstring(100, L'b') + L"\\" +
             std::wstring(90, L'c') + L"\\\u00fcber\u6df7",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring module = prepare(c.folder, &bank);
        if (c.extendedPath) {
            EXPECT_GT(module.size(), 260u);
        }
        Loaded seen;
        ASSERT_TRUE(loadAndAsk(c.extendedPath ? extended(module) : module, seen));
        EXPECT_EQ(seen.programName, "Cathedral");
        EXPECT_EQ(seen.values, (std::vector<float>{0.3f, 0.9f, 0.1f, 0.8f, 0.75f}));
        EXPECT_EQ(seen.secondName, "Closet");
    }
}

TEST_F(ReverbModule, WithoutABankTheFactoryProgramsStay) {
    const std::vector<uint8_t> broken = {'C', 'c', 'n', 'K', 0, 0};
    const struct {
        const char* label;
        const std::vector<uint8_t>* bank;
    } cases[] = {{"no file", nullptr}, {"cut file", &broken}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring module = prepare(root_ + L"\\factory" + std::to_wstring(n++), c.bank);
        Loaded seen;
        ASSERT_TRUE(loadAndAsk(module, seen));
        EXPECT_EQ(seen.programName, "Hall");
        EXPECT_EQ(seen.values, (std::vector<float>{0.2f, 0.87f, 0.33f, 0.5f, 1.0f}));
    }
}

}  // namespace
