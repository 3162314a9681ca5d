#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

class KAnimationObject;
class KAnimationObjectPtr;

// A linear function of the clock's time, value = rate x time + offset, that
// the clock evaluates at every step and hands to update; kinds that drive
// their object turn the value into motion. Does nothing here.
class KAnimationController : public KThing {
    K_DECLARE_CLASS(KAnimationController)
public:
    KAnimationController();
    KAnimationController(const KAnimationController& C);
    KAnimationController& operator=(const KAnimationController& C);
    ~KAnimationController() override;

    virtual void setObject(KAnimationObject* Object);
    virtual void resetObject();
    virtual void update(float Value);

    // Error 18 when there is none.
    KAnimationObject& getObject() const;
    bool getObject(KAnimationObjectPtr& P) const;
    bool hasObject() const { return object.hasObject(); }
    float getOffset() const { return offset; }
    void setOffset(float O) { offset = O; }
    float getRate() const { return rate; }
    void setRate(float R) { rate = R; }

private:
    KThingPtr object;
    float offset = 0.0f;
    float rate = 1.0f;
};

K_DECLARE_PTR(KAnimationController, KThingPtr);
