#pragma once

#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"

class KGraphicDevice;

// The base of everything that draws itself onto a graphic device at a size:
// images, patterns and text objects. The base draws nothing.
class KGraphicObject : public KThing {
    K_DECLARE_CLASS(KGraphicObject)
public:
    KGraphicObject() = default;
    KGraphicObject(const KGraphicObject& other)
        : KThing(other)
        , size(other.size)
    {
    }
    ~KGraphicObject() override = default;

    // One class block whose section 1 holds the size block; a block of
    // another first tag leaves the size as it was.
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void setSize(const KGraphicSize& S) { size = S; }
    // Text objects lay themselves out before they answer.
    virtual KGraphicSize& getSize() { return size; }
    // Source is in the object's own coordinates, Target on the device.
    virtual void draw(KGraphicDevice& GD, const KGraphicRectangle& Source, const KGraphicRectangle& Target);
    // The whole object into Target.
    virtual void draw(KGraphicDevice& GD, const KGraphicRectangle& Target);
    // The whole object at its own size, its top left corner at P.
    virtual void draw(KGraphicDevice& GD, const KGraphicPoint& P);

private:
    KGraphicSize size;
};

K_DECLARE_PTR(KGraphicObject, KThingPtr);
