/*
 * Defines the two capability word tables the header declares: 18 words a plug-in may ask the host
 * about, and 26 a host may ask a plug-in about.
 */
#include "capability_words.h"

// A row beyond the declared bound of 18 does not compile; the forms carry 18, 16 or 14 of these
// rows.
const char* const hostCapabilityWords[18] = {
    "sendZavEvents", "sendZavMidiEvent", "sendZavTimeInfo", "receiveZavEvents",
    "receiveZavMidiEvent", "receiveZavTimeInfo", "reportConnectionChanges", "acceptIOChanges",
    "sizeWindow", "asyncProcessing", "offline", "supplyIdle", "supportShell",
    "openFileSelector", "editFile", "closeFileSelector", "startStopProcess", "shellCategory",
};

// The forms carry 26 or 25 of these rows, so no form counts past the last one.
const char* const pluginCapabilityWords[26] = {
    "sendZavEvents", "sendZavMidiEvent", "sendZavTimeInfo", "receiveZavEvents",
    "receiveZavMidiEvent", "receiveZavTimeInfo", "offline", "plugAsChannelInsert",
    "plugAsSend", "mixDryWet", "noRealTime", "multipass", "metapass", "1in1out", "1in2out",
    "2in1out", "2in2out", "2in4out", "4in2out", "4in4out", "4in8out", "8in4out", "8in8out",
    "midiProgramNames", "conformsToWindowRules", "bypass",
};
