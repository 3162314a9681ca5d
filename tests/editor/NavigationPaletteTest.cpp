// The navigation bar and its palette over the main window's tape: browsing
// by thumbnails, buttons, filter, scroll bar and bookmarks; "Go!" and the
// clicks that open the element's dialog; the display; the palette's
// preview progress and thumbnails from the tape preview; its showing and
// hiding from the Edit menu and its close box.
#include "MenuFixture.h"
#include "PreviewElements.h"

#include "app/editor/NavigationPalette.h"
#include "app/editor/TapePreview.h"
#include "app/tape/Stroke.h"
#include "app/tape/WipeOut.h"
#include "controls/KControlActionEvent.h"
#include "controls/KNativeControlWin32.h"
#include "platform/FileSystem.h"
#include "platform/GraphicDevice.h"
#include "platform/Menus.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "ui/KMenuItem.h"
#include "ui/KWindowEvent.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace mainwindowtest;
using namespace previewtest;
using namespace menutest;
namespace fs = std::filesystem;

// What the control's native window shows there.
Rgb shownAt(const KControl& C, int32_t X, int32_t Y)
{
    // ColorRef keeps red in its lowest byte, then green, then blue, so 0x0000FF unpacks to { 255,
    // 0, 0 }, the channel order of Rgb.
    const platform::ColorRef c = platform::DeviceContext::createForWindow(getControlHWNDWin32(C))->getPixel(X, Y);
    return { int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF) };
}

// Makes an element with nothing but its kind and its bookmark set. An empty string stands for no
// bookmark, so the many cases that don't care about bookmarks can leave the argument out.
TapeObjectPtr element(int32_t Type, const char* Bookmark = "")
{
    TapeObjectPtr e(new TapeObject());
    e->setType(Type);
    e->setBookmark(KString(Bookmark));
    return e;
}

// Keeps a preview on a file of its own and a palette that is open but hidden. Tests that need
// certain elements call show(), which puts a new tape in the window and a new palette over it, and
// then drive the bar through act() rather than with the mouse.
class NavigationPaletteTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        TapePreview::createTapePreview();
        std::string folder;
        ASSERT_TRUE(platform::getTemporaryFolder(folder));
        // The process id in the name keeps test programs running side by side off each other's
        // preview file. Process ids are reused, so a file left behind under the same name is
        // removed before the preview is given the path.
        place = fs::path(folder) / ("TU_PREVIEW-nav-" + std::to_string(::getpid()) + ".DAT");
        fs::remove(place);
        KPath path;
        path.setFromNativeString(KString(place.c_str()));
        preview().setFilePath(path);
        tape().setPageWidth(640);
        tape().setPageHeight(480);
        NavigationPalette::createNavigationPalette();
        palette().open(OpenHidden);
        pump();
    }
    void TearDown() override
    {
        // Takes things down in the reverse order of SetUp: the palette before the preview it
        // watches, the file once the preview is gone, the base fixture last. GoogleTest runs
        // TearDown even when the assertion in SetUp has failed, and then no palette has been
        // created, hence the check.
        if (NavigationPalette::existsNavigationPalette()) {
            palette().close();
            NavigationPalette::destroyNavigationPalette();
        }
        TapePreview::destroyTapePreview();
        fs::remove(place);
        MenuFixture::TearDown();
    }
    static TapePreview& preview() { return TapePreview::getTapePreview(); }
    static NavigationPalette& palette() { return NavigationPalette::getNavigationPalette(); }
    static NavigationControl& bar() { return palette().getNavigationControl(); }

    // A new tape of those elements at Position in the window, and a new
    // palette shown over it.
    static void show(std::vector<TapeObjectPtr> Elements, int32_t Position)
    {
        // The order matters. The old palette is closed while its tape is still in the window; the
        // position is set after the elements are appended, so that it lies within the tape; and
        // the tape is in the window before the new palette is created, because the bar takes its
        // starting position from it.
        palette().close();
        TapePtr fresh(new Tape());
        fresh->setPageWidth(640);
        fresh->setPageHeight(480);
        for (TapeObjectPtr& e : Elements)
            fresh->append(*e);
        fresh->setPosition(Position);
        window().setTape(*fresh);
        NavigationPalette::createNavigationPalette();
        palette().open(OpenHidden);
        palette().show(true);
    }
    // Hands the bar the event a finished press on Part would send and returns the bar's answer. No
    // mouse message passes through the native window, so a part that is disabled on the screen can
    // be worked too, such as the scroll bar of a short tape.
    static bool act(KControl& Part)
    {
        KControlActionEvent E;
        E.setType(KInteractiveElement::PressEnded);
        E.setControl(Part);
        return bar().doControlAction(E);
    }
    // Tells whether the preview is among the application's idle tasks, that is, whether it still
    // has thumbnails to make. The bag may have empty slots, so each index is tested before it is
    // read, and the comparison is by address because this very object is meant.
    bool listed() const
    {
        const KBag& tasks = KApplication::getApplication()->getIdleTasks();
        for (int32_t i = 0; i < tasks.getSize(); ++i)
            if (tasks.hasObjectAt(i) && &tasks[i] == &preview())
                return true;
        return false;
    }
    fs::path place;
};

