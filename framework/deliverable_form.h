// The few settled points in which the deliverables' copies of the framework differ,
// as data. Shared code asks its effect's form instead of testing which plug-in it is.
#pragma once

#include <cstdint>

struct DeliverableForm {
    const char* name;
    const char* vendor;             // written by vendorName
    int32_t highestOpcode;          // extended opcodes above this answer 0
    int32_t interfaceVersion;       // answer to opInterfaceVersion
    float defaultSampleRate;        // sampleRate before the host sets one
    const char* minusInfinityText;  // written by dbToText for factors <= 0
    const char* overflowText;       // written by the formatters for values out of range
    int32_t hostCapabilityCount;    // rows of hostCapabilityWords this form carries
    int32_t pluginCapabilityCount;  // rows of pluginCapabilityWords this form carries
    bool adoptsHostRateAndBlock;    // querySampleRate / queryBlockSize keep a positive answer
    bool sendsHostOp49;             // askHostOp49 exists
    bool hostOp31SendsArguments;    // askHostOp31 passes its two arguments as value and ptr
    bool hasChannelLayouts;         // allocLayout and friends exist
    bool
        stateFlagsAsBoolean;  // ext38 / saveState / loadState get index != 0, else the index itself
    bool ext44FlagAsBoolean;  // ext44 gets value != 0, else the value itself
};

// Corvale: the newest form.
extern const DeliverableForm corvaleForm;
// Quillon: no opcodes above 68, no channel layouts.
extern const DeliverableForm quillonForm;
// Lumbrel and Tamberlo: the oldest form. The two still differ in what a name request
// without a buffer answers; that is each effect's own (ExtendedEffect::answersWithoutBuffer).
extern const DeliverableForm classicForm;
