// The X11 frame under an editor that a host opens, idles and closes through the plug-in's
// dispatcher: the host's idle pumps the window's events, the wheel and the keys take the
// editor's way (keys only in the form that forwards them), and a field that edits on a
// double click opens its box on the second click within the double-click time only.
#include "real_input.h"
// clang-format off
#include <X11/extensions/XTest.h>
// clang-format on
#include <unistd.h>

#include <cstdint>
#include <vector>

#include "bitmap.h"
#include "controls.h"
#include "deliverable_form.h"
#include "descriptor.h"
#include "displays.h"
#include "editor.h"
#include "extended_effect.h"
#include "frame.h"
#include "module_state.h"
#include "platform.h"

namespace {
constexpr int32_t effectParams = 2;
const Rect knobRect(10, 10, 50, 50);
const Rect fieldRect(80, 20, 180, 40);

class SmallEffect : public ExtendedEffect {
   public:
    SmallEffect() : ExtendedEffect(corvaleForm, nullptr, 1, effectParams) {}
    void setParam(int32_t index, float value) override {
        if (index >= 0 && index < effectParams) params[index] = value;
    }
    float getParam(int32_t index) override {
        return index >= 0 && index < effectParams ? params[index] : 0.0f;
    }
    void processAccumulate(float**, float**, int32_t) override {}
    float params[effectParams] = {};
};

class SmallEditor : public GuiEditor {
   public:
    SmallEditor(SmallEffect* owner, const ToolkitForm& toolkitForm)
        : GuiEditor(owner, toolkitForm) {
        setLogicalSize(200, 100);
    }
    int32_t open(void* window) override {
        GuiEditor::open(window);
        auto* built = new EditorFrame(Rect(0, 0, 200, 100), window, this, scale);
        knobPicture = new Bitmap(102);
        knob = added(built, new RotaryKnob(knobRect, this, 0, knobPicture, nullptr, Point(0, 0)));
        field = added(built, new TextField(fieldRect, this, 1, nullptr, styleEditOnDoubleClick));
        frame = built;
        return 0;
    }
    void close() override {
        delete frame;
        frame = nullptr;
        if (knobPicture) knobPicture->release();
        knobPicture = nullptr;
        GuiEditor::close();
    }
    void controlChanged(Canvas*, Control* control) override {
        changes.push_back(control->getTag());
    }

    RotaryKnob* knob = nullptr;
    TextField* field = nullptr;
    std::vector<int32_t> changes;

   private:
    Bitmap* knobPicture = nullptr;
};

class OpenEditor : public RealInput {
   public:
    explicit OpenEditor(const ToolkitForm& toolkitForm)
        : effect(new SmallEffect), editor(new SmallEditor(effect, toolkitForm)) {
        parent = openHostWindow(300, 200);
        EditorRect* r = nullptr;
        effect->dispatch(opEditorRect, 0, 0, &r, 0);
        effect->dispatch(opEditorOpen, 0, 0,
                         reinterpret_cast<void*>(static_cast<uintptr_t>(parent)), 0);
        for (int i = 0; i < 200 && editor->frame && editor->frame->firstDrawPending; ++i) {
            settle();
            usleep(5000);
        }
    }
    ~OpenEditor() override {
        effect->dispatch(opEditorClose, 0, 0, nullptr, 0);
        delete effect;  // and its editor
        closeHostWindow(parent);
    }
    // The host's idle, as it calls it between its own events.
    void settle() override {
        roundTrip();
        effect->dispatch(opEditorIdle, 0, 0, nullptr, 0);
    }
    double inputScale() const override { return editor->scale; }

