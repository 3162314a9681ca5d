#pragma once

#include "app/tape/TapeObject.h"
#include "core/KBag.h"
#include "core/KString.h"
#include "graphics/KGraphicPoint.h"
#include "kernel/KTimer.h"

#include <cstdint>

class ActorPtr;

// A path dragged by hand for one actor, played back one segment each time
// its own timer runs out, at the pace of the tape. It only moves the actor.
class ActorMotion : public TapeObject {
    K_DECLARE_CLASS(ActorMotion)
public:
    ActorMotion();
    // The path and the actor's name; a timer of its own, no playing state.
    ActorMotion(const ActorMotion& Other);
    ~ActorMotion() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const ActorMotion& Other);
    void copyElementFrom(const TapeObject& Other) override;

    void setActorName(const KString& S) { actorName = S; }
    const KString& getActorName() const { return actorName; }
    void addPoint(int16_t X, int16_t Y);
    int32_t getPointCount() const { return points.getSize() / 2; }
    KGraphicPoint getPoint(int32_t K) const;
    // (0, 0) without a point.
    KGraphicPoint getFirstPoint() const;
    KGraphicPoint getLastPoint() const;
    const KTimer& getTimer() const { return timer.getObject(); }

    void start() override;
    void poll() override;
    void end() override;
    void render() override;
    void draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) override { }
    void drawMask(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) override { }
    void renderOnRedraw() override { }
    // Never moved or scaled with the page's elements.
    void scale(double, double) override { }
    void scaleUniform(double) override { }
    void resize(const KGraphicRectangle&, const KGraphicRectangle&) override { }
    void moveBy(int32_t, int32_t) override { }

    bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound) override;
    void copyMediaFiles(const KPath& Source, const KPath& Destination) override;
    bool replaceFileReference(const KPath& Old, const KPath& New) override;
    void collectMediaFiles(KStringBag& Names) override;
    bool referencesFile(const KString& Name) override;

private:
    int32_t valueAt(int32_t I) const;
    bool findActor(ActorPtr& Out) const;
    void finish();
    KString actorFileName() const;

    KBag points;
    int32_t nextPointIndex = 0;
    int32_t currentX = 0;
    int32_t currentY = 0;
    KTimerPtr timer;
    int16_t endCountdown = 0;
    KString actorName;
    KThingPtr actor;
};

K_DECLARE_PTR(ActorMotion, TapeObjectPtr);
