/*
 * Works the animation set-up dialog and the key list dialog as a user would: a menu pick opens
 * them, synthetic mouse and key messages operate their controls, and the tests then read the tape,
 * the project or the next dialog. The helpers pump messages after each input, so its effects can
 * be checked as soon as they return. Tests fetch the dialog with front after opening it and fetch
 * it again after each OK, since closing ends its use. The frames the dialogs remember are shared
 * by the whole process, so SetUp forgets them.
 */
#include "MenuFixture.h"

#include "app/dialogs/KeyListHelpDialog.h"
#include "app/dialogs/SetupDialog.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KNativeOS.h"
#include "platform/Input.h"
#include "platform/Resources.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"
#include "ui/KMenuNativeWin32.h"
#include "ui/KWindowManager.h"

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using namespace menutest;
namespace fs = std::filesystem;
namespace s = platform::synthetic;

class AnimationSetupDialogsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The remembered frames are static and outlast a test; a dialog moved in one test would
        // otherwise open elsewhere in the next.
        SetupDialog::rememberedFrame().forget();
        KeyListHelpDialog::rememberedFrame().forget();
        folder = fs::temp_directory_path() / ("kelvaro-setup-" + std::to_string(::getpid()));
        // The name holds only the process ID, so tests of one run share the path and each has to
        // start by emptying it.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        // An assertion that fails midway can leave a dialog open; it has to close while the window
        // and the application still exist.
        closeAll();
        MenuFixture::TearDown();
        fs::remove_all(folder);
    }
    static void closeAll()
    {
        // Closes from the front backwards until no dialog is found; pumping after each close lets
        // it take effect before the next search.
        while (KDialog* open = front<KDialog>()) {
            open->close();
            pump();
        }
    }
    static void click(KInteractiveElement& E)
    {
        // The cast to a reference throws std::bad_cast if the element is not a control, so a wrong
        // argument cannot pass unnoticed.
        platform::WindowHandle h = getControlHWNDWin32(dynamic_cast<KControl&>(E));
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
        // Released at the point where it was pressed, so it counts as a click; the button state is
        // 0 because the button is up by then.
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
        pump();
    }
    static void key(KControl& C, uint32_t VirtualKey)
    {
        platform::WindowHandle h = getControlHWNDWin32(C);
        s::sendKey(h, true, VirtualKey);
        s::sendKey(h, false, VirtualKey);
        pump();
    }
    // The set-up dialog as the Animate menu opens it.
    static SetupDialog* openSetup()
    {
        pick(anim(), AnimMenu::AnimationSetupID);
        // Null if the pick opened nothing, so callers assert on it before use. The pointer is not
        // owned.
        return front<SetupDialog>();
    }
    // Returns nothing because the ASSERT macros need a void function; callers fetch the dialog
    // themselves and check it.
    static void pickKeyList()
    {
        KMenu* help = getHelpMenuWin32(bar());
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(platform::openMenuForTest(help->getNativeMenu()));
        int32_t native = -1;
        // The menu counts its items from 1, while the pick below needs the native position, which
        // this call fills in.
        ASSERT_TRUE(help->getItemAt(1).isShownNatively(&native));
        EXPECT_TRUE(platform::pickMenuItemForTest(help->getNativeMenu(), native));
        pump();
    }

    fs::path folder;
};

}

