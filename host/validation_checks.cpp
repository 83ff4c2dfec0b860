// The battery in the order it runs: cheap identity checks first, so a broken module is
// reported before the long randomised checks start.
#include "validation.h"

// Every check gets the CheckContext the worker builds for it and reports a problem by throwing
// through fail or skip, not by a return value.
void checkDescriptor(CheckContext&);
void checkRefusingHost(CheckContext&);
void checkSeveralInstances(CheckContext&);
void checkLifecycleOrders(CheckContext&);
void checkInstanceMemory(CheckContext&);
void checkOpcodeSweep(CheckContext&);
void checkOpcodeTexts(CheckContext&);
void checkParameterValues(CheckContext&);
void checkParameterTextRoundTrip(CheckContext&);
void checkPrograms(CheckContext&);
void checkRandomBlocks(CheckContext&);
void checkSampleRates(CheckContext&);
void checkUnusableSampleRates(CheckContext&);
void checkSpecialInputs(CheckContext&);
void checkAccumulateMatchesReplace(CheckContext&);
void checkInPlace(CheckContext&);
void checkThreads(CheckContext&);
void checkEditor(CheckContext&);

// A check's index is its position in this table. The worker runs from a given index to the end and
// writes that index into each begin, note, end and crash record, so inserting or moving an entry
// shifts what every recorded index refers to.
const Check validationChecks[] = {
    {"descriptor", checkDescriptor},
    {"lifecycle.refusing-host", checkRefusingHost},
    {"lifecycle.instances", checkSeveralInstances},
    {"lifecycle.orders", checkLifecycleOrders},
    {"lifecycle.memory", checkInstanceMemory},
    {"opcodes.sweep", checkOpcodeSweep},
    {"opcodes.texts", checkOpcodeTexts},
    {"params.values", checkParameterValues},
    {"params.text-entry", checkParameterTextRoundTrip},
    {"params.programs", checkPrograms},
    {"process.block-sizes", checkRandomBlocks},
    {"process.sample-rates", checkSampleRates},
    {"process.bad-sample-rates", checkUnusableSampleRates},
    {"process.special-inputs", checkSpecialInputs},
    {"process.accumulate-vs-replace", checkAccumulateMatchesReplace},
    {"process.in-place", checkInPlace},
    {"threads", checkThreads},
    {"editor", checkEditor},
};
// Worked out from the array, so adding an entry needs no other change; with the entries above it
// is 18.
const int validationCheckCount = sizeof validationChecks / sizeof validationChecks[0];
