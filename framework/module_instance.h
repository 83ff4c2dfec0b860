// The module's own instance handle, stored by the load-time entry. The bitmap loader,
// the editor window class and the bank-file path use it. Null in native builds.
#pragma once

void* moduleInstance();
void setModuleInstance(void* instance);
