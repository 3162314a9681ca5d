#pragma once

#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicRectangle.h"
#include "kernel/win32/KNativePtr.h"

#include <cstdint>

class KFile;
class KGraphicDevice;
class KKeyEvent;
class KMouseEvent;
class KStringBag;
class KPath;
class Tape;
class TapePtr;

// One element of a story: its kind, whether the player plays it, its
// bookmark, and the operations through which tape, page and media handling
// drive it without knowing its kind. The base does nothing of its own.
class TapeObject : public KThing {
    K_DECLARE_CLASS(TapeObject)
public:
    enum Type : int32_t {
        kNone = 0,
        kWait = 1,
        kStroke = 2,
        kText = 3,
        kSpeech = 4,
        kPause = 5,
        kSound = 6,
        kWipeOut = 7,
        kMacro = 8, // never made
        kMovie = 9,
        kImage = 10,
        kActorAction = 11,
        kActorMotion = 12,
    };
    static constexpr int32_t kCaptureMouse = 4;

    TapeObject();
    // Kind, enabled flag and bookmark; no owner, not drawn.
    TapeObject(const TapeObject& Other);
    ~TapeObject() override;

    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

    void copyFrom(const TapeObject& Other);
    // Copies an element of the same kind: the base takes the shared fields,
    // each kind its own as well.
    virtual void copyElementFrom(const TapeObject& Other);

    void setType(int32_t T) { type = T; }
    int32_t getType() const { return type; }
    KString getBookmark() const { return bookmark; }
    void setBookmark(const KString& S) { bookmark = S; }
    void clearBookmark() { bookmark.makeEmpty(); }
    bool hasBookmark() const { return !bookmark.isEmpty(); }
    void enable() { enabled = true; }
    void disable() { enabled = false; }
    bool isEnabled() const { return enabled; }
    void setDrawn(bool B) { drawn = B; }
    void clearDrawn() { drawn = false; }
    bool isDrawn() const { return drawn; }

    // Error 18 without an owner.
    Tape& getOwner() const;
    bool hasOwner() const { return owner.isValid(); }
    bool getOwnerPtr(TapePtr& Out) const;

    // A new string with the display name of a kind 0 to 12.
    static KString* getTypeName(int32_t Type);

    virtual void setOwner(Tape& T);
    virtual void clearOwner();
    virtual void start();
    virtual void poll();
    virtual void end();
    virtual void render();
    virtual void draw(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip);
    virtual void drawHighlight(
        KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip);
    virtual void drawMask(KGraphicDevice& Device, const KGraphicRectangle& Area, const KGraphicRectangle& Clip);
    virtual void flip(bool Horizontal, int32_t Axis);
    virtual void renderOnRedraw();
    virtual void scale(double SX, double SY);
    virtual void scaleUniform(double F);
    virtual void resize(const KGraphicRectangle& From, const KGraphicRectangle& To);
    virtual void moveBy(int32_t DX, int32_t DY);
    virtual KGraphicRectangle getBounds() const;
    // True when the user asked to stop looking for further files.
    virtual bool locateMediaFiles(const KPath& MediaFolder, KPath& LastFound);
    virtual void copyMediaFiles(const KPath& Source, const KPath& Destination);
    virtual bool replaceFileReference(const KPath& Old, const KPath& New);
    virtual void collectMediaFiles(KStringBag& Names);
    virtual bool referencesFile(const KString& Name);
    virtual int32_t onKeyDown(KKeyEvent& Event);
    virtual int32_t onMouseDrag(KMouseEvent& Event);
    // 4 asks the page to capture the mouse.
    virtual int32_t onMouseDown(KMouseEvent& Event);
    virtual int32_t onMouseUp(KMouseEvent& Event);
    virtual int32_t onMouseMove(KMouseEvent& Event);
    // Asked by a pausing tape once the media are held: true when the element
    // plays a held medium of its own and goes on with it at the resume.
    virtual bool goesOnAfterPause() const { return false; }
    // A page transition that begins a new page answers true.
    virtual bool startsNewPage() const { return false; }
    // An actor action answers true with the name of the actor it acts on
    // and its kind (1 enters the scene, 2 takes the actor off, other kinds
    // their own codes); every other element answers false.
    static constexpr int32_t kEnterScene = 1;
    static constexpr int32_t kExitScene = 2;
    virtual bool getActorAction(KString&, int32_t&) const { return false; }
    // An actor action puts its actor in the state it leaves it in when the
    // scene is rebuilt; Movement is what the actor plays so far, and the
    // action may change it.
    virtual void replay(KString&) { }

private:
    KNativePtr owner;
    int32_t type = kNone;
    bool enabled = true;
    bool drawn = false;
    KString bookmark;
};

K_DECLARE_PTR(TapeObject, KThingPtr);
