#pragma once

#include "controls/KControl.h"
#include "core/KString.h"

// A container of child controls behind which it draws: a native group box
// showing its title, or a plain canvas on which it draws a one-pixel
// outline in the button-face colour. It never reacts to the mouse.
class KGroupControl : public KControl {
    K_DECLARE_CLASS(KGroupControl)
public:
    // A native group box titled "Group".
    KGroupControl();
    ~KGroupControl() override;

    // Rebuilds the native windows of the group and its descendants.
    void setNativeFrame(bool On);
    bool hasNativeFrame() const { return nativeFrame; }
    // An existing caption stays until the window is made again.
    void setTitle(const KString& Title);
    void clearTitle();
    const KString& getTitle() const { return title; }

    void createNativeControl() override;
    void draw() override;
    // The buttons inside first, then the title; the group holds them.
    void fitText() override;
    bool processNativeEvent(KNativeEvent& event) override;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;

private:
    bool nativeFrame = true;
    KString title;
};

K_DECLARE_PTR(KGroupControl, KControlPtr);
