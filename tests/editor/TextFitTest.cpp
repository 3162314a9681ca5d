// Every dialog and box the editor opens, in each interface language, with
// each control's text measured in the control's own font against the room
// the control and its window give it: a text that would show cut is listed.
#include "LaterAction.h"
#include "MenuFixture.h"
#include "TestSpeech.h"

#include "app/dialogs/AdvancedPrefsDialog.h"
#include "app/document/OldVersionQuestions.h"
#include "app/editor/ToolPalette.h"
#include "controls/KControl.h"
#include "controls/KControlsLayer.h"
#include "controls/KPushButtonControl.h"
#include "controls/KWindowControlSupport.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "kernel/KNativeDisplay.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "platform/NativeControls.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechExceptionsDialog.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "support/DialogAnswerer.h"
#include "support/MessageBoxAnswerer.h"
#include "ui/KDialog.h"
#include "ui/KDialogControls.h"
#include "ui/KPaletteWindow.h"
#include "widgets/KEditStringDialog.h"
#include "widgets/KPopUpListDialog.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

namespace {

using namespace menutest;
namespace fs = std::filesystem;

// What one language's walk measured and what it found cut.
int32_t rightOf(const KGraphicRectangle& R) { return int32_t(R.getX()) + R.getWidth(); }
// The edge is the first row past the rectangle: a frame at 0 with height 20 ends at 20, where a
// neighbour may begin without lying over it.
int32_t bottomOf(const KGraphicRectangle& R) { return int32_t(R.getY()) + R.getHeight(); }

// Gathered over a whole walk and judged once at its end, so one run lists all it found instead of
// stopping at the first.
struct Findings {
    // Counts control texts and dialog titles, fitting or not; a walk that opened nothing shows up
    // as zero.
    int32_t measured = 0;
    // One line for each finding: a text wider than its room, a title wider than its dialog, or a
    // control lying over another.
    std::vector<std::string> cut;
};

// Runs once per language name. speak sets the language, walk brings up the windows one after
// another, and opening measures and closes whatever its step has brought up. The measuring goes
// from window to control to child, and the results collect in found, which the test reads at the
// end.
class TextFitTest : public MenuFixture, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        folder = fs::temp_directory_path() / ("kelvaro-text-fit-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(folder);
        fs::create_directories(folder);
        speech.enter(folder / "data");
        app().createLocalizer();
        if (!KClass::isRegistered("KSoundHiliteEditorDialog"))
            KSpeechExtrasLibrary::registerClasses();
        // The libraries the fixture leaves out, whose dialogs the walk opens.
        if (!KMultiMediaLibrary::hasMultiMediaLibrary()) {
            KMultiMediaLibrary::createMultiMediaLibrary();
            // TearDown destroys just the libraries that this set-up made; one that was there
            // before stays.
            madeMultiMedia = true;
        }
        if (!KSpeechExtrasLibrary::hasSpeechExtrasLibrary()) {
            KSpeechExtrasLibrary::createSpeechExtrasLibrary();
            madeSpeechExtras = true;
        }
        // Voices named as installed ones are, whose longest name the lists
        // must hold whole; after the libraries, which made afresh leave the
        // speech support without voices.
        elementtest::TestSpeech::open({ { "English (Great Britain)", "English (Great Britain)" },
                                          { "English (Received Pronunciation)", "English (Great Britain)" },
                                          { "English (America)", "English (America)" } },
            KSpeechSupport::SpeechAPI5);
    }
    // Dialogs go before the libraries whose classes they belong to, and the libraries in the
    // reverse order of their making. The base fixture comes down before the speech and its data
    // folder.
    void TearDown() override
    {
        closeDialogs();
        app().closeStartupDialog();
        if (tape().getState() != Tape::kStopped)
            tape().stop();
        if (madeSpeechExtras)
            KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
        if (madeMultiMedia)
            KMultiMediaLibrary::destroyMultiMediaLibrary();
        MenuFixture::TearDown();
        elementtest::TestSpeech::close();
        speech.leave();
        fs::remove_all(folder);
    }

