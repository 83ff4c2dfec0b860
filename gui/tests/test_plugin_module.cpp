// A plug-in module carrying the test editor, for running plughost's editor command
// against a known picture and known controls.
#include <new>

#include "module_entry.h"
#include "test_editor.h"

Effect* createEffect(HostService host) {
    TestEffect* effect = new (std::nothrow) TestEffect(corvaleForm, host);
    if (!effect) return nullptr;
    if (!new (std::nothrow) TestEditor(effect, corvaleToolkit)) constructionFailed = true;
    return effect;
}
