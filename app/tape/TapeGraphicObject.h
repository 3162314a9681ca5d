#pragma once

#include "app/tape/TapeObject.h"

// An element that occupies an area of the page.
class TapeGraphicObject : public TapeObject {
    K_DECLARE_CLASS(TapeGraphicObject)
public:
    TapeGraphicObject();
    TapeGraphicObject(const TapeGraphicObject& Other);
    ~TapeGraphicObject() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const TapeGraphicObject& Other);
    void copyElementFrom(const TapeObject& Other) override;
    void setBounds(const KGraphicRectangle& R) { bounds = R; }
    KGraphicRectangle getRectangle() const { return bounds; }

    // Draws the final state into the page image, over the whole page, and
    // marks it changed.
    void render() override;
    KGraphicRectangle getBounds() const override { return bounds; }
    // Right and bottom edges excluded.
    virtual bool containsPoint(const KGraphicPoint& P) const;

protected:
    KGraphicRectangle bounds;
};

K_DECLARE_PTR(TapeGraphicObject, TapeObjectPtr);
