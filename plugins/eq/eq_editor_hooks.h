// How the portable effect reaches its Windows editor without knowing windows: the
// module (and the Windows tests) hand the effect these two functions; the portable
// builds hand none and the effect then has no editor.
#pragma once

class Editor;
class EqEffect;

struct EqEditorHooks {
    // Builds the editor, which attaches itself to the effect; null when it cannot.
    Editor* (*create)(EqEffect* effect);
    // Whether a view of the editor's open frame holds the keyboard focus.
    bool (*hasKeyFocus)(Editor* editor);
};