enum class Action { Back, Forward, PreviousThumbnail, NextThumbnail, Scroll, Bookmark };

// Each row puts the bar at one position, works one part and checks where the bar ends up.
// Positions count elements from 1, and 0 lies before the first, so a tape of five has the
// positions 0 to 5.
TEST_F(NavigationPaletteTest, BrowsingMovesOnlyTheBarsPosition)
{
    // Kind 3 stands at positions 1 and 3, kind 2 at 2, 4 and 5. Filtered to 3, back from 5
    // therefore passes over 4 and lands on 3, and back from 3 lands on 1. Where no match lies
    // ahead, the bar stays put instead of running to the end of the tape.
    const std::vector<int32_t> mixed { 3, 2, 3, 2, 2 };
    struct Case {
        const char* what;
        std::vector<int32_t> types;
        // The bookmarks of the elements in order. The list may be shorter than types; the elements
        // left over get none.
        std::vector<const char*> marks;
        int32_t from;
        // The kind that back and forward look for, with 0 for no filter.
        int32_t filter;
        Action action;
        int32_t value; // the scroll bar's value or the bookmark item picked
        int32_t to;
    } cases[] = {
        { "empty tape: back", {}, {}, 0, 0, Action::Back, 0, 0 },
        { "empty tape: forward", {}, {}, 0, 0, Action::Forward, 0, 0 },
        { "empty tape: next thumbnail", {}, {}, 0, 0, Action::NextThumbnail, 0, 0 },
        { "empty tape: filtered forward", {}, {}, 0, 3, Action::Forward, 0, 0 },
        { "one element: forward", { 2 }, {}, 0, 0, Action::Forward, 0, 1 },
        { "one element: forward at the end", { 2 }, {}, 1, 0, Action::NextThumbnail, 0, 1 },
        { "one element: back", { 2 }, {}, 1, 0, Action::PreviousThumbnail, 0, 0 },
        { "back at the start", mixed, {}, 0, 0, Action::Back, 0, 0 },
        { "previous thumbnail", mixed, {}, 2, 0, Action::PreviousThumbnail, 0, 1 },
        { "next thumbnail at the end", mixed, {}, 5, 0, Action::NextThumbnail, 0, 5 },
        { "forward steps one", mixed, {}, 2, 0, Action::Forward, 0, 3 },
        { "filtered back", mixed, {}, 5, 3, Action::Back, 0, 3 },
        { "filtered back from a match", mixed, {}, 3, 3, Action::Back, 0, 1 },
        { "filtered back at 1", mixed, {}, 1, 3, Action::Back, 0, 1 },
        { "filtered back at 0", mixed, {}, 0, 3, Action::Back, 0, 0 },
        { "filtered forward from 0", mixed, {}, 0, 3, Action::Forward, 0, 1 },
        { "filtered forward from a match", mixed, {}, 1, 3, Action::Forward, 0, 3 },
        { "filtered forward past the last match", mixed, {}, 3, 3, Action::Forward, 0, 3 },
        { "filtered forward at the end", mixed, {}, 5, 2, Action::Forward, 0, 5 },
        { "a filter the tape has none of", mixed, {}, 3, 6, Action::Back, 0, 3 },
        { "a filter the tape has none of, forward", mixed, {}, 3, 6, Action::Forward, 0, 3 },
        { "scroll bar", mixed, {}, 1, 0, Action::Scroll, 4, 4 },
        { "scroll bar past the end", mixed, {}, 1, 0, Action::Scroll, 9, 5 },
        { "bookmark", mixed, { "", "Start", "", "End", "" }, 0, 0, Action::Bookmark, 3, 4 },
        { "first bookmark", mixed, { "", "Start", "", "End", "" }, 5, 0, Action::Bookmark, 2, 2 },
        { "no bookmark picked", mixed, { "", "Start", "", "End", "" }, 3, 0, Action::Bookmark, 1, 3 },
        { "bookmarks differ in case", mixed, { "a", "", "A", "", "" }, 0, 0, Action::Bookmark, 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TapeObjectPtr> elements;
        for (size_t i = 0; i < c.types.size(); ++i)
            elements.push_back(element(c.types[i], i < c.marks.size() ? c.marks[i] : ""));
        // The bar starts where the tape is: the tape is put there, then
        // moved away so that a move of the tape would show.
        show(elements, c.from);
        // Checked before the tape is moved away, so that a bar starting in the wrong place is not
        // mistaken for a browsing fault. The bar must not follow the move either: "forward steps
        // one" goes from 2 to 3, not from 0 to 1.
        ASSERT_EQ(bar().getPosition(), c.from);
        tape().setPosition(0);
        bar().setFilterKind(c.filter);
        KControl* part = nullptr;
        switch (c.action) {
        case Action::Back: part = &bar().getBackButton(); break;
        case Action::Forward: part = &bar().getForwardButton(); break;
        case Action::PreviousThumbnail: part = &bar().getPreviousThumbnail(); break;
        case Action::NextThumbnail: part = &bar().getNextThumbnail(); break;
        case Action::Scroll:
            // The value is taken as a position and held to the tape: 9 on a tape of five ends at
            // 5.
            bar().getScrollBar().setValue(c.value);
            part = &bar().getScrollBar();
            break;
        case Action::Bookmark:
            // Items count from 1, and item 1 is the entry for no bookmark, so the tape's bookmarks
            // begin at item 2. With "Start" on element 2 and "End" on element 4, item 3 leads to
            // position 4. "a" and "A" have to be two entries, or there would be no item 3 to lead
            // to element 3.
            bar().getBookmarkPopUp().selectItem(long(c.value));
            part = &bar().getBookmarkPopUp();
            break;
        }
        // Browsing answers false even where the bar can't move, as at either end or on an empty
        // tape.
        EXPECT_FALSE(act(*part));
        EXPECT_EQ(bar().getPosition(), c.to);
        EXPECT_EQ(tape().getPosition(), 0);
    }
}

// Checks the text, the scroll bar and the bookmark list against the tape's count and position,
// first on short tapes, then for the name of each kind, then after elements have been removed.
TEST_F(NavigationPaletteTest, TheDisplayFollowsTheTape)
{
    struct Case {
        const char* what;
        std::vector<TapeObjectPtr> elements;
        int32_t position;
        // The space after the bracket stays even when no kind follows it, as at position 0.
        const char* text;
        int32_t pageSize;
        // The bar is of use from two elements on; with none or one it is disabled.
        bool barEnabled;
        bool bookmarksEnabled;
        // Counted from 1, where 1 is the entry for no bookmark. "End" is the second bookmark and
        // so item 3; an element without a bookmark shows item 1 even when others have one.
        long bookmarkShown;
    } cases[] = {
        { "empty tape", {}, 0, "(0/0) ", 1, false, false, 1 },
        { "one element", { element(2) }, 1, "(1/1) Stroke", 1, false, false, 1 },
        { "two elements", { element(2), element(3) }, 2, "(2/2) Text", 1, true, false, 1 },
        { "position 0 names no kind", { element(2), element(3) }, 0, "(0/2) ", 1, true, false, 1 },
        { "a bookmarked element", { element(2, "Start"), element(3, "End") }, 2, "(2/2) Text", 1, true, true, 3 },
        { "an element without one", { element(2, "Start"), element(3) }, 2, "(2/2) Text", 1, true, true, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show(c.elements, c.position);
        EXPECT_EQ(text(bar().getPositionText().getText()), c.text);
        EXPECT_EQ(bar().getScrollBar().getMaximum(), int32_t(c.elements.size()));
        EXPECT_EQ(bar().getScrollBar().getPageSize(), c.pageSize);
        // Asks the native window, so the state has to have reached the screen and not just the
        // control object.
        EXPECT_EQ(platform::isWindowEnabled(getControlHWNDWin32(bar().getScrollBar())), c.barEnabled);
        EXPECT_EQ(bar().getBookmarkPopUp().isEnabled(), c.bookmarksEnabled);
        EXPECT_EQ(bar().getBookmarkPopUp().getSelectedIndex(), c.bookmarkShown);
    }

    // Each kind's name, and a page of a tenth of the count.
    std::vector<TapeObjectPtr> kinds;
    // Twelve kinds and thirteen more strokes make 25 elements. A tenth of that in whole numbers is
    // a page of 2, while the short tapes above would come to 0 and are given 1.
    for (int32_t type = 1; type <= 12; ++type)
        kinds.push_back(element(type));
    for (int32_t i = 0; i < 13; ++i)
        kinds.push_back(element(2));
    show(kinds, 0);
    EXPECT_EQ(bar().getScrollBar().getPageSize(), 2);
    // Indexed by kind less one. The last two kinds share the name "Actor".
    const char* names[] = { "Wait", "Stroke", "Text", "Speech", "Pause", "Sound", "Page Transition", "Ulvo Macro",
        "Movie", "Image", "Actor", "Actor" };
    for (int32_t p = 1; p <= 12; ++p) {
        bar().setPosition(p);
        EXPECT_EQ(text(bar().getPositionText().getText()), "(" + std::to_string(p) + "/25) " + names[p - 1]);
    }

    // Elements removed under the bar: its position becomes the count.
    bar().setPosition(20);
    // The bounds count from 0 and both are included: 3 to 24 takes out 22 of the 25 and leaves
    // kinds 1, 2 and 3. The bar's 20 then lies past the end and becomes 3, whose element is a
    // text.
    tape().removeRange(3, 24);
    bar().updateDisplay();
    EXPECT_EQ(bar().getPosition(), 3);
    EXPECT_EQ(text(bar().getPositionText().getText()), "(3/3) Text");
    EXPECT_EQ(bar().getScrollBar().getMaximum(), 3);
}

// "Go!" moves the tape to the bar's position; the current thumbnail and
// the position text open the element's dialog there as well. While the
// tape plays they are left alone; paused, they work.
TEST_F(NavigationPaletteTest, GoAndTheEditingClicksMoveTheTape)
{
    enum class Click { Go, CurrentThumbnail, PositionText };
    // The tape stands at 3 and the bar at 2 when the click comes, so a tapeTo of 2 means that the
    // tape was moved and 3 that it was left alone.
    struct Case {
        const char* what;
        Click click;
        int32_t state;
        // What act() returns: true where the click is swallowed because the tape is playing, false
        // where it has done its work.
        bool handled;
        int32_t tapeTo;
        bool dialog;
    } cases[] = {
        { "Go!", Click::Go, Tape::kStopped, false, 2, false },
        { "current thumbnail", Click::CurrentThumbnail, Tape::kStopped, false, 2, true },
        { "position text", Click::PositionText, Tape::kStopped, false, 2, true },
        { "Go! while playing", Click::Go, Tape::kPlaying, true, 3, false },
        { "thumbnail while playing", Click::CurrentThumbnail, Tape::kPlaying, true, 3, false },
        { "text while playing", Click::PositionText, Tape::kPlaying, true, 3, false },
        { "Go! while paused", Click::Go, Tape::kPaused, false, 2, false },
        { "thumbnail while paused", Click::CurrentThumbnail, Tape::kPaused, false, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An actor motion's dialog is the "Edit Object" box.
        show({ element(2), element(TapeObject::kActorMotion), element(2) }, 3);
        // Moves the bar alone from 3 to 2, onto the actor motion, so that bar and tape differ.
        act(bar().getPreviousThumbnail());
        ASSERT_EQ(bar().getPosition(), 2);
        // A paused tape has to be started first, so both states other than stopped pass through
        // start(). The assertion below makes sure that the row really tests the state it names.
        if (c.state != Tape::kStopped)
            tape().start(0);
        if (c.state == Tape::kPaused)
            tape().pause();
        ASSERT_EQ(tape().getState(), c.state);
        // Made for each row after show() and before the click, so the count of boxes starts at
        // none and holds what the click brings up.
        MessageBoxAnswerer boxes;
        // The casts give the three choices one type, so that part refers to the control itself,
        // whichever is chosen.
        KControl& part = c.click == Click::Go ? static_cast<KControl&>(bar().getGoButton())
            : c.click == Click::CurrentThumbnail ? static_cast<KControl&>(bar().getCurrentThumbnail())
                                                 : static_cast<KControl&>(bar().getPositionText());
        EXPECT_EQ(act(part), c.handled);
        EXPECT_EQ(tape().getPosition(), c.tapeTo);
        // An assertion rather than an expectation, because the first box is read next and must
        // exist.
        ASSERT_EQ(boxes.boxes().size(), c.dialog ? 1u : 0u);
        if (c.dialog) {
            EXPECT_EQ(boxes.boxes()[0].text, "No data to edit for this object");
        }
        // Leaves no tape playing when the next row replaces it.
        tape().stop();
    }
}

// The window grows by the progress while thumbnails are missing; the
// percentage never reaches 100 before they are all made.
TEST_F(NavigationPaletteTest, PreviewProgressHeights)
{
    // The percentages fit 100 less the missing share in whole numbers: 3 of 4 missing gives 100 -
    // 75 = 25. With 1 of 200 missing that share rounds down to 0, and the result of 100 has to be
    // held at 99. A tape without elements shows no progress whatever number is reported, which
    // also keeps the count of 0 from being divided by.
    struct Case {
        int32_t count;
        int32_t missing;
        int16_t height;
        const char* text;
    } cases[] = {
        { 200, 1, 186, "Preview: 99%" },
        { 200, 200, 186, "Preview: 0%" },
        { 4, 1, 186, "Preview: 75%" },
        { 4, 3, 186, "Preview: 25%" },
        { 4, 0, 152, "" },
        { 0, 0, 152, "" },
        { 0, 3, 152, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.missing));
        std::vector<TapeObjectPtr> elements;
        for (int32_t i = 0; i < c.count; ++i)
            elements.push_back(element(2));
        show(elements, 0);
        palette().drawPreview(c.missing);
        EXPECT_EQ(palette().getFrameRectangle().getHeight(), c.height);
        EXPECT_EQ(text(palette().getPreviewText().getText()), c.text);
        // The number starts after the nine characters of "Preview: ", and stoi stops at the
        // percent sign. The rows with an empty text have the smaller height and must not get here,
        // since the offset would point past their end.
        if (c.height == 186) {
            EXPECT_EQ(int32_t(palette().getProgressBar().getValue()), std::stoi(c.text + 9));
        }
    }
    // Hidden, the palette takes no notice.
    show({ element(2), element(2) }, 0);
    palette().hide();
    // One missing of two would read 50% and make the window taller; the text and height that
    // follow show that the call changed nothing.
    palette().drawPreview(1);
    EXPECT_EQ(palette().getFrameRectangle().getHeight(), 152);
    EXPECT_EQ(text(palette().getPreviewText().getText()), "Preview: 100%");
}

// Shown, the palette watches the preview: the progress steps up as the
// thumbnails are made, and then the bar shows them.
TEST_F(NavigationPaletteTest, TheBarShowsTheThumbnailsThePreviewMakes)
{
    // A red page, a blue dot drawn on it and a green page. With the bar at 2, the three thumbnails
    // each have a picture of their own to show.
    show({ newPage(kRed), dot(kBlue), newPage(kGreen) }, 2);
    std::vector<std::string> progress;
    // Lets the application run until the preview has left the idle tasks. The guard ends the loop
    // if it never does. Passes that leave the text unchanged are folded into one entry, so the
    // list doesn't depend on how many passes a thumbnail takes.
    for (int guard = 0; listed() && guard < 10000; ++guard) {
        app().runOnce();
        const std::string line = text(palette().getPreviewText().getText());
        if (progress.empty() || progress.back() != line)
            progress.push_back(line);
    }
    // With three elements, two missing is 100 - 66 = 34 and one missing is 100 - 33 = 67. Once
    // none is missing the text is emptied instead of reading 100%.
    EXPECT_EQ(progress, (std::vector<std::string> { "Preview: 0%", "Preview: 34%", "Preview: 67%", "" }));
    EXPECT_EQ(palette().getFrameRectangle().getHeight(), 152);

    // The corner tells the page's color and the middle whether the dot is there, so two pixels are
    // enough to tell the three pictures apart.
    struct Shown {
        const char* what;
        KImageControl& control;
        Rgb corner, middle;
    } shown[] = {
        { "previous: the page element 2 starts on", bar().getPreviousThumbnail(), kRed, kRed },
        { "current: after element 2", bar().getCurrentThumbnail(), kRed, kBlue },
        { "next: after element 3", bar().getNextThumbnail(), kGreen, kGreen },
    };
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.what);
        KImagePtr image;
        ASSERT_TRUE(s.control.getNormalImage(image));
        // A tenth of the 640 pixel page. The points below rely on this scale: (32, 24) is the
        // middle of the page, where the dot is.
        ASSERT_EQ(image->getSize().getWidth(), 64);
        EXPECT_EQ(colorAt(*image, 1, 1), s.corner);
        EXPECT_EQ(colorAt(*image, 32, 24), s.middle);
    }
    // On the screen: the side thumbnails reduced to 52 x 36.
    pump();
    // Read from the native windows, after pump() has let them paint. The middle of a side
    // thumbnail is (26, 18), half of its reduced size.
    EXPECT_EQ(shownAt(bar().getCurrentThumbnail(), 32, 24), kBlue);
    EXPECT_EQ(shownAt(bar().getCurrentThumbnail(), 2, 2), kRed);
    EXPECT_EQ(shownAt(bar().getPreviousThumbnail(), 26, 18), kRed);
    EXPECT_EQ(shownAt(bar().getNextThumbnail(), 26, 18), kGreen);

    // Hidden, nobody watches: an edit makes no thumbnails.
    palette().hide();
    // Makes one element's drawing out of date, so that the preview has work it would take up if it
    // were watched. Without this, not being listed would prove nothing.
    tape().getTapeObjectAt(1).clearDrawn();
    preview().requestUpdate();
    EXPECT_FALSE(listed());
}

