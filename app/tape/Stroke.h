#pragma once

#include "animation/KSpriteSystem.h"
#include "app/tape/TapeGraphicObject.h"
#include "core/KBag.h"
#include "graphics/KColor.h"
#include "kernel/KTimer.h"

// A freehand line: points drawn with an elliptical pen. Played, it draws
// one segment each time its timer runs out, as if by hand.
class Stroke : public TapeGraphicObject {
    K_DECLARE_CLASS(Stroke)
public:
    static constexpr int16_t kDefaultPen = 16;

    Stroke();
    Stroke(const Stroke& Other);
    ~Stroke() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const Stroke& Other);
    void copyElementFrom(const TapeObject& Other) override;
    void setPenSize(int16_t Size) { penWidth = penHeight = Size; }
    int16_t getPenWidth() const { return penWidth; }
    int16_t getPenHeight() const { return penHeight; }
    void setColor(const KColor& C) { color = C; }
    KColor& getColor() { return color; }
    void addPoint(int16_t X, int16_t Y);
    int32_t getPointCount() const { return points.getSize() / 2; }
    KGraphicPoint getPoint(int32_t K) const;

    // One thick piece of line: dots an eighth of the pen apart; each dot is
    // invalidated in Sprites when there is one.
    static void drawSegment(
        KGraphicDevice& Device, KGraphicPoint From, KGraphicPoint To, int32_t Pen, KSpriteSystemPtr& Sprites);

    void start() override;
    void poll() override;
    void render() override;
    void draw(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination) override;
    void drawHighlight(
        KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination) override;
    void drawMask(KGraphicDevice& Device, const KGraphicRectangle& Source, const KGraphicRectangle& Destination) override;
    void flip(bool Horizontal, int32_t Axis) override;
    void renderOnRedraw() override { }
    void scale(double SX, double SY) override;
    void scaleUniform(double F) override { scale(F, F); }
    void resize(const KGraphicRectangle& From, const KGraphicRectangle& To) override;
    void moveBy(int32_t DX, int32_t DY) override;
    KGraphicRectangle getBounds() const override;
    bool containsPoint(const KGraphicPoint& P) const override;

private:
    int32_t valueAt(int32_t I) const;
    void setValueAt(int32_t I, int32_t V);
    KGraphicRectangle penRectangle(int32_t X, int32_t Y) const;
    // The page's sprite system, when the tape is shown with a page image.
    bool page(KSpriteSystemPtr& Out) const;
    void finish();

    KBag points;
    int16_t penWidth = kDefaultPen;
    int16_t penHeight = kDefaultPen;
    KColor color;
    int32_t nextPointIndex = 0;
    int32_t currentX = 0;
    int32_t currentY = 0;
    KTimerPtr timer;
    int16_t endCountdown = 0;
};

K_DECLARE_PTR(Stroke, TapeGraphicObjectPtr);
