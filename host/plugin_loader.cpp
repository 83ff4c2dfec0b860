/*
 * Checks a plug-in file's headers, loads it as a DLL and finds its exported `main`, then wraps the
 * descriptors that `main` answers so a host can send opcodes, parameters and audio blocks through
 * the descriptor's entry functions. PluginModule::load must succeed before createInstance, which
 * runs `main` again for each instance and checks the descriptor's magic and required entries.
 * PluginInstance holds only the descriptor pointer; close clears it and sends opClose, and the
 * module must stay loaded until every instance is closed. Failures come back as a one-line reason
 * in the caller's error string, not as exceptions.
 */
#include "plugin_loader.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Converts from the ANSI code page. The length from the first call counts the terminator, so the
// string is trimmed back to wcslen afterwards. If conversion fails the length is 0, a
// one-character buffer is used and the answer is empty.
std::wstring widen(const std::string& text) {
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// Trailing newline, carriage return, space and period are stripped so the text reads "message
// (error N)". When the system has no text for the code the answer is "system error (error N)".
std::string systemMessage(DWORD code) {
    char buffer[256] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, buffer, sizeof buffer, nullptr);
    while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r' ||
                          buffer[length - 1] == ' ' || buffer[length - 1] == '.'))
        buffer[--length] = '\0';
    char text[320];
    std::snprintf(text, sizeof text, "%s (error %lu)", length ? buffer : "system error",
                  static_cast<unsigned long>(code));
    return text;
}

// Four lowercase hex digits with leading zeros, for example 0x1c0 becomes "01c0".
std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// A module of the other width cannot be loaded into this process; the answer names the
// plughost that can load it.
std::string otherWidthAdvice(uint16_t machine) {
    // The answer starts with a space because it is appended straight after the path. Any machine
    // other than x86 gets the x86-64 text, so only the two width codes should reach here.
    if (machine == machineX86)
        return " is a 32-bit x86 plug-in; this plughost is 64-bit and loads 64-bit plug-ins: "
               "use the 32-bit plughost, dist/plughost.exe";
    return " is a 64-bit x86-64 plug-in; this plughost is 32-bit and loads 32-bit plug-ins: "
           "use the 64-bit plughost, dist/x64/plughost.exe";
}

// Looks at the file's headers before handing it to the loader, so the common mistakes
// (a WAV file, a build of the other width, an .exe) get a plain answer instead of a
// loader code.
bool checkImageHeaders(HANDLE file, const std::string& path, uint16_t& machine,
                       std::string& error) {
    // Only the first 1024 bytes are read, so a PE header placed beyond them is reported as
    // missing.
    unsigned char header[1024] = {};
    DWORD got = 0;
    if (!ReadFile(file, header, sizeof header, &got, nullptr)) {
        error = "cannot read " + path + ": " + systemMessage(GetLastError());
        return false;
    }
    // At least 64 bytes are needed to reach the 4-byte offset at 60, which points to the PE
    // signature.
    if (got < 64 || header[0] != 'M' || header[1] != 'Z') {
        error = path + " is not a DLL (no executable header)";
        return false;
    }
    uint32_t peOffset;
    std::memcpy(&peOffset, header + 60, 4);
    // Since got is at least 64 here, got - 24 cannot wrap. The bound keeps the signature, and the
    // machine and characteristics fields at +4 and +22, inside the bytes actually read.
    if (peOffset > got - 24 || std::memcmp(header + peOffset, "PE\0\0", 4) != 0) {
        error = path + " is not a Windows DLL (no PE header)";
        return false;
    }
    uint16_t characteristics;
    // machine is written to the caller's field even when the check below then fails.
    std::memcpy(&machine, header + peOffset + 4, 2);
    std::memcpy(&characteristics, header + peOffset + 22, 2);
    if (machine != ownMachine) {
        if (machine == machineX86 || machine == machineX64)
            error = path + otherWidthAdvice(machine);
        else
            error = path + " is not an x86 DLL (machine 0x" + hex4(machine) + "); plughost loads " +
                    moduleWidthText(ownMachine) + " plug-ins";
        return false;
    }
    // In the PE format this characteristics bit marks a DLL image; without it the file is an
    // executable.
    if ((characteristics & 0x2000) == 0) {
        error = path + " is a program, not a DLL";
        return false;
    }
    return true;
}

}  // namespace

// Any code other than the two widths gives "unknown".
const char* moduleWidthText(uint16_t machine) {
    switch (machine) {
        case machineX86: return "32-bit (x86)";
        case machineX64: return "64-bit (x86-64)";
        default: return "unknown";
    }
}

PluginModule::~PluginModule() {
    if (module_) FreeLibrary(module_);
}

