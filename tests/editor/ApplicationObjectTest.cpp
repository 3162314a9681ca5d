// The application object: its singleton, its class registrations, the
// legacy reader's registry, its localiser and its fatal-error rescue.
#include "StartUpFixture.h"

#include "app/actors/Actor.h"
#include "app/editor/KStartupEvent.h"
#include "app/legacy/ZClass.h"
#include "app/legacy/ZPath.h"
#include "core/KFileSystem.h"
#include "kernel/KNativeOS.h"

using namespace startuptest;

namespace {

// A null text is replaced by "" because std::string cannot be built from a null pointer. The
// explicit length keeps bytes that follow an embedded zero, which a plain C string conversion
// would drop.
std::string textOf(const KString& S) { return std::string(S.getText() ? S.getText() : "", S.getLength()); }

class ApplicationObjectTest : public StartUpFixture { };

TEST_F(ApplicationObjectTest, ASecondApplicationReplacesTheFirst)
{
    // Created directly instead of through start(), so the checks below see the application before
    // any start-up work.
    TumbalApplication::createTumbalApplication();
    TumbalApplication* first = &TumbalApplication::getTumbalApplication();
    KLocalizerPtr none;
    // Without a start-up there is no localiser yet: the call answers false and leaves the pointer
    // passed in empty.
    EXPECT_FALSE(first->getLocalizerPtr(none));
    EXPECT_FALSE(none.hasObject());
    EXPECT_FALSE(first->hasProject());
    TumbalApplication::createTumbalApplication();
    TumbalApplication* second = &TumbalApplication::getTumbalApplication();
    // The base class and the derived class must hand out the same object. The old pointer is not
    // used again once the second application has been created.
    EXPECT_EQ(KApplication::getApplication(), second);
    EXPECT_TRUE(KClass::isRegistered("TumbalWindow"));
    TumbalApplication::releaseTumbalApplication();
    EXPECT_FALSE(TumbalApplication::existsTumbalApplication());
    KApplication::releaseApplication();
    EXPECT_FALSE(KApplication::hasApplication());
}

TEST_F(ApplicationObjectTest, TheApplicationClassesAreRegisteredUnderTheirParents)
{
    start();
    struct Row {
        const char* name;
        const char* parent;
    };
    // Each parent is the direct one, since getSuperClass goes up a single step.
    const Row rows[] = {
        { "TumbalApplication", "KApplication" },
        { "TumbalWindow", "KWindow" },
        { "Tape", "KBag" },
        { "TumbalMovie", "TapeGraphicObject" },
        { "Stroke", "TapeGraphicObject" },
        { "TumbalClipboard", "KThing" },
        { "EditSprite", "KSprite" },
        { "TumbalProject", "KThing" },
        { "ToolPalette", "KPaletteWindow" },
        { "ActorSequence", "KThing" },
        { "Actor", "KSprite" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // ASSERT leaves the test at once, so the record is not dereferenced below for a name that
        // is missing; the rows after it then go unchecked.
        ASSERT_TRUE(KClass::isRegistered(row.name));
        const KClass* record = KClass::findClass(row.name);
        ASSERT_NE(record->getSuperClass(), nullptr);
        EXPECT_STREQ(record->getSuperClass()->getName(), row.parent);
        EXPECT_EQ(record->getVersion(), 1);
    }
}

TEST_F(ApplicationObjectTest, TheLegacyRegistryAndTheOldFileKindsAreFilledAtStartUp)
{
    start();
    // An exact count: adding or removing a legacy class means changing it here and after the
    // second start below.
    EXPECT_EQ(ZClass::getClassCount(), 22);
    struct Row {
        const char* name;
        int32_t version;
    };
    for (const Row& row : { Row { "ZArray", 2 }, Row { "ZStyleInfo", 2 }, Row { "ZBag", 1 }, Row { "WaitMouseClick", 3 },
             Row { "TumbalText", 2 }, Row { "QTMovie", 1 }, Row { "Image", 1 } }) {
        SCOPED_TRACE(row.name);
        ZClass* record = ZClass::findClass(row.name);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getVersion(), row.version);
    }
    // 84 x 97 x 112 x 101
    EXPECT_EQ(ZClass::findClass("Tape")->getClassID(), 0x057E67C0);
    // The record is also found by number: 84 x 97 = 8148, x 112 = 912576, x 101 = 92170176, which
    // is 0x057E67C0. A product ignores order, so names made of the same letters would share a
    // number.
    EXPECT_TRUE(ZClass::isRegistered(0x057E67C0));
    EXPECT_EQ(ZPath::getFileTypeTextCount(), 25);
    // The file kinds are addressed by position, so their order matters. Each call reads another
    // row, and between them they cover all the columns used here.
    EXPECT_EQ(ZPath::getWindowsExtension(0), "BMP");
    EXPECT_EQ(ZPath::getCreator(1), "sSnd");
    EXPECT_EQ(ZPath::getType(2), "MooV");
    EXPECT_EQ(ZPath::getDescription(3), "Text File");
    EXPECT_EQ(ZPath::getMacExtension(4), "APPL");
    EXPECT_EQ(ZPath::getWindowsExtension(5), "");
    // A second start fills them afresh, without collisions.
    end();
    // Were the tables appended to instead of refilled, the counts below would be 44 and 50.
    start();
    EXPECT_EQ(ZClass::getClassCount(), 22);
    EXPECT_EQ(ZPath::getFileTypeTextCount(), 25);
}

TEST_F(ApplicationObjectTest, TheLocaliserShowsTheBrandsOwnEnglishAndKeepsTheKernelsTexts)
{
    start();
    KLocalizer& L = app().getLocalizer();
    ASSERT_EQ(L.getLanguageCount(), 4);
    // The first literal is split because a hex escape takes every hex digit after it: unsplit, the
    // "a" of "ais" would become part of \xE7.
    const char* languages[] = { "Fran\xE7"
                                "ais",
        "Italiano", "Deutsch", "English_KV" };
    // The place in the array is the expected index, so "English_KV" must come last, at 3.
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(L.getLanguageIndex(KString(languages[i])), i);
    EXPECT_EQ(textOf(L.getLanguage()), "English_KV");
    // The English text is itself the key. It keeps the one brand name while the translation shows
    // the other; a text without a brand, such as "Save", comes back unchanged.
    EXPECT_EQ(textOf(L.translate("Tessuma Document")), "Kelvaro Document");
    EXPECT_EQ(textOf(L.translate("This file is not a Tessuma Colors File!")), "This file is not a Kelvaro Colors File!");
    EXPECT_EQ(textOf(L.translate("Save")), "Save");
    L.setLanguage(KString(languages[0]));
    // The trailing space is part of the key and is kept in the translation.
    EXPECT_EQ(textOf(L.translate("Save ")), "Enregistrer ");
    EXPECT_EQ(textOf(L.translate("This document's resolution (")), "La r\xE9solution de ce document (");
    EXPECT_EQ(textOf(L.translate("Cancel")), "Annuler");
    L.setLanguage(KString("Deutsch"));
    EXPECT_EQ(textOf(L.translate("Ulvo Macro")), "Ulvo Makro");
    // Keys nobody entered are collected for the translators.
    const int32_t before = L.getEntries().getCount();
    // The result is dropped; what counts is that a lookup can add a row to the table.
    L.translate("A key nobody entered");
    EXPECT_EQ(L.getEntries().getCount(), before + 1);
    // The splash text names the version.
    EXPECT_EQ(textOf(app().getVersionString()), "3.3.4");
}

TEST_F(ApplicationObjectTest, AStartUpEventIsDefinedButNeverRegisteredAndTheApplicationIgnoresIt)
{
    start();
    EXPECT_FALSE(KClass::isRegistered("KStartupEvent"));
    KStartupEventPtr event(new KStartupEvent());
    EXPECT_EQ(event->getType(), 1);
    event->setValue(7);
    EXPECT_EQ(event->getValue(), 7);
    // Not a format event: answered without acting, and without asking for
    // the class record it does not have.
    EXPECT_EQ(event->dispatch(), 1);
}

// The rescue runs in the fatal stop, which ends the process: the child
// writes into a folder named after its parent.
fs::path rescueFolder(pid_t Parent)
{
    // Built from a process number so that parent and child arrive at the same folder without
    // passing it on, and runs side by side do not share one.
    return fs::temp_directory_path() / ("kelvaro-rescue-" + std::to_string(Parent));
}

TEST_F(ApplicationObjectTest, AFatalErrorOffersToSaveTheStoryBesideItsDocument)
{
    const fs::path folder = rescueFolder(::getpid());
    // Files left by an earlier run with the same process number could otherwise satisfy the check
    // at the end.
    fs::remove_all(folder);
    // The block runs in a child process, so its changes in memory are lost to the parent; only the
    // exit code and the files written can be checked. The empty pattern accepts any error output.
    EXPECT_EXIT(
        {
            const fs::path document = rescueFolder(::getppid()) / "Story" / "Story.TPD";
            writeProject(document);
            start("\"" + document.string() + "\"");
            pumpUntilQuiet();
            answerer.setAnswer(platform::MessageBoxButton::Yes);
            knsFatalError("void f()", "Broken");
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_TRUE(fs::exists(folder / "Story" / "SAVE.TPD"));
    fs::remove_all(folder);
}

// With an empty story there is nothing to ask about, unless an actor is
// being edited: its rescue file is offered in the current folder.
TEST_F(ApplicationObjectTest, AFatalErrorWithAnEmptyStoryOffersOnlyAnEditedActor)
{
    const fs::path folder = rescueFolder(::getpid());
    fs::remove_all(folder);
    // The order matters, as the folder is not emptied between passes: with true first, its
    // ACTORSAVE.ACT would still be there when the other pass expects none.
    for (bool actor : { false, true }) {
        SCOPED_TRACE(actor ? "editing an actor" : "story editing");
        EXPECT_EXIT(
            {
                const fs::path here = rescueFolder(::getppid());
                fs::create_directories(here);
                start();
                KPath path;
                path.setFromNativeString(KString((here.string() + "/").c_str()));
                KFileSystem::getFileSystem().setCurrentDirectory(KDirectory(path));
                if (actor) {
                    window().setWindowMode(TumbalWindow::ActorEditing);
                    window().setActor(*new Actor());
                }
                answerer.setAnswer(platform::MessageBoxButton::Yes);
                knsFatalError("void f()", "Broken");
            },
            ::testing::ExitedWithCode(1), "");
        // Expected absent in both passes although the answer is Yes, because the story is empty
        // each time.
        EXPECT_FALSE(fs::exists(folder / "SAVE.TPD"));
        EXPECT_EQ(fs::exists(folder / "ACTORSAVE.ACT"), actor);
    }
    fs::remove_all(folder);
}

}
