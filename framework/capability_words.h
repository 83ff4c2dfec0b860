// The published vocabulary of capability words. No plug-in consults these tables at run
// time; each deliverable's form says how many rows of each it carries.
#pragma once

#include <cstdint>

// What a plug-in may ask the host about with hostSupports (18 rows).
extern const char* const hostCapabilityWords[18];
// What a host may ask a plug-in about with opCapability (26 rows).
extern const char* const pluginCapabilityWords[26];
