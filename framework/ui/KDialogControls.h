#pragma once

#include <cstdint>

class KGraphicRectangle;
class KInteractiveElement;
class KString;
class KWindow;

// What dialogs and alerts need of the native controls, which live in the
// layer above this one: the controls install their answers when they are
// bound. Elements answered by the makers are new, with their count as after
// construction. Frames are in the window's client coordinates.
class KDialogControls {
public:
    virtual ~KDialogControls() = default;

    virtual KInteractiveElement* makePushButton(const KString& Title, const KGraphicRectangle& Frame) = 0;
    virtual KInteractiveElement* makeStaticText(const KGraphicRectangle& Frame) = 0;
    // Nothing for an element that is no static text.
    virtual void setStaticText(KInteractiveElement& Text, const KString& T) = 0;
    virtual void setControlFrame(KInteractiveElement& Control, const KGraphicRectangle& Frame) = 0;

    // Grows the open window's controls until their texts show whole, and
    // the window to hold them and its title.
    virtual void fitTexts(KWindow& W) = 0;

    // Sends a control action of kind 4 for the button at once, as a click
    // does; the answer of its dispatch.
    virtual int32_t pressButton(KInteractiveElement& Button) = 0;
};
