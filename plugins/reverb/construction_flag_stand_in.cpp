// Executables that link the core without being the module (tests, fuzzers, benchmarks)
// have no module entry, so the construction flag it owns is defined here for them.
#include "module_entry.h"

bool constructionFailed = false;
