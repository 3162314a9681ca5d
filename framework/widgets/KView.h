#pragma once

#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicPoint.h"

#include <cstdint>

class KGraphicDevice;

// A graphic object that draws another one, its content, into any
// destination in one of four modes: natural size clipped, stretched,
// proportional from the top left, or scrolled, where the content shows from
// an origin at a zoom. The content is shared, never copied. None of the
// setters redraws.
class KView : public KGraphicObject {
    K_DECLARE_CLASS(KView)
public:
    enum DisplayMode : int32_t {
        NaturalSize = 0,
        Stretched = 1,
        Proportional = 2,
        Scrolled = 3,
    };

    KView();
    ~KView() override;

    virtual void setGraphicObject(KGraphicObject& Content);
    virtual void resetGraphicObject();

    // Error 18 without content; the out form empties Out first.
    KGraphicObject& getGraphicObject() const { return content.getObject(); }
    bool hasGraphicObject() const { return content.hasObject(); }
    bool getGraphicObject(KGraphicObjectPtr& Out) const;

    // Any value is kept; one outside 0-3 draws nothing.
    void setDisplayMode(int32_t Mode) { displayMode = Mode; }
    int32_t getDisplayMode() const { return displayMode; }
    // Percent.
    void setZoom(float Zoom) { zoom = Zoom; }
    float getZoom() const { return zoom; }
    // Content pixels.
    void setOrigin(const KGraphicPoint& Origin) { origin = Origin; }
    const KGraphicPoint& getOrigin() const { return origin; }

    // Through an off-screen picture of Dst's size, of which Src is drawn.
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Src, const KGraphicRectangle& Dst) override;
    void draw(KGraphicDevice& GD, const KGraphicRectangle& Dst) override;
    // Into the view's own size at P.
    void draw(KGraphicDevice& GD, const KGraphicPoint& P) override;

private:
    void drawScrolled(KGraphicDevice& GD, KGraphicObject& Content, const KGraphicRectangle& Dst);

    KGraphicObjectPtr content;
    int32_t displayMode = NaturalSize;
    KGraphicPoint origin;
    float zoom = 100.0f;
};

K_DECLARE_PTR(KView, KGraphicObjectPtr);
