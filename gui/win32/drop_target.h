// The OLE drop target on a frame window: accepts text and file lists and hands them to
// the window's listener, with shell links resolved to their targets.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <cstdint>

#include "platform.h"

class DropTarget : public IDropTarget {
   public:
    explicit DropTarget(WindowListener* listener);
    virtual ~DropTarget();
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    // OLE calls these on the thread that registered the target. [ui-thread]
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override;

    int32_t references;
    bool accept;
    WindowListener* listener;  // null once the window goes
};

// Replaces a ".lnk" name (any case) in buffer with its target's short path; any failure
// leaves the name as it was. buffer holds 1024 bytes. [ui-thread]
void resolveShellLink(char* buffer);
