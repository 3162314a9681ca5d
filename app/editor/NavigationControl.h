#pragma once

#include "controls/KControl.h"
#include "controls/KPopUpListControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KScrollBarControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KBag.h"
#include "widgets/KImageControl.h"
#include "widgets/KTextDisplayControl.h"

#include <cstdint>

class Tape;

// The tape navigation bar: previews of the pages around a navigation
// position of the main window's tape, a scroll bar over the positions, back
// and forward (one element, or to the previous or next element of the filter
// kind), the bookmarks, and "Go!". Browsing moves only its own position;
// the tape moves on "Go!" or a click on the current preview or the position
// text, which then opens the element's dialog. Position p (0 to the count)
// names element p, counted from 1. GUI thread only.
class NavigationControl : public KControl {
    K_DECLARE_CLASS(NavigationControl)
public:
    static constexpr int16_t kWidth = 202;
    static constexpr int16_t kHeight = 150;

    // The main window and its tape must exist.
    NavigationControl();
    ~NavigationControl() override;

    // The navigation position; nothing when P is the position last set.
    // The control's place is KControl's setPosition.
    using KControl::setPosition;
    void setPosition(int32_t P);
    int32_t getPosition() const { return position; }
    void updateDisplay();
    void updateThumbnails(int32_t P);
    void rebuildBookmarkList();
    // The current preview and the position text open the element's dialog
    // only while editable.
    void setEditable(bool B);
    void setSkipThumbnailRedraw(bool B) { skipThumbnailRedraw = B; }
    // The kind menu's choice: a type code, 0 for no filter; the filter
    // button shows its icon.
    void setFilterKind(int32_t Kind);
    int32_t getFilterKind() const { return filterKind; }

    void draw() override;
    bool doControlAction(KControlActionEvent& E) override;
    virtual void setControlSize(const KGraphicSize& S) { setSize(S); }

    KScrollBarControl& getScrollBar() const { return scrollBar.getObject(); }
    KImageControl& getBackButton() const { return backButton.getObject(); }
    KImageControl& getForwardButton() const { return forwardButton.getObject(); }
    KTextDisplayControl& getPositionText() const { return positionText.getObject(); }
    KPopUpListControl& getBookmarkPopUp() const { return bookmarkPopUp.getObject(); }
    KStaticTextNativeControl& getFilterLabel() const { return filterLabel.getObject(); }
    KImageControl& getFilterImage() const { return filterImage.getObject(); }
    KImageControl& getPreviousThumbnail() const { return previousThumbnail.getObject(); }
    KImageControl& getCurrentThumbnail() const { return currentThumbnail.getObject(); }
    KImageControl& getNextThumbnail() const { return nextThumbnail.getObject(); }
    KPushButtonControl& getGoButton() const { return goButton.getObject(); }

    // The kind name the position text shows for a type code; empty for
    // codes without one.
    static const char* kindName(int32_t Type);
    // The filter icon's bitmap for a type code (the empty frame for 0).
    static int16_t filterIcon(int32_t Type);

private:
    static Tape& tape();
    static KImageControl* makeImageControl(const KGraphicRectangle& Frame);
    void setRange(int32_t Count);
    void stepToKind(int32_t Step);
    void goToPosition(bool Edit);
    void chooseFilterKind();
    bool isPart(const KControl& Acting, const KControlPtr& Part) const;

    KScrollBarControlPtr scrollBar;
    KImageControlPtr backButton;
    KImageControlPtr forwardButton;
    KTextDisplayControlPtr positionText;
    KPopUpListControlPtr bookmarkPopUp;
    KStaticTextNativeControlPtr filterLabel;
    KImageControlPtr filterImage;
    KImageControlPtr previousThumbnail;
    KImageControlPtr currentThumbnail;
    KImageControlPtr nextThumbnail;
    KPushButtonControlPtr goButton;
    bool skipThumbnailRedraw = false;
    int32_t lastPosition = 0;
    int32_t position = 0;
    int32_t filterKind = 0;
    KBagPtr bookmarkItems;
};

K_DECLARE_PTR(NavigationControl, KControlPtr);
