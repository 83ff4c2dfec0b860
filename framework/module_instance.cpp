#include "module_instance.h"

#include "module_entry.h"

namespace {
void* instanceHandle = nullptr;
}

// Module-wide, and portable so that an effect's constructor can raise it in every build.
bool constructionFailed = false;

void* moduleInstance() { return instanceHandle; }
void setModuleInstance(void* instance) { instanceHandle = instance; }
