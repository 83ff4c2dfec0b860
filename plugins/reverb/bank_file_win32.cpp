// Finds "reverb.fxb" beside the module with the wide-character interfaces, so a folder
// whose name the ANSI code page cannot spell, or a path longer than MAX_PATH, still works.
#include <windows.h>

#include <string>

#include "bank_file.h"
#include "module_instance.h"

namespace {

// The module's own file name; the buffer grows until the name fits (up to the longest
// path Windows allows). Empty when it cannot be had.
std::wstring moduleFileName() {
    HMODULE module = static_cast<HMODULE>(moduleInstance());
    if (!module) return {};  // a null handle would name the host's executable instead
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, &name[0], static_cast<DWORD>(name.size()));
        if (length == 0) return {};
        if (length < name.size()) {
            name.resize(length);
            return name;
        }
        if (name.size() >= 65536) return {};
        name.resize(name.size() * 2);
    }
}

// Paths at or over MAX_PATH need the extended prefix to be opened.
std::wstring openablePath(const std::wstring& path) {
    if (path.size() < MAX_PATH || path.compare(0, 4, L"\\\\?\\") == 0) return path;
    if (path.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

}  // namespace

bool readBankBesideModule(std::vector<uint8_t>& bytes) {
    bytes.clear();
    try {
        std::wstring path = moduleFileName();
        const size_t slash = path.rfind(L'\\');
        if (slash == std::wstring::npos) return false;
        path.replace(slash + 1, std::wstring::npos, L"reverb.fxb");
        std::FILE* file = _wfopen(openablePath(path).c_str(), L"rb");
        if (!file) return false;
        const bool read = readBankBytes(file, bytes);
        std::fclose(file);
        return read;
    } catch (const std::exception&) {
        bytes.clear();
        return false;
    }
}