    SmallEffect* effect;
    SmallEditor* editor;
    Window parent = 0;
};

struct FormCase {
    const ToolkitForm* form;
    bool keysTurnTheKnob;
};

class X11Editor : public ::testing::TestWithParam<FormCase> {
   protected:
    void SetUp() override {
        ASSERT_NE(testDisplay(), nullptr) << "no X display";
        knobTracking = knobTrackingLinear;
    }
};

TEST_P(X11Editor, TheHostsIdleCarriesWheelAndKeysTheEditorsWay) {
    OpenEditor open(*GetParam().form);
    ASSERT_NE(open.editor->frame, nullptr);
    ASSERT_FALSE(open.editor->frame->firstDrawPending);
    open.moveTo(Point(30, 30));
    open.button(4, true);
    open.button(4, false);
    EXPECT_FLOAT_EQ(open.editor->knob->getValue(), 0.1f);
    // A drag gives the knob the key focus; the arrows then turn it where the form
    // forwards keys to the frame.
    open.dragAlongX(Point(30, 30), 30);
    // Keys go to the window under the pointer, the frame's, as no window holds the focus.
    XSetInputFocus(testDisplay(), PointerRoot, RevertToPointerRoot, CurrentTime);
    open.key(XK_Up);
    EXPECT_FLOAT_EQ(open.editor->knob->getValue(), GetParam().keysTurnTheKnob ? 0.2f : 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Forms, X11Editor,
                         ::testing::Values(FormCase{&corvaleToolkit, true},
                                           FormCase{&lumbrelToolkit, false}));

// The editor opens at the desktop's scale, its rectangle and window following it.
TEST(X11EditorScale, OpensAtTheDesktopsScale) {
    ASSERT_NE(testDisplay(), nullptr) << "no X display";
    setDesktopDpi(testDisplay(), 144);
    {
        OpenEditor open(corvaleToolkit);
        EXPECT_DOUBLE_EQ(open.editor->scale, 1.5);
        XWindowAttributes described = {};
        XGetWindowAttributes(
            testDisplay(),
            static_cast<Window>(reinterpret_cast<uintptr_t>(open.editor->frame->nativeWindow())),
            &described);
        EXPECT_EQ(described.width, 300);
        EXPECT_EQ(described.height, 150);
    }
    setDesktopDpi(testDisplay(), 0);
}

TEST(X11EditorField, OpensItsBoxOnADoubleClickOnly) {
    ASSERT_NE(testDisplay(), nullptr) << "no X display";
    OpenEditor open(corvaleToolkit);
    const Point inField(120, 30);
    open.click(inField);
    EXPECT_EQ(open.editor->field->entry, nullptr);
    // Past the double-click time a second click starts over.
    usleep(static_cast<useconds_t>(doubleClickTime() + 100) * 1000);
    open.click(inField);
    EXPECT_EQ(open.editor->field->entry, nullptr);
    open.click(inField);
    ASSERT_NE(open.editor->field->entry, nullptr);
    open.type("3");
    open.key(XK_Return);
    char text[256];
    open.editor->field->getText(text);
    EXPECT_STREQ(text, "3");
    EXPECT_EQ(open.editor->changes, std::vector<int32_t>{1});
}

// A press and release sent at once, left for the host's next idle to hand over.
void sendClick() {
    XTestFakeButtonEvent(testDisplay(), 1, True, 0);
    XTestFakeButtonEvent(testDisplay(), 1, False, 0);
    XSync(testDisplay(), False);
}

void waitPastDoubleClickTime() { usleep(static_cast<useconds_t>(doubleClickTime() + 100) * 1000); }

// Presses are timed as the user made them, not as the host's idle happened to hand them
// over.
TEST(X11EditorField, TimesClicksAsTheyWereMadeNotAsTheyWereHandled) {
    ASSERT_NE(testDisplay(), nullptr) << "no X display";
    OpenEditor open(corvaleToolkit);
    open.moveTo(Point(120, 30));
    // Two clicks further apart than the double-click time, handed over in one idle.
    sendClick();
    waitPastDoubleClickTime();
    sendClick();
    open.settle();
    EXPECT_EQ(open.editor->field->entry, nullptr);
    waitPastDoubleClickTime();
    // Two quick clicks, the second handed over late.
    sendClick();
    open.settle();
    sendClick();
    waitPastDoubleClickTime();
    open.settle();
    EXPECT_NE(open.editor->field->entry, nullptr);
}
}  // namespace