    // Switches the language everywhere the walk reads texts from. To be called before a dialog
    // opens.
    void speak(const char* Language)
    {
        // The application and the tools library each have a localizer of their own; setting one
        // alone would leave the other's texts in the former language.
        app().getLocalizer().setLanguage(KString(Language));
        KToolsLibrary::getToolsLibrary().getLocalizer().setLanguage(KString(Language));
        KMultiMediaLibrary::getMultiMediaLibrary().registerSoundFileKinds(KString(Language));
        KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(KString(Language));
        // The menus took their texts when they were built, so the old bar and the format menu are
        // dropped before the bar is built again.
        KMenuManager::getMenuManager().removeMenuBar();
        app().formatMenu.releaseObject();
        app().buildMenuBar();
        pump();
    }

    // One control and its children: each text the control's own native
    // window shows must fit the control's width and lie inside the window.
    void measure(const KWindow& W, const KControl& C, const std::string& Where)
    {
        // Leaves out the children of a hidden control as well.
        if (!C.isVisible())
            return;
        // Zero means the control has no text to measure; its children are still visited.
        const int32_t needed = C.getFittingWidth();
        if (needed > 0) {
            ++found.measured;
            const KGraphicRectangle frame = C.getWindowFrame();
            // The smaller of the control's width and the stretch from its left edge to the
            // window's right edge. A control 120 wide at 200 in a window 300 wide has room for
            // 100, so a text needing 110 is listed although the control itself could hold it.
            const int32_t room
                = std::min<int32_t>(C.getWidth(), W.getFrameRectangle().getWidth() - frame.getX());
            if (needed > room) {
                std::ostringstream line;
                line << Where << ", " << (C.getClass() ? C.getClass()->getName() : "control") << " \""
                     << platform::nativeControlShownText(support.getNativeWindow(C)) << "\" needs " << needed
                     << ", has " << room;
                found.cut.push_back(line.str());
            }
        }
        const KBag& children = C.getChildren();
        for (int32_t i = 0; i < children.getSize(); ++i)
            if (const auto* child = dynamic_cast<const KControl*>(&children.getAt(i)))
                measure(W, *child, Where);
        // Compares siblings with one another and not with their parent, inside which they lie by
        // design.
        overlaps(children, Where);
    }
    // A control grown over its neighbour hides the neighbour's text or its
    // own.
    void overlaps(const KBag& Siblings, const std::string& Where)
    {
        for (int32_t i = 0; i < Siblings.getSize(); ++i) {
            const auto* one = dynamic_cast<const KControl*>(&Siblings.getAt(i));
            // The first of the pair must carry text; the other may be any visible control, with or
            // without one.
            if (!one || !one->isVisible() || one->getFittingWidth() == 0)
                continue;
            // Starts at 0 and not past i, because the two roles differ. Two overlapping controls
            // that both carry text are therefore listed twice, once from each side.
            for (int32_t j = 0; j < Siblings.getSize(); ++j) {
                const auto* other = dynamic_cast<const KControl*>(&Siblings.getAt(j));
                if (!other || other == one || !other->isVisible())
                    continue;
                const KGraphicRectangle a = one->getFrame(), b = other->getFrame();
                // They overlap when each begins before the other ends, in both directions. Strict
                // comparisons let frames merely touch: 10 to 50 and 50 to 90 share nothing.
                if (a.getX() < rightOf(b) && b.getX() < rightOf(a) && a.getY() < bottomOf(b) && b.getY() < bottomOf(a))
                    found.cut.push_back(Where + ", \"" + platform::nativeControlShownText(support.getNativeWindow(*one))
                        + "\" lies over a " + (other->getClass() ? other->getClass()->getName() : "control"));
            }
        }
    }
    void measure(const KWindow& W)
    {
        const std::string where = text(W.getTitle());
        // Titles are checked on dialogs alone; a palette goes straight on to its controls.
        if (dynamic_cast<const KDialog*>(&W)) {
            ++found.measured;
            // Capped at the screen's width, since no window can be expected to be wider: on a
            // screen of 1024 a title needing 1100 asks for 1024.
            const int32_t needed = std::min<int32_t>(
                platform::windowTitleFittingWidth(W.getNativeWindow()), knsGetScreenWidth());
            if (needed > W.getFrameRectangle().getWidth())
                found.cut.push_back(where + ": title needs " + std::to_string(needed) + ", has "
                    + std::to_string(W.getFrameRectangle().getWidth()));
        }
        KLayerPtr layer;
        // A window without a controls layer is done here, with its title already checked.
        if (!W.getControlsLayer(layer))
            return;
        auto* controls = dynamic_cast<KControlsLayer*>(layer.getObjectPointer());
        if (!controls)
            return;
        const KBag& top = controls->getControls();
        for (int32_t i = 0; i < top.getSize(); ++i)
            if (const auto* control = dynamic_cast<const KControl*>(&top.getAt(i)))
                measure(W, *control, where);
        overlaps(top, where);
    }