// The menu item and the close box both hide the palette without closing or destroying it. Showing
// it again has to bring its position and bookmark list up to date with whatever the tape went
// through in the meantime.
TEST_F(NavigationPaletteTest, TheEditMenuAndTheCloseBoxShowAndHideIt)
{
    show({ element(2), element(2, "Mark"), element(2) }, 1);
    palette().hide();
    // The menu is opened anew for each look at the title, which changes with the palette's
    // visibility.
    EXPECT_EQ(open(edit())[EditMenu::NavigationToolID].title, "Show Navigation Tool");
    // Moved while the palette is hidden; the bar has to have caught up with 3 once it is shown.
    tape().setPosition(3);
    pick(edit(), EditMenu::NavigationToolID);
    EXPECT_TRUE(palette().isVisible());
    EXPECT_EQ(bar().getPosition(), 3);
    EXPECT_EQ(open(edit())[EditMenu::NavigationToolID].title, "Hide Navigation Tool");
    // The entry for no bookmark and "Mark".
    EXPECT_EQ(bar().getBookmarkPopUp().getNumberOfItems(), 2);

    // Browsed away, closed by its box, shown again: back at the tape's
    // position, and still the same palette.
    act(bar().getPreviousThumbnail());
    ASSERT_EQ(bar().getPosition(), 2);
    NavigationPalette* same = &palette();
    KWindowEvent close;
    EXPECT_EQ(palette().closeRequested(close), 3);
    EXPECT_FALSE(palette().isVisible());
    EXPECT_TRUE(palette().isOpen());
    // A bookmark that came while hidden is listed once it is shown.
    tape().setPosition(3);
    // The new element goes in after position 3 and the tape moves onto it, which is why the bar
    // stands at 4 when shown. Until then the list keeps its two entries.
    tape().insertTapeObject(*element(2, "Later"));
    EXPECT_EQ(bar().getBookmarkPopUp().getNumberOfItems(), 2);
    pick(edit(), EditMenu::NavigationToolID);
    // The address is compared because a palette created anew would pass the other checks as well.
    EXPECT_EQ(&palette(), same);
    EXPECT_EQ(bar().getPosition(), 4);
    EXPECT_EQ(bar().getBookmarkPopUp().getNumberOfItems(), 3);
    // While shown, the tape's bookmark changes reach the list at once.
    tape().insertTapeObject(*element(2, "Last"));
    EXPECT_EQ(bar().getBookmarkPopUp().getNumberOfItems(), 4);

    pick(edit(), EditMenu::NavigationToolID);
    EXPECT_FALSE(palette().isVisible());
}

