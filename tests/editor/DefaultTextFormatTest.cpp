/*
 * Checks that format values sent as events become the format of texts created afterwards, and that
 * menu and dialog classes can be found and created by name. The format test reads its results from
 * a newly constructed text, so it covers the whole path from event to text. The defaults live
 * outside the fixture, which therefore resets them after each test.
 */
#include "MenuFixture.h"

#include "app/tape/TumbalText.h"
#include "app/tape/TumbalTextDefaults.h"
#include "core/KVariable.h"
#include "graphics/KTextLine.h"
#include "kernel/KNativeOS.h"
#include "graphics/KTextStyleRun.h"
#include "widgets/KFormatEvent.h"

namespace {

using namespace menutest;

class DefaultTextFormatTest : public MenuFixture {
protected:
    // Runs even when an assertion has failed, so a leftover 36 point Courier New cannot reach a
    // later test that expects Arial 24.
    void TearDown() override
    {
        resetDefaultTextFormat();
        MenuFixture::TearDown();
    }
    // A new text must already hold one line with one style run, even before anything is typed. The
    // cast is unchecked, and the caller keeps T alive while it uses the result.
    static const KTextStyleRun& firstRun(const TumbalText& T)
    {
        const auto& line = static_cast<const KTextLine&>(T.getTextBlock().getLines().getAt(0));
        return line.getStyleRun(0);
    }
    static std::array<int, 3> rgb(const KColor& C) { return screenColor(C); }
};

}

// The Format menu's picks reach the application, which keeps them as the
// format of the next new text.
TEST_F(DefaultTextFormatTest, FormatValuesBecomeTheFormatOfNewTexts)
{
    {
        // Each value checked here differs from the one sent below, so a format that never arrived
        // cannot pass.
        TumbalTextPtr plain(new TumbalText());
        EXPECT_EQ(text(firstRun(*plain).getFont().getName()), "Arial");
        EXPECT_DOUBLE_EQ(firstRun(*plain).getFont().getSize(kPlatformWindows), 24.0);
        EXPECT_EQ(rgb(firstRun(*plain).getColor()), (std::array<int, 3> { 0, 0, 0 }));
        EXPECT_EQ(rgb(plain->getBackgroundColor()), (std::array<int, 3> { 255, 255, 255 }));
        EXPECT_EQ(plain->getTextBlock().getAlignment(), 0);
    }
    KVariablePtr size(new KVariable(int32_t(36)));
    KVariablePtr face(new KVariable(KString("Courier New")));
    KVariablePtr style(new KVariable(int32_t(1)));
    KVariablePtr alignment(new KVariable(int32_t(2)));
    KFormatEvent::sendFormatValue(KString("FontSize"), *size);
    KFormatEvent::sendFormatValue(KString("FontFace"), *face);
    KFormatEvent::sendFormatValue(KString("FontStyle"), *style);
    KFormatEvent::sendFormatValue(KString("Alignment"), *alignment);
    // Colour components run to 65535 here but are compared as 0 to 255, so full red reads back as
    // 255, 0, 0.
    KFormatEvent::sendFormatColor(KString("FontColor"), KColor(65535, 0, 0), false);
    KFormatEvent::sendFormatColor(KString("BackgroundColor"), KColor(0, 0, 65535), false);
    // The events are pumped through before the next text is built, since a text takes its format
    // at construction.
    pump();

    TumbalTextPtr formatted(new TumbalText());
    const KTextStyleRun& run = firstRun(*formatted);
    EXPECT_EQ(text(run.getFont().getName()), "Courier New");
    EXPECT_DOUBLE_EQ(run.getFont().getSize(kPlatformWindows), 36.0);
    EXPECT_TRUE(run.getFont().getStyle().isSet(1));
    EXPECT_EQ(rgb(run.getColor()), (std::array<int, 3> { 255, 0, 0 }));
    EXPECT_EQ(rgb(formatted->getBackgroundColor()), (std::array<int, 3> { 0, 0, 255 }));
    EXPECT_EQ(formatted->getTextBlock().getAlignment(), 2);

    // Another code, or another event, changes nothing.
    KFormatEventPtr cut(new KFormatEvent());
    // The event carries a valid FontSize of 8, so only its code can keep the size at 36.
    cut->setFormatCode(KFormatEvent::Cut);
    cut->setParameter(KString("FontSize"), *KVariablePtr(new KVariable(int32_t(8))));
    cut->dispatch();
    EXPECT_DOUBLE_EQ(defaultTextFont.getSize(kPlatformWindows), 36.0);

    resetDefaultTextFormat();
    TumbalTextPtr again(new TumbalText());
    EXPECT_DOUBLE_EQ(firstRun(*again).getFont().getSize(kPlatformWindows), 24.0);
}

TEST_F(DefaultTextFormatTest, TheShellsMenuAndDialogClassesAreRegisteredUnderTheirParents)
{
    const struct {
        const char* name;
        const char* parent;
    } rows[] = {
        { "FileMenu", "KMenu" },
        { "EditMenu", "KMenu" },
        { "ItemsMenu", "KMenu" },
        { "AnimMenu", "KMenu" },
        { "StartupDialog", "KDialog" },
        { "NewProjectDialog", "KDialog" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        KClass* record = KClass::findClass(row.name);
        // Stops the test here, because the next checks dereference the record.
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getVersion(), 1);
        EXPECT_EQ(record->getSuperClass(), KClass::findClass(row.parent));
    }
    // Made by name, each is its own class.
    KThingPtr file(KClass::findClass("FileMenu")->createObject());
    // The cast checks the C++ type and getClass the registered record; the two could disagree.
    EXPECT_NE(dynamic_cast<FileMenu*>(file.getObjectPointer()), nullptr);
    EXPECT_EQ(file->getClass(), KClass::findClass("FileMenu"));
    KThingPtr edit(KClass::findClass("EditMenu")->createObject());
    auto* madeEdit = dynamic_cast<EditMenu*>(edit.getObjectPointer());
    ASSERT_NE(madeEdit, nullptr);
    EXPECT_EQ(text(madeEdit->getToolboxMenu().getTitle()), "Toolbox");
    // Registering again changes nothing.
    KClass* before = KClass::findClass("AnimMenu");
    // The same pointer must come back, so records fetched earlier still match by address.
    TumbalApplication::registerApplicationClasses();
    EXPECT_EQ(KClass::findClass("AnimMenu"), before);
}
