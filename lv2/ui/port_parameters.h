// The parameters of an LV2 plug-in as its editor sees them, held as the values of its
// control ports: the host's port events set them, an editor change writes the port
// through the host's write function (mapped as the port maps it), and a gesture is the
// host's touch bracket where it offers one.
#pragma once

#include <lv2/ui/ui.h>

#include <cstdint>

#include "parameter_model.h"
#include "ui_description.h"

class Editor;

class PortParameters final : public ParameterModel {
   public:
    // Every port at its default. write and touch come from the host and live as long as
    // the interface; touch may be null. [ui-thread]
    PortParameters(const UiDescription& description, LV2UI_Write_Function write,
                   LV2UI_Controller controller, const LV2UI_Touch* touch);

    // The editor that shows the parameters: every change of one, the host's or its own,
    // is noted with it. Null: none. [ui-thread]
    void follow(Editor* editor);
    // The host's value of a port; a port that is no control port is left alone.
    // [ui-thread]
    void portEvent(uint32_t port, float value);

    float value(int32_t index) override;               // [ui-thread]
    void change(int32_t index, float value) override;  // [ui-thread]
    void beginGesture(int32_t index) override;         // [ui-thread]
    void endGesture(int32_t index) override;           // [ui-thread]

   private:
    // The control port that drives the parameter, or -1.
    int32_t portOf(int32_t index) const;
    void touchPort(int32_t index, bool grabbed);

    const UiDescription& description;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    Editor* editor;
    float portValues[maxControlPorts];
};
