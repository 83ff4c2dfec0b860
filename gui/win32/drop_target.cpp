/*
 * Carries OLE drag and drop from the shell to a window's listener. DragEnter decides once per drag
 * whether the data offers text or a file list, and DragOver and Drop reuse that answer for the
 * effect they report. Drop fetches text first and file names second, then hands the result to the
 * listener through windowDrop. Each ".lnk" file name is replaced by the short path of its target
 * before delivery. Everything handed to the listener is freed as soon as windowDrop returns, so a
 * listener must copy whatever it keeps.
 */
#include "drop_target.h"

#include <shellapi.h>
#include <shlobj.h>

#include <cstring>
#include <new>

#include "view.h"

namespace {
// The OLE interface ids, spelled out so the toolkit does not depend on uuid libraries.
const GUID dropTargetId = {0x00000122, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID unknownId = {0x00000000, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID shellLinkClass = {0x00021401, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID shellLinkId = {0x000214EE, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const GUID persistFileId = {0x0000010B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Size of the stack buffer for one name and of each heap copy handed to the listener;
// resolveShellLink writes up to this many bytes into its buffer.
constexpr size_t nameBytes = 1024;

FORMATETC formatFor(CLIPFORMAT format) {
    FORMATETC description = {format, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return description;
}

// Holding Control asks for a copy and anything else for a move; a drag that was not accepted gets
// no effect at all.
DWORD effectFor(bool accept, DWORD keys) {
    if (!accept) return DROPEFFECT_NONE;
    return (keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
}

bool endsWithLink(const char* name) {
    const char* dot = strrchr(name, '.');
    return dot && lstrcmpiA(dot, ".lnk") == 0;
}

// The count passed on is GlobalSize of the whole block, not the length of the text in it; an empty
// block or one that will not lock is not delivered.
void deliverText(WindowListener* listener, HGLOBAL block) {
    void* text = GlobalLock(block);
    SIZE_T bytes = GlobalSize(block);
    if (text && bytes) {
        void* data[1] = {text};
        listener->windowDrop(data, static_cast<int32_t>(bytes), dropText);
    }
    if (text) GlobalUnlock(block);
}

void deliverFiles(WindowListener* listener, HDROP drop) {
    // Passing the all-ones index to DragQueryFileA returns the number of files in the drop rather
    // than a name.
    UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    if (count == 0) return;
    char** names = new (std::nothrow) char*[count];
    if (!names) return;
    int32_t gathered = 0;
    for (UINT i = 0; i < count; ++i) {
        // A name that cannot be fetched whole into the buffer is skipped, not cut.
        UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // The length returned excludes the terminator, so a 1023-character name fits the 1024-byte
        // buffer and is kept, while a 1024-character name is skipped.
        if (length == 0 || length >= nameBytes) continue;
        char buffer[nameBytes];
        if (DragQueryFileA(drop, i, buffer, nameBytes) == 0) continue;
        resolveShellLink(buffer);
        // Each name gets its own nameBytes block; if an allocation fails, that name is dropped and
        // gathered stays packed with no holes.
        char* copy = new (std::nothrow) char[nameBytes];
        if (!copy) continue;
        memcpy(copy, buffer, nameBytes);
        names[gathered++] = copy;
    }
    // The listener sees only the names that were gathered; if none were, it is not called at all.
    if (gathered > 0) listener->windowDrop(reinterpret_cast<void**>(names), gathered, dropFiles);
    for (int32_t i = 0; i < gathered; ++i) delete[] names[i];
    delete[] names;
}
}  // namespace

// Loads the link through IShellLinkA and IPersistFile and asks it for its target path. This needs
// COM set up on the calling thread, since CoCreateInstance fails without it and the name is then
// left as it was.
void resolveShellLink(char* buffer) {
    if (!buffer || !endsWithLink(buffer)) return;
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(shellLinkClass, nullptr, CLSCTX_INPROC_SERVER, shellLinkId,
                                reinterpret_cast<void**>(&link))) ||
        !link) {
        return;
    }
    IPersistFile* file = nullptr;
    if (SUCCEEDED(link->QueryInterface(persistFileId, reinterpret_cast<void**>(&file))) && file) {
        WCHAR wide[2048];
        if (MultiByteToWideChar(CP_ACP, 0, buffer, -1, wide, 2048) > 0 &&
            SUCCEEDED(file->Load(wide, STGM_READ)) &&
            SUCCEEDED(link->Resolve(nullptr, 0x1F40003))) {
            char target[nameBytes];
            if (SUCCEEDED(link->GetPath(target, nameBytes, nullptr, SLGP_SHORTPATH)) && target[0]) {
                // Not every shell honours the short-path request; ask the file system too.
                char shortName[nameBytes];
                DWORD length = GetShortPathNameA(target, shortName, nameBytes);
                // length + 1 copies the terminator as well, so shortName replaces target only when
                // it fits whole.
                if (length > 0 && length < nameBytes) memcpy(target, shortName, length + 1);
                memcpy(buffer, target, nameBytes);
            }
        }
        file->Release();
    }
    link->Release();
}

// The count starts at 0, so the first AddRef brings it to 1, and a Release without an earlier
// AddRef deletes the object.
DropTarget::DropTarget(WindowListener* owner) : references(0), accept(false), listener(owner) {}

DropTarget::~DropTarget() = default;

HRESULT STDMETHODCALLTYPE DropTarget::QueryInterface(REFIID id, void** out) {
    if (!out) return E_POINTER;
    if (IsEqualGUID(id, dropTargetId) || IsEqualGUID(id, unknownId)) {
        AddRef();
        *out = this;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE DropTarget::AddRef() { return static_cast<ULONG>(++references); }

// Deletes at zero or below, and the value returned is clamped so it never goes negative.
ULONG STDMETHODCALLTYPE DropTarget::Release() {
    int32_t count = --references;
    if (count <= 0) delete this;
    return static_cast<ULONG>(count < 0 ? 0 : count);
}

HRESULT STDMETHODCALLTYPE DropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                                DWORD* effect) {
    // Reset on every drag, so a drop that offers neither text nor files reports no effect.
    accept = false;
    if (data) {
        FORMATETC text = formatFor(CF_TEXT);
        FORMATETC files = formatFor(CF_HDROP);
        accept = data->QueryGetData(&text) == S_OK || data->QueryGetData(&files) == S_OK;
    }
    return DragOver(keys, point, effect);
}

HRESULT STDMETHODCALLTYPE DropTarget::DragOver(DWORD keys, POINTL, DWORD* effect) {
    if (effect) *effect = effectFor(accept, keys);
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DropTarget::DragLeave() { return S_OK; }

HRESULT STDMETHODCALLTYPE DropTarget::Drop(IDataObject* data, DWORD keys, POINTL point,
                                           DWORD* effect) {
    if (effect) *effect = effectFor(accept, keys);
    if (!listener || !data) return DragLeave();
    FORMATETC format = formatFor(CF_TEXT);
    STGMEDIUM medium = {};
    // Text wins when the data offers both formats, and files are only tried when it has no text.
    bool isText = SUCCEEDED(data->GetData(&format, &medium));
    if (!isText) {
        format = formatFor(CF_HDROP);
        // Cleared again so the failed text request leaves nothing behind for ReleaseStgMedium.
        medium = STGMEDIUM{};
        if (FAILED(data->GetData(&format, &medium))) return DragLeave();
    }
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        if (isText) {
            deliverText(listener, medium.hGlobal);
        } else {
            deliverFiles(listener, static_cast<HDROP>(medium.hGlobal));
        }
    }
    ReleaseStgMedium(&medium);
    (void)point;
    // Every path ends in DragLeave, so Drop always answers S_OK, even when nothing was delivered.
    return DragLeave();
}