// After a change of the window mode the palette comes back to (20, 20)
// when it reaches off the screen, and stays where it is on it.
TEST_F(NavigationPaletteTest, AfterAModeChangeItIsKeptOnTheScreen)
{
    // A fixed size makes the edges known whatever screen the test runs on. The first two rows
    // reach over the left and the right edge; the third reaches over the bottom, 700 + 152 being
    // 852 against 768. The last ends at 452 and fits.
    platform::setScreenSizeForTest(1024, 768);
    show({}, 0);
    struct Case {
        int16_t x, y;
        int16_t toX, toY;
    } cases[] = {
        { -40, 100, 20, 20 },
        { 900, 100, 20, 20 },
        { 300, 700, 20, 20 },
        { 300, 300, 300, 300 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        palette().setFrame(KGraphicRectangle(c.x, c.y, NavigationControl::kWidth, 152));
        app().keepWindowsOnScreen();
        EXPECT_EQ(palette().getFrameRectangle().getX(), c.toX);
        EXPECT_EQ(palette().getFrameRectangle().getY(), c.toY);
    }
}

// The filter button pops the kind menu up beside it; the kind picked is
// what back and forward look for, and the button shows its icon.
TEST_F(NavigationPaletteTest, TheKindMenuSetsTheFilter)
{
    // Images stand at 2 and 4, strokes at 3 and 5, so a step from 5 or from 2 shows whether the
    // filter is at work.
    show({ element(3), element(10), element(2), element(10), element(2) }, 5);
    pump();
    // Stands in for the user when the menu pops up: what it returns is taken as the id of the
    // entry picked. Entries are counted from 0, hence 3 for the fourth.
    platform::setPopupMenuAnswerer([](platform::MenuHandle menu) {
        // The fourth entry: images.
        return platform::getMenuEntry(menu, 3).id;
    });
    EXPECT_FALSE(act(bar().getFilterImage()));
    // Taken away as soon as the click is over, so that it can't answer a later menu.
    platform::setPopupMenuAnswerer({});
    EXPECT_EQ(bar().getFilterKind(), TapeObject::kImage);
    const KGraphicRectangle button = bar().getFilterImage().getWindowFrame();
    const KGraphicRectangle& client = palette().getFrameRectangle();
    // The menu opens at the button's top right corner. The button's frame is relative to the
    // palette, so the palette's own place is added to get a point on the screen.
    EXPECT_EQ(platform::getLastPopupPoint(),
        (platform::NativePoint { client.getX() + button.getX() + button.getWidth(), client.getY() + button.getY() }));
    KImagePtr icon;
    ASSERT_TRUE(bar().getFilterImage().getNormalImage(icon));
    KImagePtr expected(new KImage());
    expected->createFromResource(20003);
    // Equal widths come first, since comparing single pixels says little about icons of different
    // sizes.
    ASSERT_EQ(icon->getSize().getWidth(), expected->getSize().getWidth());
    for (int16_t x : { 10, 20, 30 })
        EXPECT_EQ(colorAt(*icon, x, 10), colorAt(*expected, x, 10)) << x;
    act(bar().getBackButton());
    EXPECT_EQ(bar().getPosition(), 4);
    act(bar().getBackButton());
    EXPECT_EQ(bar().getPosition(), 2);

    // Dismissed, the filter stays; "None" takes it off.
    platform::setPopupMenuAnswerer([](platform::MenuHandle) { return 0u; });
    act(bar().getFilterImage());
    EXPECT_EQ(bar().getFilterKind(), TapeObject::kImage);
    platform::setPopupMenuAnswerer([](platform::MenuHandle menu) { return platform::getMenuEntry(menu, 0).id; });
    act(bar().getFilterImage());
    platform::setPopupMenuAnswerer({});
    EXPECT_EQ(bar().getFilterKind(), 0);
    // From 2 to the stroke at 3; with the filter for images still on, it would have gone on to 4.
    act(bar().getForwardButton());
    EXPECT_EQ(bar().getPosition(), 3);
}

}
