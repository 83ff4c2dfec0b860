#include "deliverable_form.h"

const DeliverableForm corvaleForm = {
    "Corvale", "Halvorn", 76, 2300, 44100.0f, "-oo", "Huge!", 18, 26,
    /*adoptsHostRateAndBlock*/ true, /*sendsHostOp49*/ true, /*hostOp31SendsArguments*/ false,
    /*hasChannelLayouts*/ true, /*stateFlagsAsBoolean*/ true, /*ext44FlagAsBoolean*/ true,
};

const DeliverableForm quillonForm = {
    "Quillon", "Tessaly/Halvorn", 68, 2200, 48000.0f, "  -oo   ", " Huge!  ", 16, 25,
    /*adoptsHostRateAndBlock*/ false, /*sendsHostOp49*/ true, /*hostOp31SendsArguments*/ false,
    /*hasChannelLayouts*/ false, /*stateFlagsAsBoolean*/ false, /*ext44FlagAsBoolean*/ true,
};

const DeliverableForm classicForm = {
    "Lumbrel/Tamberlo", "Halvorn", 68, 2200, 44100.0f, "  -oo   ", " Huge!  ", 14, 25,
    /*adoptsHostRateAndBlock*/ false, /*sendsHostOp49*/ false, /*hostOp31SendsArguments*/ true,
    /*hasChannelLayouts*/ false, /*stateFlagsAsBoolean*/ false, /*ext44FlagAsBoolean*/ false,
};