    // Each open dialog measured, then closed, front first.
    void measureAndClose()
    {
        // The front dialog is asked for anew after each close, so boxes stacked on one another go
        // from the top down until none is left.
        while (KDialog* open = front<KDialog>()) {
            measure(*open);
            open->close();
            pump();
        }
    }
    // The same loop without the measuring, for dialogs already measured and for the teardown.
    static void closeDialogs()
    {
        while (KDialog* open = front<KDialog>()) {
            open->close();
            pump();
        }
    }
    // Step runs what opens a dialog; one run modally is measured from
    // inside its run, one left open after the step returns.
    void opening(const std::function<void()>& Step)
    {
        KThingPtr later;
        // A modal dialog keeps Step from returning, so the measuring has to come from a timer that
        // fires inside its run. Closing the dialog there is also what lets Step return.
        KTimerPtr timer = runLater(later, 40, [this] { measureAndClose(); });
        Step();
        pump();
        // Stopped before the second pass, which handles a dialog left open and does nothing when
        // the timer has already closed it.
        timer->stop();
        measureAndClose();
    }
    void pickAndMeasure(KMenu& M, int32_t ID)
    {
        opening([&] { pick(M, ID); });
    }

    // The order matters: the project comes first and then a stroke, so that the later menu items
    // find a project and a story to work on.
    void walk()
    {
        pickAndMeasure(file(), FileMenu::NewProjectID);
        // The New Project dialog was closed without being filled in, so the project is normally
        // still to be made.
        if (!TumbalActions::getTumbalActions().hasProject())
            makeProject(folder.string());
        addStroke();
        pump();
        pickAndMeasure(file(), FileMenu::PublishID);
        pickAndMeasure(file(), FileMenu::RecordSoundID);
        pickAndMeasure(file(), FileMenu::PrintBookID);
        pickAndMeasure(anim(), AnimMenu::AnimationSetupID);
        // Relies on the item ids from TextID to PauseID following one another without a gap.
        for (int32_t id = ItemsMenu::TextID; id <= ItemsMenu::PauseID; ++id) {
            pickAndMeasure(toolbox(), id);
            // A text is made in place; its settings are the Modify dialog.
            if (id == ItemsMenu::TextID)
                pickAndMeasure(edit(), EditMenu::ModifyID);
        }
        pickAndMeasure(edit(), EditMenu::BookmarkID);
        pickAndMeasure(edit(), EditMenu::CopySpecialID);
        pickAndMeasure(edit(), EditMenu::SetVoiceSpecialID);
        pickAndMeasure(edit(), EditMenu::PreferencesID);
        opening([] {
            AdvancedPrefsDialogPtr speed(new AdvancedPrefsDialog());
            // The variables are handed over before loadVariables is called, the speed as a 16-bit
            // number and the other two as booleans.
            speed->setVariable(KString("SpeechSpeed"), *KVariablePtr(new KVariable(int16_t(-1))));
            speed->setVariable(KString("CustomSpeechSpeed"), *KVariablePtr(new KVariable(false)));
            speed->setVariable(KString("AllowDuplicatedActors"), *KVariablePtr(new KVariable(false)));
            speed->loadVariables();
        });
        // The exception list stays open while its Add box runs.
        pick(file(), FileMenu::SpeechExceptionsID);
        pump();
        // Picked without opening(), which would have closed the list before its Add button could
        // be pressed.
        if (auto* list = front<KSpeechExceptionsDialog>()) {
            measure(*list);
            // The pass that closes the Add box goes on to the list beneath it, as it runs until no
            // dialog is left.
            opening([list] { KDialog::getDialogControls()->pressButton(list->getAddButton()); });
        }
        closeDialogs();
        opening([] {
            // Made by its registered class name, which is why SetUp sees to the registration
            // first.
            auto* editor = dynamic_cast<KSoundHiliteEditorDialog*>(
                KClass::findClass("KSoundHiliteEditorDialog")->createObject());
            // Holds the editor for the length of the step, beyond its closing.
            KDialogPtr hold(*editor);
            // Mode and medium are both set before the editor opens; the medium travels as an
            // object inside a variable.
            editor->setMode(KSoundHiliteEditorDialog::EmbeddedMode);
            KSoundHiliteMediaPtr medium(new KSoundHiliteMedia());
            KVariablePtr given(new KVariable());
            given->setObject(*medium);
            editor->setVariable(KString("SoundHighlite"), *given);
            editor->open(OpenAndShow);
        });
        // The editor's boxes for a file to load and a name to save under.
        opening([] {
            KStringBagPtr names(new KStringBag());
            names->append("Recorded Sound 1");
            KPopUpListDialogPtr list(*new KPopUpListDialog());
            list->setStrings(*names);
            KString name("Recorded Sound 1");
            list->selectString(name);
        });
        opening([] {
            KEditStringDialogPtr ask(*new KEditStringDialog());
            KString name("Recorded Sound 2");
            ask->editString(name);
        });
        // An alert as the old-document reader asks it.
        opening([] { OldVersionQuestions::current().askFromMacintosh(); });
        opening([this] { app().showAboutBox(); });
        opening([this] { app().showStartupDialog(); });
        app().closeStartupDialog();
        pump();
        // The palettes, measured where they stand.
        const KBag& windows = KWindowManager::getWindowManager().getWindowList();
        // Palettes are no dialogs to the loops above, so they are still standing here. They are
        // measured without being closed.
        for (int32_t i = 0; i < windows.getSize(); ++i)
            if (auto* palette = dynamic_cast<KPaletteWindow*>(&windows.getAt(i));
                palette && palette->isOpen())
                measure(*palette);
    }

