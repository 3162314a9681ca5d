#pragma once

#include "app/document/TumbalProject.h"
#include "app/editor/HeldObject.h"
#include "app/tape/Tape.h"
#include "core/KThing.h"
#include "core/KThingPtr.h"
#include "graphics/KGraphicRectangle.h"

#include <cstdint>

class KImage;
class KString;
class KStringBag;

// The editor's own clipboard of story elements, with one level of undo.
// The clipboard tape holds what Paste inserts; the undo tape holds what the
// last Cut, Clear or Paste removed or inserted, so that Undo and Redo can
// put it back or take it out again. Every command works on the main
// window's tape at its position. Copied elements never reach the system
// clipboard; a picture there is only announced by the flag and taken when
// pasting.
class TumbalClipboard : public KThing {
    K_DECLARE_CLASS(TumbalClipboard)
public:
    enum UndoKind : int32_t {
        kNothing = 0,
        kUndoCut = 1,
        kUndoPaste = 2,
        kUndoClear = 3,
        kReinsertRemoved = 4,
        kRemoveReinserted = 5,
    };
    enum Label : int32_t {
        kNoLabel = 0,
        kCutLabel = 1,
        kPasteLabel = 2,
        kClearLabel = 3,
    };
    static constexpr unsigned long long kMemoryReserve = 262144;

    TumbalClipboard();
    TumbalClipboard(const TumbalClipboard&) = delete;
    TumbalClipboard& operator=(const TumbalClipboard&) = delete;
    ~TumbalClipboard() override;

    static void createTumbalClipboard();
    // Error 18 when there is none.
    static TumbalClipboard& getTumbalClipboard();
    static bool hasTumbalClipboard() { return singleton.hasObject(); }
    static void destroyTumbalClipboard() { singleton.releaseObject(); }

    // The clipboard's tape, the undo tape and the project the elements came
    // from; getters report error 18 when empty.
    TUMBAL_HELD_WITH(Tape, Tape, tape, release)
    TUMBAL_HELD_WITH(Tape, UndoTape, undoTape, release)
    TUMBAL_HELD_WITH(TumbalProject, SourceProject, sourceProject, release)
public:
    // What the Edit menu asks when it opens.
    bool canCopy() const;
    bool canPaste() const;
    bool canUndo() const { return canUndoFlag; }
    bool isRedo() const { return redoFlag; }
    void getUndoLabel(KString& Out) const;
    void getBoundsOfClipboardTape(KGraphicRectangle& Out) const;
    int32_t getUndoKind() const { return undoKind; }
    int32_t getActionLabel() const { return actionLabel; }
    int32_t getUndoPosition() const { return undoPosition; }
    bool isPictureAvailable() const { return pictureFlag; }

    void copy();
    void copyElement(int32_t Index);
    void copyRange(int32_t From, int32_t To, bool StrokesOnly);
    void cut();
    void cutRange(int32_t From, int32_t To);
    void clearCurrentElement();
    void clearRange(int32_t From, int32_t To);
    void paste(int16_t DX, int16_t DY, double SX, double SY);
    void pasteDefault() { paste(0, 0, 1.0, 1.0); }
    void pasteScaled(int16_t DX, int16_t DY, double F) { paste(DX, DY, F, F); }
    void undo();
    void clearUndo();

    // The clipboard's elements drawn into Image with the top-left corner of
    // their bounds at its origin; an image without a bitmap is made at the
    // bounds' size. False when the bounds are empty.
    bool drawClipboardTape(KImage& Image);
    // The clipboard's strokes only, into a blank image of the bounds' size.
    bool renderStrokesToImage(KImage& Image);

    void setPictureAvailable(bool B) { pictureFlag = B; }
    void clearPictureAvailable() { pictureFlag = false; }
    void copyClipboardToUndoTape();

    // True, after the out-of-memory alert, when too little memory is left
    // to go on copying or inserting. A test may install its own answer;
    // null restores the real one.
    using MemoryCheck = bool (*)();
    static void setMemoryCheck(MemoryCheck Check) { memoryCheck = Check; }

private:
    // The tape the main window shows; null without a window or a tape.
    static Tape* windowTape();
    // The window's tape when this clipboard has both of its own.
    Tape* workTape() const;
    static bool memoryIsShort();
    // A new element of Source's class with Source's contents; null for the
    // kinds that are never copied.
    static TapeObject* copyOf(const TapeObject& Source);
    // copyRange; answers the last index it went through.
    int32_t copyIndexes(int32_t From, int32_t To, bool StrokesOnly);
    void copyElementForUndo(int32_t Index, Tape& Into);
    // The undo tape takes over From's elements.
    void takeIntoUndoTape(Tape& From);
    void keepClipboardForUndo();
    // Each answers whether the tape gave up any element.
    bool removeCurrentElement(Tape& T);
    bool removeElementRange(Tape& T, int32_t From, int32_t To);
    void afterRemoval(Tape& T);
    void recordAction(int32_t Kind, int32_t Label);
    // Paste's first step; false when the picture could not be written.
    bool takeSystemPicture();
    // Paste's media step: the other project's files copied into this
    // project's "Media" folder and the undo tape pointed at the copies.
    void bringMediaFiles(TumbalProject& Current);
    // Every media name the story uses: the window's tape, the project's
    // tape and the frames of their actors.
    static void collectStoryMedia(KStringBag& Names);
    bool reinsertUndoElements();
    bool removeUndoElements();

    static inline KThingPtr singleton;
    static inline MemoryCheck memoryCheck = nullptr;

    int32_t undoPosition = 0;
    int32_t undoKind = kNothing;
    int32_t actionLabel = kNoLabel;
    bool redoFlag = false;
    bool canUndoFlag = false;
    bool pictureFlag = false;
};
K_DECLARE_PTR(TumbalClipboard, KThingPtr);
