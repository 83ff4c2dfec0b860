#include "module_instance.h"

namespace {
void* instanceHandle = nullptr;
}

void* moduleInstance() { return instanceHandle; }
void setModuleInstance(void* instance) { instanceHandle = instance; }
