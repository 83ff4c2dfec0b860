#include "toolkit_form.h"

const ToolkitForm corvaleToolkit = {
    "Corvale",
    /*closeForgetsWindow*/ true,
    /*forwardsKeys*/ true,
    /*idleOnFullPassOnly*/ true,
    /*readsButtonSwap*/ true,
    /*usesTransparentBlt*/ true,
    /*cachesMask*/ false,
    /*viewsStartDirty*/ false,
    /*paintDrawsWhole*/ false,
    /*fullDrawKeepsDirty*/ false,
    /*modalTakesWheel*/ true,
    /*notifiesAttach*/ true,
    /*usesHitTest*/ true,
    /*updateDrawsWithoutCanvas*/ true,
    /*viewGrowth*/ 20,
    /*toggleDrawsAtOnce*/ false,
};

const ToolkitForm lumbrelToolkit = {
    "Lumbrel",
    /*closeForgetsWindow*/ false,
    /*forwardsKeys*/ false,
    /*idleOnFullPassOnly*/ false,
    /*readsButtonSwap*/ false,
    /*usesTransparentBlt*/ false,
    /*cachesMask*/ true,
    /*viewsStartDirty*/ true,
    /*paintDrawsWhole*/ true,
    /*fullDrawKeepsDirty*/ true,
    /*modalTakesWheel*/ false,
    /*notifiesAttach*/ false,
    /*usesHitTest*/ false,
    /*updateDrawsWithoutCanvas*/ false,
    /*viewGrowth*/ 10,
    /*toggleDrawsAtOnce*/ true,
};

namespace {
const ToolkitForm* current = &corvaleToolkit;
}

const ToolkitForm& toolkit() { return *current; }
void setToolkit(const ToolkitForm& form) { current = &form; }
