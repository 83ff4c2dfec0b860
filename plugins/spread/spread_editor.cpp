#include "spread_editor.h"

#include <new>

#include "bitmap.h"
#include "controls.h"
#include "frame.h"
#include "shared_picture.h"
#include "spread_effect.h"
#include "spread_pictures.h"
#include "stereo_image_view.h"
#include "toolkit_form.h"
#include "version_switch.h"

namespace {

static_assert(spreadParamCount <= ChangedParams::capacity, "the latch follows every parameter");

// One face picture for every editor of the module, held from construction to deletion.
SharedPicture sharedFace(pictureFace);

// The picture's size when it loaded, else the size the layout is drawn for.
constexpr int16_t faceWidth = 292;
constexpr int16_t faceHeight = 100;

// Views, in frame coordinates.
const Rect stereoRect(14, 27, 277, 49);
const Rect sliderRect(16, 57, 277, 72);
const Rect inverseRect(40, 79, 67, 92);
const Rect centerRect(97, 79, 124, 92);
const Rect aboutRect(215, 1, 285, 19);
const Point versionOffset(0, 48);
// The frame reaches 100 pixels past the face; the host window shows the face only.
constexpr int32_t frameExtra = 100;

}  // namespace

Editor* createSpreadEditor(SpreadEffect* effect) { return new (std::nothrow) SpreadEditor(effect); }

Bitmap* sharedSpreadFace() { return sharedFace.current(); }

SpreadEditor::SpreadEditor(SpreadEffect* owner) : GuiEditor(owner, lumbrelToolkit) { loadFace(); }

SpreadEditor::SpreadEditor(ParameterModel& model)
    : GuiEditor(model, spreadParamCount, lumbrelToolkit) {
    loadFace();
}

void SpreadEditor::loadFace() {
    face = sharedFace.take();
    const bool loaded = face && face->loaded();
    setLogicalSize(loaded ? face->getWidth() : faceWidth, loaded ? face->getHeight() : faceHeight);
}

SpreadEditor::~SpreadEditor() {
    // A host may drop the effect with the editor still open; the window must not outlive it.
    if (frame) close();
    sharedFace.giveBack(face);
}

int32_t SpreadEditor::open(void* window) {
    // Without a window to live in there is nothing to build.
    if (!window) return 0;
    // A second open without a close would leave the first frame behind.
    if (frame) close();
    GuiEditor::open(window);
    const int32_t width = logicalWidth;
    const int32_t height = logicalHeight;
    frame =
        new (std::nothrow) EditorFrame(Rect(0, 0, width + frameExtra, height), window, this, scale);
    if (!frame) return 1;
    frame->setBackground(face);

    stereoImage = added(frame, new (std::nothrow) StereoImageView(stereoRect, face));

    if (Bitmap* handle = new (std::nothrow) Bitmap(pictureSliderHandle)) {
        widthSlider = added(frame, new (std::nothrow) TrackSlider(
                                       sliderRect, this, paramWidth, face, sliderRect.left + 2,
                                       sliderRect.left - handle->getWidth() + 260, handle,
                                       Point(sliderRect.left, sliderRect.top), styleSliderDirect));
        if (widthSlider) widthSlider->setHandleOffset(Point(0, 0));
        handle->release();
    }

    if (Bitmap* picture = new (std::nothrow) Bitmap(pictureInverseSwitch, 2)) {
        inverseButton =
            added(frame, new (std::nothrow) ToggleButton(inverseRect, this, paramInverse, picture));
        picture->release();
    }
    if (Bitmap* picture = new (std::nothrow) Bitmap(pictureCenterSwitch, 2)) {
        centerButton =
            added(frame, new (std::nothrow) ToggleButton(centerRect, this, paramCenter, picture));
        picture->release();
    }

    if (Bitmap* picture = new (std::nothrow) Bitmap(pictureAbout)) {
        aboutSwitch = added(frame, new (std::nothrow) VersionSwitch(
                                       aboutRect, this, tagAbout, picture,
                                       Rect(0, 0, width, height), Point(0, 0), versionOffset));
        picture->release();
    }

    syncControls();
    return 1;
}

void SpreadEditor::close() {
    // Inside a mouse press a control's tracking loop may still be using the frame.
    if (deferCloseWhileTracking()) return;
    delete frame;
    frame = nullptr;
    inverseButton = nullptr;
    centerButton = nullptr;
    widthSlider = nullptr;
    stereoImage = nullptr;
    aboutSwitch = nullptr;
    GuiEditor::close();
}

void SpreadEditor::showWidth() {
    if (!stereoImage) return;
    const float width = params->value(paramWidth);
    stereoImage->setWidthValue(width);
    // The C shows while the centre is summed (narrowing) or kept (Center on).
    stereoImage->setShowCenter(width < 0.5f || params->value(paramCenter) != 0.0f);
}

void SpreadEditor::syncControls() {
    // The same views as a change of each parameter moves.
    for (int32_t index = 0; index < spreadParamCount; ++index)
        showParam(index, params->value(index));
}

void SpreadEditor::showParam(int32_t index, float value) {
    switch (index) {
        case paramWidth:
            if (widthSlider) widthSlider->setValue(value);
            showWidth();
            break;
        case paramInverse:
            if (inverseButton) inverseButton->setValue(value);
            if (stereoImage) stereoImage->setSwapped(value >= 0.5f);
            break;
        case paramCenter:
            if (centerButton) centerButton->setValue(value);
            showWidth();
            break;
        default: break;
    }
}

void SpreadEditor::controlChanged(Canvas* canvas, Control* control) {
    if (!control) return;
    const int32_t tag = control->getTag();
    if (tag >= paramWidth && tag <= paramCenter) {
        params->change(tag, control->getValue());
    } else {
        control->update(canvas);
    }
}