// path_ is stored first so later messages can name it even after a failed load. GetFileAttributesW
// separates a missing path from a folder before any open is tried.
bool PluginModule::load(const std::string& path, std::string& error) {
    path_ = path;
    std::wstring wide = widen(path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        error = "cannot find plug-in " + path;
        return false;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        error = path + " is a folder, not a plug-in DLL";
        return false;
    }
    // Opened only to read the headers, and closed again before LoadLibraryExW runs.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot open " + path + ": " + systemMessage(GetLastError());
        return false;
    }
    bool headersOk = checkImageHeaders(file, path, machine_, error);
    CloseHandle(file);
    if (!headersOk) return false;

    // A full path lets the module's own dependencies and files (Quillon's bank) be found
    // beside it.
    wchar_t full[MAX_PATH * 2];
    DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH * 2, full, nullptr);
    // Falls back to the path as given when the full path cannot be formed or does not fit the
    // buffer.
    const wchar_t* loadPath = (length > 0 && length < MAX_PATH * 2) ? full : wide.c_str();
    // Suppresses system error dialogs during the load. The error code is read before SetErrorMode
    // is called again, so the restore cannot disturb it.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module_ = LoadLibraryExW(loadPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    DWORD loadError = GetLastError();
    SetErrorMode(oldMode);
    if (!module_) {
        error = "cannot load " + path + ": " + systemMessage(loadError);
        return false;
    }
    // When the export is missing, the module stays loaded until the destructor frees it.
    main_ =
        reinterpret_cast<PluginMainEntry>(reinterpret_cast<void*>(GetProcAddress(module_, "main")));
    if (!main_) {
        error = path + " has no 'main' export; it is not a plug-in";
        return false;
    }
    return true;
}

// Each call runs `main` again and so makes a new instance; the module itself is not changed.
PluginDescriptor* PluginModule::createInstance(HostService host, std::string& error) const {
    if (!main_) {
        error = "no plug-in loaded";
        return nullptr;
    }
    PluginDescriptor* descriptor = main_(host);
    if (!descriptor) {
        error = "'main' of " + path_ + " answered null: the plug-in created no instance";
        return nullptr;
    }
    // Before any field is touched, rejects a non-null pointer whose descriptor-sized range cannot
    // be read.
    if (IsBadReadPtr(descriptor, sizeof(PluginDescriptor))) {
        error = "'main' of " + path_ + " answered an unreadable descriptor pointer";
        return nullptr;
    }
    if (descriptor->magic != descriptorMagic) {
        char text[160];
        // The wrong magic is shown both as hex and as four characters via fourCharText.
        std::snprintf(text, sizeof text, "wrong magic 0x%08lx (\"%s\") in the descriptor of ",
                      static_cast<unsigned long>(static_cast<uint32_t>(descriptor->magic)),
                      fourCharText(descriptor->magic).c_str());
        // The record is not ours to interpret any further, so it is left alone.
        error = text + path_ + "; expected \"ZavP\"";
        return nullptr;
    }
    // replaceEntry is not required, because process falls back to accumulateEntry without it.
    if (!descriptor->dispatchEntry || !descriptor->setParamEntry || !descriptor->getParamEntry ||
        !descriptor->accumulateEntry) {
        error = "the descriptor of " + path_ + " lacks an entry function";
        return nullptr;
    }
    return descriptor;
}

intptr_t PluginInstance::dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt) {
    return descriptor_->dispatchEntry(descriptor_, opcode, index, value, ptr, opt);
}

void PluginInstance::process(bool replace, float** inputs, float** outputs, int32_t frames) {
    // The accumulating entry is used whenever replacing is not asked for or replaceEntry is null.
    if (replace && descriptor_->replaceEntry)
        descriptor_->replaceEntry(descriptor_, inputs, outputs, frames);
    else
        descriptor_->accumulateEntry(descriptor_, inputs, outputs, frames);
}

std::string PluginInstance::text(int32_t opcode, int32_t index) {
    char buffer[512] = {};
    dispatch(opcode, index, 0, buffer);
    // Setting the last byte to zero keeps the answer terminated even when the plug-in fills all
    // 512 bytes.
    buffer[sizeof buffer - 1] = '\0';
    return buffer;
}

std::string PluginInstance::programName(int32_t program) {
    char buffer[512] = {};
    // A non-zero answer means the plug-in wrote the name directly. Zero leads to switching to the
    // program, reading the current name and switching back.
    if (dispatch(opProgramNameAt, program, 0, buffer)) {
        buffer[sizeof buffer - 1] = '\0';
        return buffer;
    }
    int32_t current = dispatch(opGetProgram);
    dispatch(opSetProgram, 0, program);
    std::string name = text(opGetProgramName);
    dispatch(opSetProgram, 0, current);
    return name;
}

void PluginInstance::close() {
    if (!descriptor_) return;
    PluginDescriptor* closing = descriptor_;
    // descriptor_ is cleared before opClose is sent, so a second close or the destructor does
    // nothing and opClose goes out once.
    descriptor_ = nullptr;
    closing->dispatchEntry(closing, opClose, 0, 0, nullptr, 0.0f);
}

std::string fourCharText(int32_t code) {
    std::string text;
    // Most significant byte first: 0x41424344 gives "ABCD", and a byte outside 32..126 becomes
    // '?'.
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((static_cast<uint32_t>(code) >> shift) & 0xff);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}
