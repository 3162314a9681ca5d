#pragma once

#include "animation/KAnimationPoint.h"
#include "animation/KAnimationVector.h"
#include "core/KClass.h"
#include "core/KFlagSet.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KAnimationController;
class KAnimationControllerPtr;
class KBag;

// The base of everything the animation clock moves: a position, a hot spot
// and a scale, a visible bit, collision settings and an optional
// controller. Changing the geometry marks nothing: the sprite system finds
// moved sprites by comparing their bounds at each tick.
class KAnimationObject : public KThing {
    K_DECLARE_CLASS(KAnimationObject)
public:
    enum StateFlag : uint32_t {
        VisibleFlag = 1,
        CollisionHandledFlag = 2, // set by the clock's collision pass
    };

    KAnimationObject();
    // Shares the controller; copies the geometry, flags and collision settings.
    KAnimationObject(const KAnimationObject& O);
    KAnimationObject& operator=(const KAnimationObject& O);
    ~KAnimationObject() override;

    virtual void setController(KAnimationController* Controller);
    virtual void resetController();
    virtual void show();
    virtual void hide();
    virtual void setPosition(float X, float Y);
    virtual void setPosition(const KAnimationPoint& P);
    virtual KAnimationPoint& getPosition();
    virtual void setHotSpot(float X, float Y);
    virtual void setHotSpot(const KAnimationVector& V);
    virtual KAnimationVector& getHotSpot();
    virtual void setScale(float X, float Y);
    virtual void setScale(const KAnimationVector& V);
    virtual KAnimationVector& getScale();
    // The precise test; false here.
    virtual bool collidesWith(KAnimationObject& Other);
    // The objects a collider hit in one pass; nothing here.
    virtual void handleCollisions(KBag& Hits);

    // Error 18 when there is none.
    KAnimationController& getController() const;
    bool getController(KAnimationControllerPtr& P) const;
    bool hasController() const { return controller.hasObject(); }
    // 0 hides, 1 shows, anything else changes nothing.
    void setVisible(uint8_t V);
    bool isVisible() const { return stateFlags.isSet(VisibleFlag); }
    KFlagSet& getStateFlags() { return stateFlags; }
    const KFlagSet& getStateFlags() const { return stateFlags; }
    int32_t getTag() const { return tag; }
    void setTag(int32_t T) { tag = T; }
    uint32_t getCollisionGroup() const { return collisionGroup; }
    void setCollisionGroup(uint32_t G) { collisionGroup = G; }
    KFlagSet& getCollisionMask() { return collisionMask; }
    const KFlagSet& getCollisionMask() const { return collisionMask; }

private:
    void copyFields(const KAnimationObject& O);

    KThingPtr controller;
    KAnimationPoint position;
    KAnimationVector hotSpot;
    KAnimationVector scale { 1.0f, 1.0f };
    KFlagSet stateFlags { VisibleFlag };
    int32_t tag = 0;
    uint32_t collisionGroup = 0;
    KFlagSet collisionMask;
};

K_DECLARE_PTR(KAnimationObject, KThingPtr);