    fs::path folder;
    elementtest::TestSpeech speech;
    // Finds the native window behind a control, from which the text actually shown is read for the
    // listing.
    KWindowControlSupport support;
    Findings found;
    bool madeMultiMedia = false;
    bool madeSpeechExtras = false;
};

TEST_P(TextFitTest, EveryTextOfEveryDialogShowsWhole)
{
    // Both answerers live until the test ends, so message boxes and file dialogs met during the
    // walk do not wait for a user.
    MessageBoxAnswerer boxes;
    DialogAnswerer dialogs;
    ToolPalette::createToolPalette();
    ToolPalette::getToolPalette().open(OpenAndShow);
    // Before the walk, so that the dialogs are made with the texts of this language.
    speak(GetParam());
    walk();
    std::cout << ::testing::UnitTest::GetInstance()->current_test_info()->name() << ": " << found.measured << " texts measured, " << found.cut.size() << " cut\n";
    std::ostringstream listed;
    for (const std::string& line : found.cut)
        listed << "  " << line << "\n";
    EXPECT_TRUE(found.cut.empty()) << listed.str();
    // An empty list of cuts proves something only if texts were measured at all.
    EXPECT_GT(found.measured, 0);
}

// The name is split after the escape because a hex escape takes in every hex digit that follows:
// joined up, the a of "ais" would become part of the number.
INSTANTIATE_TEST_SUITE_P(Languages, TextFitTest,
    ::testing::Values("Fran\xE7"
                      "ais",
        "Italiano", "Deutsch", "English_KV"),
    [](const ::testing::TestParamInfo<const char*>& info) {
        // Test names may hold only ASCII letters, digits and underscores, so the name with the
        // byte E7 needs a plain one. Its first three letters are enough to recognise it.
        const std::string language = info.param;
        return language == "English_KV"      ? std::string("English")
            : language.substr(0, 3) == "Fra" ? std::string("French")
                                             : language;
    });

}
