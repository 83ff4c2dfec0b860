// How a portable effect gets an editor it cannot know: the module (and the Windows tests)
// hand the effect's constructor a factory for its own effect class; portable builds hand
// none, and the effect then has no editor.
#pragma once

class Editor;

// Builds the editor, which attaches itself to the effect (raising flagHasEditor); null
// when it cannot. [ui-thread]
template <typename EffectType>
using EditorFactory = Editor* (*)(EffectType* effect);