// The slider runs from slow at the left to fast at the right; the interval
// is 51 less its value, whatever the tape held.
TEST_F(AnimationSetupDialogsTest, TheSliderShowsAndSetsTheTapesInterval)
{
    // The default of 20 shows as 51 - 20 = 31. End moves the slider to 50 and stores 51 - 50 = 1;
    // Home moves it to 1 and stores 50.
    struct Case {
        const char* what;
        int32_t stored;
        long shown;
        uint32_t key; // 0: the slider left alone
        int32_t after;
    };
    const Case cases[] = {
        { "the default, to the right end", Tape::kDefaultInterval, 31, platform::VK_END, 1 },
        { "the default, to the left end", Tape::kDefaultInterval, 31, platform::VK_HOME, 50 },
        { "the default left alone", Tape::kDefaultInterval, 31, 0, 20 },
        { "the fastest", 1, 50, 0, 1 },
        { "the slowest", 50, 1, 0, 50 },
        // Stored beyond the range: shown at the nearer end.
        { "no interval", 0, 50, 0, 1 },
        { "a long interval", 400, 1, 0, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Values out of range are stored on purpose: 0 would show as 51 and is held at 50, 400
        // would fall below 1 and is held at 1. OK then writes 1 and 50, so even an untouched
        // slider changes such a tape.
        tape().setTimerInterval(c.stored);
        SetupDialog* dialog = openSetup();
        ASSERT_NE(dialog, nullptr);
        KGraphicSliderControl& slider = dialog->getSpeedSlider();
        EXPECT_EQ(slider.getMinimum(), 1);
        EXPECT_EQ(slider.getMaximum(), 50);
        EXPECT_EQ(slider.getPageSize(), 5);
        EXPECT_EQ(slider.getValue(), c.shown);
        if (c.key)
            key(slider.getSlider(), c.key);
        click(dialog->getOKButton());
        // OK has closed the dialog, so the next row opens one of its own with the newly stored
        // interval.
        EXPECT_EQ(front<SetupDialog>(), nullptr);
        EXPECT_EQ(tape().getTimerInterval(), c.after);
    }
}

// Each box shows its flag when opened and sets or clears it on OK; the
// other flags stay. OK marks the story changed even when nothing was.
TEST_F(AnimationSetupDialogsTest, TheBoxesShowAndSetTheTapesFlags)
{
    using Boxes = std::vector<KCheckBoxControl& (SetupDialog::*)() const>;
    // The clicked boxes are kept as member functions, because the controls can only be asked for
    // once a row has opened its dialog.
    struct Case {
        const char* what;
        std::vector<uint32_t> before;
        Boxes clicked;
        std::vector<uint32_t> after;
    };
    const Case cases[] = {
        { "none set, none clicked", {}, {}, {} },
        { "looping ticked", {}, { &SetupDialog::getLoopingBox }, { Tape::kLooping } },
        { "all three ticked", {},
            { &SetupDialog::getLoopingBox, &SetupDialog::getHideMenuBarBox, &SetupDialog::getHideToolsBox },
            { Tape::kLooping, Tape::kHideMenuBar, Tape::kHideTools } },
        { "hiding cleared", { Tape::kHideMenuBar, Tape::kHideTools },
            { &SetupDialog::getHideMenuBarBox, &SetupDialog::getHideToolsBox }, {} },
        { "looping kept, tools cleared", { Tape::kLooping, Tape::kHideTools },
            { &SetupDialog::getHideToolsBox }, { Tape::kLooping } },
    };
    const uint32_t bound[] = { Tape::kLooping, Tape::kHideMenuBar, Tape::kHideTools };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the row before has set, so that only the flags listed in before are on.
        for (uint32_t flag : bound)
            tape().clearFlag(flag);
        for (uint32_t flag : c.before)
            tape().setFlag(flag);
        // One flag starts clear and the other set: OK has to raise the first and must not lose the
        // second.
        tape().clearFlag(Tape::kModified);
        tape().setFlag(Tape::kWritten);
        SetupDialog* dialog = openSetup();
        ASSERT_NE(dialog, nullptr);
        // Compared before any click, so this checks what the dialog took from the tape.
        EXPECT_EQ(dialog->getLoopingBox().isSelected(), tape().hasFlag(Tape::kLooping));
        EXPECT_EQ(dialog->getHideMenuBarBox().isSelected(), tape().hasFlag(Tape::kHideMenuBar));
        EXPECT_EQ(dialog->getHideToolsBox().isSelected(), tape().hasFlag(Tape::kHideTools));
        // A click toggles, so the same box is ticked in one row and cleared in another, depending
        // on the flags before.
        for (auto box : c.clicked)
            click((dialog->*box)());
        click(dialog->getOKButton());
        // Checks all three flags, not just the listed ones: a flag missing from after has to be
        // clear.
        for (uint32_t flag : bound)
            EXPECT_EQ(tape().hasFlag(flag), std::find(c.after.begin(), c.after.end(), flag) != c.after.end())
                << flag;
        EXPECT_TRUE(tape().hasFlag(Tape::kModified));
        EXPECT_TRUE(tape().hasFlag(Tape::kWritten));
    }
}

