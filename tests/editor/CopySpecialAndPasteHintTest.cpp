// Edit > Copy Special over the main window's tape: the two bars and their
// range, copy and cut, the tape put back, the tape preview's progress; and
// Paste Special's hint with its "No Longer Show This Message".
#include "MenuFixture.h"

#include "app/dialogs/CopySpecialDialog.h"
#include "app/dialogs/PSMessageDialog.h"
#include "app/editor/TapePreview.h"
#include "app/setup/ProgramLocalizer.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalText.h"
#include "graphics/KTextBlock.h"
#include "controls/KPushButtonControl.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace menutest;
namespace fs = std::filesystem;
namespace s = platform::synthetic;

using Pens = std::vector<int>;

// The pen sizes of a tape's strokes, in order: the elements' names here.
Pens pensOf(const Tape& T)
{
    Pens out;
    for (int32_t i = 0; i < T.getSize(); ++i)
        if (auto* stroke = dynamic_cast<const Stroke*>(&T.getTapeObjectAt(i)))
            out.push_back(stroke->getPenWidth());
    return out;
}

std::string titleOf(KInteractiveElement& Button)
{
    const KString& t = dynamic_cast<KPushButtonControl&>(Button).getTitle();
    return t.getText() ? t.getText() : "";
}

class CopySpecialAndPasteHintTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        window().setWindowMode(TumbalWindow::StoryEditing);
        installProgramLocalizer(app());
        app().getLocalizer().setLanguage(KString("English_KV"));
        CopySpecialDialog::rememberedFrame().forget();
        PSMessageDialog::rememberedFrame().forget();
        app().setShowPasteHint(true);
        TapePreview::createTapePreview();
        std::string temporary;
        ASSERT_TRUE(platform::getTemporaryFolder(temporary));
        place = fs::path(temporary) / ("TU_PREVIEW-copy-" + std::to_string(::getpid()) + ".DAT");
        fs::remove(place);
        KPath path;
        path.setFromNativeString(KString(place.c_str()));
        TapePreview::getTapePreview().setFilePath(path);
        tape().setPageWidth(160);
        tape().setPageHeight(120);
    }
    void TearDown() override
    {
        while (KDialog* open = front<KDialog>()) {
            open->close();
            pump();
        }
        window().endClipboardPlacement(false);
        TapePreview::destroyTapePreview();
        fs::remove(place);
        MenuFixture::TearDown();
    }

    // Strokes of pen sizes 1 to Count, the tape at Position, nothing changed.
    static void strokes(int Count, int32_t Position)
    {
        for (int k = 1; k <= Count; ++k) {
            StrokePtr stroke(new Stroke());
            stroke->setPenSize(int16_t(k));
            stroke->addPoint(int16_t(10 * k), 20);
            stroke->addPoint(int16_t(10 * k + 5), 40);
            tape().insertTapeObject(*stroke);
        }
        tape().goToPosition(Position);
        tape().clearFlag(Tape::kModified);
    }
    // The clipboard holding one stroke of pen size Pen.
    static void clipboardHolds(int Pen)
    {
        Tape& board = TumbalClipboard::getTumbalClipboard().getTape();
        board.removeAll();
        StrokePtr stroke(new Stroke());
        stroke->setPenSize(int16_t(Pen));
        stroke->addPoint(20, 20);
        stroke->addPoint(60, 50);
        board.append(*stroke);
    }
    static Pens clipboardPens() { return pensOf(TumbalClipboard::getTumbalClipboard().getTape()); }

    static CopySpecialDialog* openCopySpecial()
    {
        pick(edit(), EditMenu::CopySpecialID);
        return front<CopySpecialDialog>();
    }
    static void click(KInteractiveElement& E)
    {
        platform::WindowHandle h = getControlHWNDWin32(dynamic_cast<KControl&>(E));
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
        pump();
    }
    // Steps of a bar: + forward, - back, g its "Go!".
    static void use(NavigationControl& Bar, const std::string& Steps)
    {
        for (char c : Steps)
            click(c == '+'     ? static_cast<KInteractiveElement&>(Bar.getForwardButton())
                    : c == '-' ? static_cast<KInteractiveElement&>(Bar.getBackButton())
                               : static_cast<KInteractiveElement&>(Bar.getGoButton()));
    }

    fs::path place;
};

}

