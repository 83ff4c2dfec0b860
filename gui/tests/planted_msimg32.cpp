// A stand-in msimg32.dll, built into a folder of its own that a test puts on the DLL
// search path ahead of the system folder, as a file of that name beside a host's
// executable would be. Its TransparentBlt draws nothing, so a frame that loaded it
// would show every keyed picture as nothing at all.
// Not <windows.h>: it declares TransparentBlt as an import, and this is the definition.
extern "C" __declspec(dllexport) int __stdcall TransparentBlt(void*, int, int, int, int, void*, int,
                                                              int, int, int, unsigned) {
    return 1;
}
