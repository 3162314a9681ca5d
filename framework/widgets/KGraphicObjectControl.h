#pragma once

#include "controls/KControl.h"
#include "graphics/KGraphicObject.h"

// A drawn control showing one of four graphic objects of any kind by its
// look, a missing one falling back to the normal object, drawn into the
// whole control. It acts on the press and on the release, takes the focus
// when pressed and lets its window erase its background.
class KGraphicObjectControl : public KControl {
    K_DECLARE_CLASS(KGraphicObjectControl)
public:
    KGraphicObjectControl();
    ~KGraphicObjectControl() override;

    // None of these redraws; the owner does.
    virtual void setNormalObject(KGraphicObject& Object);
    virtual void removeNormalObject();
    virtual void setRolloverObject(KGraphicObject& Object);
    virtual void removeRolloverObject();
    virtual void setPressedObject(KGraphicObject& Object);
    virtual void removePressedObject();
    virtual void setDisabledObject(KGraphicObject& Object);
    virtual void removeDisabledObject();
    // Empties all four parts, then sets those given.
    void setObjects(KGraphicObject* Normal, KGraphicObject* Rollover, KGraphicObject* Pressed, KGraphicObject* Disabled);

    // Error 18 when the part is empty.
    KGraphicObject& getNormalObject() const { return normalObject.getObject(); }
    KGraphicObject& getRolloverObject() const { return rolloverObject.getObject(); }
    KGraphicObject& getPressedObject() const { return pressedObject.getObject(); }
    KGraphicObject& getDisabledObject() const { return disabledObject.getObject(); }
    bool hasNormalObject() const { return normalObject.hasObject(); }
    bool hasRolloverObject() const { return rolloverObject.hasObject(); }
    bool hasPressedObject() const { return pressedObject.hasObject(); }
    bool hasDisabledObject() const { return disabledObject.hasObject(); }
    bool getNormalObject(KGraphicObjectPtr& Out) const { return fill(normalObject, Out); }
    bool getRolloverObject(KGraphicObjectPtr& Out) const { return fill(rolloverObject, Out); }
    bool getPressedObject(KGraphicObjectPtr& Out) const { return fill(pressedObject, Out); }
    bool getDisabledObject(KGraphicObjectPtr& Out) const { return fill(disabledObject, Out); }

    void setFramed(bool B) { framed = B; }
    void resetFramed() { framed = false; }
    bool isFramed() const { return framed; }

    void draw() override;

private:
    static bool fill(const KGraphicObjectPtr& Part, KGraphicObjectPtr& Out);

    KGraphicObjectPtr normalObject;
    KGraphicObjectPtr rolloverObject;
    KGraphicObjectPtr pressedObject;
    KGraphicObjectPtr disabledObject;
    bool framed = false;
};

K_DECLARE_PTR(KGraphicObjectControl, KControlPtr);