// Both bars open at the tape's position; moving one past the other takes
// the other along, so the range never runs backwards.
TEST_F(CopySpecialAndPasteHintTest, TheBarsOpenAtThePositionAndTakeEachOtherAlong)
{
    struct Case {
        const char* what;
        int32_t position;
        std::string from, to; // steps, the from bar's first
        bool toFirst;
        int32_t fromAfter, toAfter;
    };
    const Case cases[] = {
        { "opened", 2, "", "", false, 2, 2 },
        { "from past to", 2, "++", "", false, 4, 4 },
        { "to before from", 2, "", "-", false, 1, 1 },
        { "a range, then from to its end and on", 2, "++", "+", true, 4, 4 },
        { "a range kept", 3, "-", "++", false, 2, 5 },
        { "at the start, back", 0, "-", "", false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tape().clear();
        strokes(5, c.position);
        CopySpecialDialog* dialog = openCopySpecial();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(app().hasCopySpecialDialog());
        EXPECT_EQ(&app().getCopySpecialDialog(), dialog);
        EXPECT_EQ(dialog->getFromBar().getPosition(), c.position);
        EXPECT_EQ(dialog->getToBar().getPosition(), c.position);
        if (c.toFirst) {
            use(dialog->getToBar(), c.to);
            use(dialog->getFromBar(), c.from);
        } else {
            use(dialog->getFromBar(), c.from);
            use(dialog->getToBar(), c.to);
        }
        EXPECT_EQ(dialog->getFromBar().getPosition(), c.fromAfter);
        EXPECT_EQ(dialog->getToBar().getPosition(), c.toAfter);
        click(dialog->getCancelButton());
        EXPECT_EQ(front<CopySpecialDialog>(), nullptr);
        EXPECT_FALSE(app().hasCopySpecialDialog());
    }
}

// OK copies, or with "Perform Cut" cuts, the elements from the from bar's
// to the to bar's; Cancel and the close box leave the clipboard. Whatever
// the bars' "Go!" did, the tape ends where it stood when the dialog opened.
TEST_F(CopySpecialAndPasteHintTest, OKCopiesOrCutsTheRangeAndTheTapeGoesBack)
{
    struct Case {
        const char* what;
        bool cutBox;
        int boxClicks;
        std::string from, to;
        char end; // o OK, c Cancel, x the close box
        std::string okTitle;
        Pens clipboard, story;
        int32_t positionAfter;
    };
    const Case cases[] = {
        { "copy", false, 0, "-g", "+", 'o', "Copy", { 2, 3, 4 }, { 1, 2, 3, 4, 5 }, 3 },
        { "cut", true, 1, "-", "+g", 'o', "Cut", { 2, 3, 4 }, { 1, 5 }, 2 },
        { "cut ticked and unticked", false, 2, "", "", 'o', "Copy", { 3 }, { 1, 2, 3, 4, 5 }, 3 },
        { "cancelled after Go!", false, 0, "--g", "", 'c', "Copy", { 9 }, { 1, 2, 3, 4, 5 }, 3 },
        { "closed after Go!", false, 0, "-", "++g", 'x', "Copy", { 9 }, { 1, 2, 3, 4, 5 }, 3 },
        { "cut cancelled", true, 1, "-", "++", 'c', "Cut", { 9 }, { 1, 2, 3, 4, 5 }, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tape().clear();
        strokes(5, 3);
        clipboardHolds(9);
        TumbalClipboard::getTumbalClipboard().clearUndo();
        CopySpecialDialog* dialog = openCopySpecial();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(titleOf(dialog->getOKButton()), "Copy");
        for (int i = 0; i < c.boxClicks; ++i)
            click(dialog->getPerformCutBox());
        EXPECT_EQ(dialog->getPerformCutBox().isSelected(), c.cutBox);
        EXPECT_EQ(titleOf(dialog->getOKButton()), c.okTitle);
        use(dialog->getFromBar(), c.from);
        use(dialog->getToBar(), c.to);
        if (c.end == 'x') {
            platform::synthetic::sendClose(dialog->getNativeWindow());
            pump();
        } else {
            click(c.end == 'o' ? dialog->getOKButton() : dialog->getCancelButton());
        }
        EXPECT_EQ(front<CopySpecialDialog>(), nullptr);
        EXPECT_FALSE(app().hasCopySpecialDialog());
        EXPECT_EQ(clipboardPens(), c.clipboard);
        EXPECT_EQ(pensOf(tape()), c.story);
        EXPECT_EQ(tape().getPosition(), c.positionAfter);
        // A cut is taken back by Undo.
        const bool cut = c.end == 'o' && c.cutBox;
        EXPECT_EQ(TumbalClipboard::getTumbalClipboard().canUndo(), cut);
        if (cut) {
            TumbalClipboard::getTumbalClipboard().undo();
            EXPECT_EQ(pensOf(tape()), (Pens { 1, 2, 3, 4, 5 }));
        }
    }
}

// A bar at position 0 stands before the first element: its range starts
// there. A tape emptied while the dialog is open gives nothing to copy:
// the clipboard keeps what it held.
TEST_F(CopySpecialAndPasteHintTest, ABarAtTheStartCopiesFromTheFirstElementAndAnEmptyTapeCopiesNothing)
{
    struct Case {
        const char* what;
        int count;
        std::string to;
        bool cut, emptied;
        Pens clipboard, story;
    };
    const Case cases[] = {
        { "both bars at the start", 3, "", false, false, { 1 }, { 1, 2, 3 } },
        { "from the start to the second", 3, "++", false, false, { 1, 2 }, { 1, 2, 3 } },
        { "both at the start, cut", 3, "", true, false, { 1 }, { 2, 3 } },
        { "the tape emptied", 2, "", false, true, { 9 }, {} },
        { "the tape emptied, cut", 2, "+", true, true, { 9 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tape().clear();
        strokes(c.count, 0);
        clipboardHolds(9);
        CopySpecialDialog* dialog = openCopySpecial();
        ASSERT_NE(dialog, nullptr);
        use(dialog->getToBar(), c.to);
        if (c.cut)
            click(dialog->getPerformCutBox());
        if (c.emptied)
            tape().clear();
        click(dialog->getOKButton());
        EXPECT_EQ(clipboardPens(), c.clipboard);
        EXPECT_EQ(pensOf(tape()), c.story);
        EXPECT_EQ(tape().getPosition(), 0);
    }
}

// The label and the bar follow what the preview still has to draw; the
// label's text is black while it counts and grey when all is drawn.
TEST_F(CopySpecialAndPasteHintTest, TheProgressShowsThePartOfThePreviewDone)
{
    struct Case {
        const char* what;
        int count;
        long missing;
        std::string label;
        bool black;
        int bar;
    };
    const Case cases[] = {
        { "3 of 10 to draw", 10, 3, "Preview: 70%", true, 70 },
        { "all drawn", 10, 0, "Preview: 100%", false, 0 },
        { "1 of 1000: 99, never 100", 1000, 1, "Preview: 99%", true, 99 },
        { "all of 4 to draw", 4, 4, "Preview: 0%", true, 0 },
        { "an empty tape", 0, 0, "Preview: 100%", false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tape().clear();
        strokes(c.count, c.count > 0 ? 1 : 0);
        CopySpecialDialogPtr dialog(new CopySpecialDialog());
        // Not shown yet: nothing changes.
        dialog->updatePreview(1);
        EXPECT_EQ(text(dialog->getPreviewLabel().getText()), "Preview: 100%");
        dialog->openForTape();
        dialog->updatePreview(50);
        dialog->updatePreview(c.missing);
        EXPECT_EQ(text(dialog->getPreviewLabel().getText()), c.label);
        EXPECT_FALSE(dialog->getPreviewLabel().isEnabled());
        EXPECT_EQ(dialog->getPreviewLabel().getDisabledColor() == KColor(kColorBlack), c.black);
        EXPECT_EQ(dialog->getPreviewLabel().getDisabledColor() == KColor(kColorMiddleGrey), !c.black);
        EXPECT_EQ(int(dialog->getProgressBar().getValue()), c.bar);
        dialog->close();
        pump();
    }
}

// With no navigation palette shown, the dialog the application holds is
// what the tape preview draws for and reports to; once it has closed the
// preview makes nothing.
TEST_F(CopySpecialAndPasteHintTest, TheTapePreviewReportsToTheHeldDialog)
{
    strokes(4, 2);
    TapePreview& preview = TapePreview::getTapePreview();
    ASSERT_FALSE(preview.isWatched());
    CopySpecialDialog* dialog = openCopySpecial();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(preview.isWatched());
    // The first step finds all four missing; the rest of the task runs in
    // the loop's idle passes.
    preview.idle();
    EXPECT_EQ(text(dialog->getPreviewLabel().getText()), "Preview: 0%");
    EXPECT_EQ(dialog->getPreviewLabel().getDisabledColor(), KColor(kColorBlack));
    std::vector<std::string> seen;
    for (int guard = 0; preview.getState() != TapePreview::kFinished && guard < 10000; ++guard) {
        app().runOnce();
        const std::string shown = text(dialog->getPreviewLabel().getText());
        if (seen.empty() || seen.back() != shown)
            seen.push_back(shown);
    }
    EXPECT_EQ(seen,
        (std::vector<std::string> {
            "Preview: 0%", "Preview: 25%", "Preview: 50%", "Preview: 75%", "Preview: 100%" }));
    EXPECT_EQ(preview.getState(), TapePreview::kFinished);
    for (int32_t i = 0; i < tape().getSize(); ++i)
        EXPECT_TRUE(tape().getTapeObjectAt(i).isDrawn()) << i;
    EXPECT_EQ(text(dialog->getPreviewLabel().getText()), "Preview: 100%");
    EXPECT_EQ(dialog->getPreviewLabel().getDisabledColor(), KColor(kColorMiddleGrey));

    click(dialog->getCancelButton());
    EXPECT_FALSE(preview.isWatched());
    tape().getTapeObjectAt(0).setDrawn(false);
    preview.requestUpdate();
    EXPECT_EQ(preview.getState(), TapePreview::kFinished);
    EXPECT_FALSE(tape().getTapeObjectAt(0).isDrawn());
}

// Paste Special shows the hint, OK only, and starts the placing; OK with
// the box ticked keeps the hint away for the rest of the run.
TEST_F(CopySpecialAndPasteHintTest, PasteSpecialShowsTheHintUntilItIsSwitchedOff)
{
    strokes(2, 2);
    clipboardHolds(7);
    struct Step {
        const char* what;
        bool hintShown, tick;
    };
    const Step steps[] = {
        { "first paste", true, false },
        { "shown again, switched off", true, true },
        { "no hint now", false, false },
        { "still none", false, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        pick(edit(), EditMenu::PasteSpecialID);
        EXPECT_EQ(window().getEditState(), TumbalWindow::PlacingClipboard);
        PSMessageDialog* hint = front<PSMessageDialog>();
        ASSERT_EQ(hint != nullptr, step.hintShown);
        if (hint) {
            EXPECT_EQ(text(hint->getTitle()), "Kelvaro");
            EXPECT_FALSE(hint->hasCancelButton());
            EXPECT_EQ(text(hint->getMessage().getText()), PSMessageDialog::kHintKey);
            EXPECT_EQ(text(hint->getNoLongerShowBox().getTitle()), "No Longer Show This Message");
            EXPECT_FALSE(hint->getIcon().isEnabled());
            if (step.tick)
                click(hint->getNoLongerShowBox());
            click(hint->getOKButton());
            EXPECT_EQ(front<PSMessageDialog>(), nullptr);
        }
        EXPECT_EQ(app().showPasteHint, !step.tick && step.hintShown);
        // The placing goes on after the hint has gone.
        EXPECT_EQ(window().getEditState(), TumbalWindow::PlacingClipboard);
        window().endClipboardPlacement(false);
    }
}

// The frame Paste Special places shows the clipboard as the paste will: a
// text without a background lets the page show round its letters, a text
// with one covers it.
TEST_F(CopySpecialAndPasteHintTest, PasteSpecialShowsThePageThroughATransparentText)
{
    tape().setPageWidth(400);
    tape().setPageHeight(300);
    window().setUpPage();
    app().setShowPasteHint(false);
    // A green page, so that black shows as black.
    StrokePtr paint(new Stroke());
    paint->setPenSize(320);
    paint->setColor(KColor(0, 65535, 0));
    paint->addPoint(0, 150);
    paint->addPoint(400, 150);
    tape().insertTapeObject(*paint);
    tape().goToEnd();
    pump();
    struct Case {
        const char* name;
        bool transparent;
        uint32_t around;
    };
    const Case cases[] = {
        { "transparent", true, 0x00FF00 },
        { "yellow background", false, 0xFFFF00 },
    };
    auto windowPixel = [](int32_t X, int32_t Y) {
        uint16_t r = 0, g = 0, b = 0;
        window().getPixel(int16_t(X), int16_t(Y)).getRGB(r, g, b);
        return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tape& board = TumbalClipboard::getTumbalClipboard().getTape();
        board.removeAll();
        TumbalTextPtr words(new TumbalText());
        words->setTextBlock(new KTextBlock(KString("Once")));
        words->setTransparentBackground(c.transparent);
        words->setBackgroundColor(KColor(65535, 65535, 0));
        words->setBounds(KGraphicRectangle(40, 40, 200, 80));
        board.append(*words);
        pick(edit(), EditMenu::PasteSpecialID);
        ASSERT_EQ(window().getEditState(), TumbalWindow::PlacingClipboard);
        pump();
        const KGraphicRectangle frame = window().getSpriteSystem().getEditLayer().getEditRectangle();
        const KGraphicRectangle& shown = window().getSpriteSystem().getSpriteSystem().getRectangle();
        // Inside the frame, clear of its grips and border.
        int around = 0, dark = 0, all = 0;
        for (int32_t y = frame.getY() + 8; y < frame.getY() + frame.getHeight() - 8; y += 2)
            for (int32_t x = frame.getX() + 8; x < frame.getX() + frame.getWidth() - 8; x += 2) {
                const uint32_t p = windowPixel(shown.getX() + x, shown.getY() + y);
                ++all;
                around += p == c.around;
                dark += (p >> 16) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60;
            }
        ASSERT_GT(all, 0);
        EXPECT_GT(around, all / 2) << "the letters' surroundings";
        EXPECT_GT(dark, 0) << "the letters";
        window().endClipboardPlacement(false);
    }
}
