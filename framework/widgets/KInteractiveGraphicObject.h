#pragma once

#include "core/KFlagSet.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "ui/KInteractiveElement.h"

#include <cstdint>

// A windowless widget: an interactive element without a native window or a
// device of its own, drawn by a host (a list box, a graphic-object control
// or layer) or by the arrangement that holds it, on the host's device. It
// can carry a counted link to any object, such as the data a list row
// shows. The base draws nothing.
class KInteractiveGraphicObject : public KInteractiveElement {
    K_DECLARE_CLASS(KInteractiveGraphicObject)
public:
    // Own flag: the host draws the object through an off-screen image.
    static constexpr uint32_t DrawOffscreenFlag = 0x1;

    KInteractiveGraphicObject();
    ~KInteractiveGraphicObject() override;

    virtual void setParentIGO(KThing& Object);
    virtual void resetParentIGO();
    // Src in the object's own pixels, drawn into Dst of the device.
    virtual void draw(KGraphicDevice& Dev, const KGraphicRectangle& Src, const KGraphicRectangle& Dst);
    // The whole object scaled into Dst: how hosts and arrangements draw.
    virtual void draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst);
    // The whole object at its own size, its top left corner at At.
    virtual void draw(KGraphicDevice& Dev, const KGraphicPoint& At);

    // Error 18 with an empty link.
    KThing& getParentIGO() const;
    bool hasParentIGO() const { return link.hasObject(); }
    // Empties Out first.
    bool getParentIGO(KThingPtr& Out) const;

    KFlagSet& getOwnFlags() { return ownFlags; }
    const KFlagSet& getOwnFlags() const { return ownFlags; }

private:
    KThingPtr link;
    KFlagSet ownFlags;
};

K_DECLARE_PTR(KInteractiveGraphicObject, KInteractiveElementPtr);
