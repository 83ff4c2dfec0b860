// The module's load-time entry: remembers the instance handle, nothing else.
#include <windows.h>

#include "module_instance.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD, LPVOID) {
    setModuleInstance(instance);
    return TRUE;
}
