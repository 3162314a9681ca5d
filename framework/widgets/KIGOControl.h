#pragma once

#include "controls/KControl.h"
#include "widgets/KInteractiveGraphicObject.h"

// A control hosting one windowless graphic object, its root (usually an
// arrangement holding a whole tree): it draws the root into its own native
// canvas, hands the controls layer's mouse events to it in its own
// coordinates, and turns the actions climbing out of the tree into control
// actions of its own. The root's parent element is the control while it is
// installed, and only then.
class KIGOControl : public KControl {
    K_DECLARE_CLASS(KIGOControl)
public:
    // The frame's inset of the root when framed.
    static constexpr int16_t FrameInset = 2;
    static constexpr int16_t FocusInset = 4;

    KIGOControl();
    // With a root made from the class; a class that makes no graphic object
    // leaves the control without one.
    explicit KIGOControl(KClass& RootClass);
    ~KIGOControl() override;

    // At (0, 0) and the control's size now; a root installed before loses
    // its link to the control.
    virtual void setIGO(KInteractiveGraphicObject& Root);
    // Nothing without a root.
    virtual void resetIGO();

    // Error 18 without a root.
    KInteractiveGraphicObject& getIGO() const { return root.getObject(); }
    bool hasIGO() const { return root.hasObject(); }
    bool getIGO(KInteractiveGraphicObjectPtr& Out) const;

    // Used at the next drawing; nothing is redrawn now.
    void setFramed(bool B) { framed = B; }
    void resetFramed() { framed = false; }
    bool isFramed() const { return framed; }

    void setDrawState(int32_t state) override;
    bool handleAction(KActionEvent& event) override;
    // Neither forwarded to the root nor redrawn.
    bool handleKeyEvent(KKeyEvent& event) override;
    bool handleFocusIn(KKeyEvent& event) override;
    bool handleFocusOut(KKeyEvent& event) override;
    void draw() override;
    bool processNativeEvent(KNativeEvent& event) override;
    int32_t mouseDown(KMouseEvent& event) override;
    int32_t mouseMove(KMouseEvent& event) override;
    int32_t mouseStillDown(KMouseEvent& event) override;
    int32_t mouseUp(KMouseEvent& event) override;
    int32_t mouseEnter(KMouseEvent& event) override;
    int32_t mouseLeave(KMouseEvent& event) override;
    bool doControlAction(KControlActionEvent& event) override;

private:
    // Runs the step with the root and the event's point in control
    // coordinates, both held for the call; 0 without a root.
    template <class Step> int32_t withRoot(const KMouseEvent& event, Step step);
    void unlinkRoot();

    KInteractiveGraphicObjectPtr root;
    bool framed = false;
};

K_DECLARE_PTR(KIGOControl, KControlPtr);
