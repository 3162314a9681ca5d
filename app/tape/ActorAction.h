#pragma once

#include "animation/KAnimationPoint.h"
#include "animation/KAnimationVector.h"
#include "app/tape/TapeObject.h"
#include "core/KString.h"
#include "graphics/KGraphicPoint.h"

#include <cstdint>

class ActorPtr;

// Does one thing to one actor of the story, named, not held: it is looked
// up in the owning tape's actor list each time the action acts.
class ActorAction : public TapeObject {
    K_DECLARE_CLASS(ActorAction)
public:
    enum Kind : int32_t {
        kEnter = 1,
        kExit = 2,
        kMoveResize = 3,
        kJump = 4,
        kChangeOrder = 5,
        kChangeMovement = 6,
    };
    enum Order : int32_t {
        kToFront = 0,
        kForward = 1,
        kBackward = 2,
        kToBack = 3,
    };

    ActorAction();
    ActorAction(const ActorAction& Other);
    ~ActorAction() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    // The stored fields; a move in progress is not copied.
    void copyFrom(const ActorAction& Other);
    void copyElementFrom(const TapeObject& Other) override;

    void setActorName(const KString& S) { actorName = S; }
    void setMovementName(const KString& S) { movementName = S; }
    void setKind(int32_t K) { kind = K; }
    void setDuration(int32_t D) { duration = D; }
    void setOrder(int32_t O) { order = O; }
    void setPosition(const KGraphicPoint& P) { position = P; }
    void setScale(const KAnimationVector& V) { scale = V; }
    const KString& getActorName() const { return actorName; }
    const KString& getMovementName() const { return movementName; }
    int32_t getKind() const { return kind; }
    int32_t getDuration() const { return duration; }
    int32_t getOrder() const { return order; }
    const KGraphicPoint& getPosition() const { return position; }
    const KAnimationVector& getScale() const { return scale; }

    // "Not Defined" for values outside the tables.
    static void getKindName(KString& Out, int32_t Kind);
    static void getOrderName(KString& Out, int32_t Order);

    void start() override;
    void poll() override;
    void render() override;
    void draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) override { }
    void renderOnRedraw() override { }
    bool getActorAction(KString& Name, int32_t& Kind) const override;
    void replay(KString& Movement) override;

    bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound) override;
    void copyMediaFiles(const KPath& Source, const KPath& Destination) override;
    bool replaceFileReference(const KPath& Old, const KPath& New) override;
    void collectMediaFiles(KStringBag& Names) override;
    bool referencesFile(const KString& Name) override;

private:
    // The actor of the owning tape, when there is one of the name.
    bool findActor(ActorPtr& Out) const;
    void finish();
    // The actor file's name in "Media"; empty when the name is no plain one.
    KString actorFileName() const;

    KString actorName;
    KString movementName;
    int32_t kind = kEnter;
    int32_t duration = 10;
    int32_t order = kToFront;
    KGraphicPoint position { 10, 10 };
    KAnimationVector scale { 1.0f, 1.0f };
    KAnimationVector startScale;
    KAnimationPoint startPosition;
    int64_t step = 0;
    bool moving = false;
};

K_DECLARE_PTR(ActorAction, TapeObjectPtr);