// Changes a box and the slider before cancelling, so there is something of each kind to throw
// away.
TEST_F(AnimationSetupDialogsTest, CancelLeavesTheTapeAsItWas)
{
    tape().clearFlag(Tape::kModified);
    tape().clearFlag(Tape::kLooping);
    tape().setTimerInterval(Tape::kDefaultInterval);
    SetupDialog* dialog = openSetup();
    ASSERT_NE(dialog, nullptr);
    click(dialog->getLoopingBox());
    key(dialog->getSpeedSlider().getSlider(), platform::VK_END);
    // Shows that the click reached the box; without it the checks after Cancel could pass because
    // nothing had been changed.
    EXPECT_TRUE(dialog->getLoopingBox().isSelected());
    click(dialog->getCancelButton());
    EXPECT_EQ(front<SetupDialog>(), nullptr);
    EXPECT_FALSE(tape().hasFlag(Tape::kLooping));
    EXPECT_EQ(tape().getTimerInterval(), Tape::kDefaultInterval);
    EXPECT_FALSE(tape().hasFlag(Tape::kModified));
}

// The dialog holds no tape: OK writes the one the window shows then. While
// an actor is edited it opens nothing, and an OK then leaves the actor's
// tape alone.
TEST_F(AnimationSetupDialogsTest, OKWritesTheTapeTheWindowShowsAndNoActorsTape)
{
    // Kept as a reference because tape() is to give another tape once the window is handed the
    // second one.
    Tape& first = tape();
    first.clearFlag(Tape::kLooping);
    SetupDialog* dialog = openSetup();
    ASSERT_NE(dialog, nullptr);
    TapePtr second(new Tape());
    second->clearFlag(Tape::kLooping);
    // Swapped while the dialog is open: the click and the OK that follow must reach the second
    // tape and leave the first alone.
    window().setTape(*second);
    click(dialog->getLoopingBox());
    click(dialog->getOKButton());
    EXPECT_TRUE(second->hasFlag(Tape::kLooping));
    EXPECT_FALSE(first.hasFlag(Tape::kLooping));

    window().setWindowMode(TumbalWindow::ActorEditing);
    SetupDialogPtr direct(*new SetupDialog());
    // Called directly, without the menu, so that the dialog's own refusal is tested and not a
    // disabled menu item.
    direct->openForTape();
    pump();
    EXPECT_FALSE(direct->isOpen());
    EXPECT_EQ(front<KDialog>(), nullptr);

    window().setWindowMode(TumbalWindow::StoryEditing);
    dialog = openSetup();
    ASSERT_NE(dialog, nullptr);
    click(dialog->getHideToolsBox());
    // The click has changed only the box so far, so this is the tape's own value, the one that
    // must still stand after OK.
    const bool hidden = second->hasFlag(Tape::kHideTools);
    // The first OK above marked this tape modified; cleared, the flag shows whether the second OK
    // touches it.
    second->clearFlag(Tape::kModified);
    // The mode changes only after the dialog has opened, since it would not open in actor editing.
    window().setWindowMode(TumbalWindow::ActorEditing);
    click(dialog->getOKButton());
    EXPECT_EQ(second->hasFlag(Tape::kHideTools), hidden);
    EXPECT_FALSE(second->hasFlag(Tape::kModified));
    window().setWindowMode(TumbalWindow::StoryEditing);
}

