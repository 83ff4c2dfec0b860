// Lumbrel's editor: a 292 x 100 strip with the width slider, the Inverse and Center
// switches, the picture of the stereo image and the about box behind the logo. Controls
// report to controlChanged, which changes the parameter through the model; every change, the
// editor's own too, comes back through the base's latch and moves the views at the next idle.
#pragma once

#include <cstdint>

#include "editor.h"

class Bitmap;
class SpreadEffect;
class StereoImageView;
class ToggleButton;
class TrackSlider;
class VersionSwitch;

// Control tags: the parameter indexes, and the about switch's own.
constexpr int32_t tagAbout = 9;

class SpreadEditor final : public GuiEditor {
   public:
    // Attaches to the effect (raising flagHasEditor) and takes a reference to the shared
    // face picture, loading it for the first editor of the module. [ui-thread]
    explicit SpreadEditor(SpreadEffect* effect);
    // The same editor over another model of the three parameters, with no effect (the LV2
    // user interface's ports). [ui-thread]
    explicit SpreadEditor(ParameterModel& model);
    // Closes a frame still open, then gives back the face picture. [ui-thread]
    ~SpreadEditor() override;

    // Builds the frame and its five views in the host's window; answers 1. [ui-thread]
    int32_t open(void* window) override;
    // Deletes the frame and with it every view. Asked for during a mouse press (from the
    // host's idle request in a drag), it waits for the press to end. [ui-thread]
    void close() override;
    // Slider and switches change their parameter; the about switch redraws. [ui-thread]
    void controlChanged(Canvas* canvas, Control* control) override;

    // Sets every view from the model's parameters. [ui-thread]
    void syncControls();

    ToggleButton* inverseButton = nullptr;
    ToggleButton* centerButton = nullptr;
    TrackSlider* widthSlider = nullptr;
    StereoImageView* stereoImage = nullptr;
    VersionSwitch* aboutSwitch = nullptr;

   protected:
    // Moves the views of one parameter to its stored value: switches show 0 or 1, a bad
    // width its limit. [ui-thread]
    void showParam(int32_t index, float value) override;

   private:
    void loadFace();         // takes the shared face and sizes the editor by it
    void showWidth();        // stereo image: width and centre icon
    Bitmap* face = nullptr;  // this editor's reference to the shared face picture
};

// Builds the editor for the module's effect; null when there is no memory. [ui-thread]
Editor* createSpreadEditor(SpreadEffect* effect);

// The module's shared face picture, null when no editor holds it. [ui-thread]
Bitmap* sharedSpreadFace();
