#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "platform/Clipboard.h"
#include "platform/Window.h"

#include <cstdint>

// The one object through which the framework exchanges data with the
// system clipboard. It holds the framework side's current object: a
// KString travels as text (cp1252, CR LF line ends), a picture as a copy of
// its pixels; other objects stay inside the program. Its main window is a
// member of the clipboard-viewer chain for the manager's whole life.
// GUI thread only.
class KClipboardManager : public KThing {
    K_DECLARE_CLASS(KClipboardManager)
public:
    // Joins the viewer chain with the application's main window.
    KClipboardManager();
    // Leaves the chain, then lets the object go.
    ~KClipboardManager() override;

    // The manager refers to the object and is changed. An object not on the
    // heap is refused with error 3. The system clipboard is not touched.
    virtual void setObject(KThing& object);
    // Lets the object go; no longer changed.
    virtual void resetObject();

    // Error 18 through the pointer when none is held.
    KThing& getObject() const { return object.getObject(); }
    bool hasObject() const { return object.hasObject(); }
    // Empties Out, then fills it when an object is held.
    bool getObject(KThingPtr& Out) const;

    bool isChanged() const { return changed; }
    void clearChanged() { changed = false; }

    // Puts a held KString or picture on the system clipboard; nothing for
    // other objects, for none, or when the clipboard cannot be opened.
    void putToSystem();
    // Takes the first picture or text the system clipboard offers into the
    // manager. Never resets it: with nothing usable, nothing changes. The
    // manager's own picture, still on the clipboard, is not taken back.
    void getFromSystem();

    void leaveViewerChain();
    platform::WindowHandle getNextViewer() const { return nextViewer; }
    void setNextViewer(platform::WindowHandle viewer) { nextViewer = viewer; }

    static void createClipboardManager();
    static void destroyClipboardManager();
    static bool hasClipboardManager();
    // Error 18 with "KThing& KThingPtr::getObject() const" when none.
    static KClipboardManager& getClipboardManager();

private:
    KThingPtr object;
    bool changed = false;
    platform::WindowHandle nextViewer = nullptr;
    platform::WindowHandle viewerWindow = nullptr;
    // The clipboard's sequence number right after this manager put its
    // picture there; 0 when it has not.
    uint32_t ownPictureSequence = 0;
};

K_DECLARE_PTR(KClipboardManager, KThingPtr);

// Pictures live in the drawing layer above the kernel, which installs how
// the clipboard reads and makes them. Without it pictures stay inside the
// program and nothing is imported from a picture on the clipboard.
struct KClipboardPictures {
    // The class name of pictures (subclasses count).
    const char* className = "KImage";
    // A copy of the picture's pixels; false when it has no native picture.
    bool (*copyPicture)(KThing& picture, platform::ClipboardImage& out) = nullptr;
    // A new picture (count as after construction) with its own copy of the
    // pixels, or null.
    KThing* (*makePicture)(const platform::ClipboardImage& image) = nullptr;
};
// Null removes them. The functions are copied.
void setClipboardPictures(const KClipboardPictures* pictures);

// The main window's share of the viewer chain, for its window procedure:
// WM_DRAWCLIPBOARD sends the clipboard-has-data application event at once
// and passes the notification on; WM_CHANGECBCHAIN follows or passes on a
// window leaving the chain. Both do nothing without a manager. Answers
// whether the message was one of the two.
bool handleClipboardMessageWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam);

// Sizes of a device-independent bitmap's colour table, from its header:
// a header of 12 bytes is the old core form (3-byte entries, no
// colours-used field).
uint16_t dibNumColors(const void* header);
uint16_t dibPaletteSize(const void* header);