// Looping and the speed set here are saved with the project, and the
// opened story plays round again in the editor.
TEST_F(AnimationSetupDialogsTest, TheSettingsAreSavedAndALoopingStoryPlaysRound)
{
    makeProject(folder.string());
    addStroke();
    addStroke();
    SetupDialog* dialog = openSetup();
    ASSERT_NE(dialog, nullptr);
    // A click toggles, so a box that is already ticked must be left alone.
    if (!dialog->getLoopingBox().isSelected())
        click(dialog->getLoopingBox());
    key(dialog->getSpeedSlider().getSlider(), platform::VK_END);
    click(dialog->getOKButton());
    EXPECT_TRUE(TumbalWindow::getProjectTape().hasFlag(Tape::kLooping));
    TumbalActions& actions = TumbalActions::getTumbalActions();
    ASSERT_TRUE(actions.saveProject());
    // A copy of the reference, taken now because the next makeProject replaces the project it is
    // read from.
    KFileReferencePtr file(new KFileReference(actions.getProject().getFileReference()));
    fs::create_directories(folder / "other");
    // Another project comes in between, so the settings checked later have to come from the file
    // and not from the tape still in memory.
    makeProject((folder / "other").string());
    ASSERT_TRUE(actions.openProject(*file));
    window().showProject();
    // The two strokes drawn above; the assertion makes sure there is a tape to play before it is
    // started.
    ASSERT_EQ(tape().getSize(), 2);
    EXPECT_TRUE(tape().hasFlag(Tape::kLooping));
    EXPECT_EQ(tape().getTimerInterval(), 1);

    tape().start(0);
    ASSERT_TRUE(tape().isPlaying());
    // The timer's period is the interval as stored: 1 after the slider went to its right end.
    EXPECT_EQ(tape().getTimer().getPeriod(), 1);
    // Ticks by hand: past the last element the tape starts over.
    bool wrapped = false;
    int32_t last = tape().getPlayIndex();
    // Calling onTimer directly avoids waiting for real time. An index lower than the last one
    // means the tape went round; a tape that stops instead ends the loop, and 1000 ticks are the
    // limit.
    for (int i = 0; i < 1000 && !wrapped && tape().isPlaying(); ++i) {
        tape().onTimer();
        wrapped = tape().getPlayIndex() < last;
        last = tape().getPlayIndex();
    }
    EXPECT_TRUE(wrapped);
    // Going round must not stop the tape; it plays on until endPlay.
    EXPECT_TRUE(tape().isPlaying());
    actions.endPlay();
}

// The key list shows the picture of the interface's language, the names
// compared as the preferences hold them, in the Windows character set.
TEST_F(AnimationSetupDialogsTest, TheKeyListShowsThePictureOfTheLanguage)
{
    // Made before the first dialog opens, so the check at the end covers them all.
    ErrorRecorder errors;
    struct Case {
        KString language;
        int16_t picture;
    };
    const Case cases[] = {
        { KString("English_KV"), KeyListHelpDialog::kEnglishPicture },
        { KString("Deutsch"), KeyListHelpDialog::kGermanPicture },
        { KString("Fran\xE7"
                  "ais",
              kPlatformWindows),
            KeyListHelpDialog::kFrenchPicture },
        { KString("Italiano"), KeyListHelpDialog::kItalianPicture },
        { KString("English"), KeyListHelpDialog::kEnglishPicture },
        // Not exactly a known name.
        { KString("deutsch"), KeyListHelpDialog::kEnglishPicture },
        { KString("Francais"), KeyListHelpDialog::kEnglishPicture },
        { KString("Fran\xC3\xA7"
                  "ais",
              kPlatformWindows),
            KeyListHelpDialog::kEnglishPicture },
        { KString(""), KeyListHelpDialog::kEnglishPicture },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.language));
        // Set before the dialog opens, since each row checks the picture of a newly opened one.
        app().setApplicationLanguage(c.language);
        pickKeyList();
        KeyListHelpDialog* dialog = front<KeyListHelpDialog>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getPictureNumber(), c.picture);
        // Asserted, because the image is fetched right after it.
        ASSERT_TRUE(dialog->hasKeyListImage());
        KStaticImageControl& image = dialog->getKeyListImage();
        // The width and height are those the picture test below expects of all four key lists, so
        // the picture fits its frame unscaled.
        EXPECT_EQ(image.getFrame(), KGraphicRectangle(16, 16, 400, 500));
        EXPECT_FALSE(image.getFlags().isSet(KInteractiveElement::ShowsRolloverFlag));
        EXPECT_FALSE(image.getFlags().isSet(KInteractiveElement::RedrawOnStateFlag));
        EXPECT_TRUE(dialog->hasOKButton());
        EXPECT_FALSE(dialog->hasCancelButton());
        click(dialog->getOKButton());
        EXPECT_EQ(front<KeyListHelpDialog>(), nullptr);
    }
    // The last row left an empty name; the rest of the test runs with a known language again.
    app().setApplicationLanguage(KString("English_KV"));

    // Moved and closed by OK: the next one opens there.
    pickKeyList();
    KeyListHelpDialog* dialog = front<KeyListHelpDialog>();
    ASSERT_NE(dialog, nullptr);
    KGraphicRectangle moved = dialog->getFrameRectangle();
    // The sum is an int and has to be narrowed back to the coordinate's type. Only x changes, so
    // the comparison below also shows that y and the size are kept.
    moved.setX(static_cast<int16_t>(moved.getX() + 24));
    dialog->setFrameRectangle(moved);
    click(dialog->getOKButton());
    pickKeyList();
    dialog = front<KeyListHelpDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getFrameRectangle(), moved);
    EXPECT_TRUE(errors.empty());
}

// The sliders' end pictures with their masks and the four key lists are
// built in, each picture of its own.
TEST_F(AnimationSetupDialogsTest, TheDialogsPicturesAreBuiltInEachOfItsOwn)
{
    struct Case {
        int16_t number;
        int16_t width, height;
    };
    const Case cases[] = {
        { 10100, 48, 48 },
        { 10101, 48, 48 },
        { 10102, 48, 48 },
        { 10103, 48, 48 },
        { 10200, 16, 16 },
        { 10201, 16, 16 },
        { 10202, 16, 16 },
        { 10203, 16, 16 },
        { KeyListHelpDialog::kGermanPicture, 400, 500 },
        { KeyListHelpDialog::kFrenchPicture, 400, 500 },
        { KeyListHelpDialog::kItalianPicture, 400, 500 },
        { KeyListHelpDialog::kEnglishPicture, 400, 500 },
    };
    // Holds the bytes of the pictures met so far, for comparing each new one with all before it.
    std::vector<std::vector<unsigned char>> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        KImagePtr image(new KImage());
        image->createFromResource(c.number);
        EXPECT_EQ(image->getSize(), KGraphicSize(c.width, c.height));
        // Counts the entries with this number: 0 means the picture is not built in, 2 that its
        // number is taken twice.
        int found = 0;
        for (const platform::PictureResource& entry : platform::builtInPictures())
            if (entry.number == c.number) {
                std::vector<unsigned char> bytes(entry.bytes, entry.bytes + entry.size);
                // Compared before it is added, or the picture would match itself. The same bytes
                // under two numbers fail here.
                EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0);
                seen.push_back(bytes);
                ++found;
            }
        EXPECT_EQ(found, 1);
    }

    // The speed slider takes its ends with their masks: a pale look when
    // disabled.
    SetupDialog* dialog = openSetup();
    ASSERT_NE(dialog, nullptr);
    // Both ends are checked, since each has a picture and mask of its own and could lack its
    // disabled look alone.
    EXPECT_TRUE(dialog->getSpeedSlider().getLeftEnd().hasDisabledImage());
    EXPECT_TRUE(dialog->getSpeedSlider().getRightEnd().hasDisabledImage());
}
