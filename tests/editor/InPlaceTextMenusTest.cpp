#include "MenuFixture.h"

#include "app/tape/TumbalText.h"
#include "app/tape/TumbalTextDefaults.h"
#include "core/KVariable.h"
#include "kernel/KNativeOS.h"
#include "platform/Clipboard.h"
#include "platform/WindowTesting.h"
#include "widgets/KBackgroundColorMenu.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontSizeMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KTextAlignmentMenu.h"
#include "widgets/KTextFormatMenu.h"

#include <functional>
#include <string>

using namespace menutest;

namespace {

// A text of the story edited in place, with the menu bar of the program.
class InPlaceTextMenusTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        window().setWindowMode(TumbalWindow::StoryEditing);
        savedFont = defaultTextFont;
        savedColor = defaultTextColor;
        savedAlignment = defaultTextAlignment;
        TumbalTextPtr words(new TumbalText());
        words->setTextBlock(new KTextBlock(KString("Once upon a time")));
        words->setBounds(KGraphicRectangle(40, 40, 300, 100));
        tape().insertTapeObject(*words);
        element = words.getObjectPointer();
    }
    void TearDown() override
    {
        window().closeEditors();
        tape().clear();
        defaultTextFont = savedFont;
        defaultTextColor = savedColor;
        defaultTextAlignment = savedAlignment;
        MenuFixture::TearDown();
    }
    static KEditFieldControl& field() { return window().getEditField(); }
    static void send(const char* Name, KVariable* Value)
    {
        KVariablePtr hold(Value);
        KFormatEvent::sendFormatValue(KString(Name), *Value);
        pump();
    }

    KTextFormatMenu& format() { return *app().formatMenu; }

    TumbalText* element = nullptr;
    KFont savedFont;
    KColor savedColor;
    int32_t savedAlignment = 0;
};

}

// Only a text edited in place enables the Format menu; a value chosen
// there formats the field's selection (and the default of new texts), and
// each sub-menu opens with the selection's value checked.
TEST_F(InPlaceTextMenusTest, TheFormatMenuFormatsTheFieldsSelection)
{
    EXPECT_FALSE(format().isEnabled());
    window().startEditText(*element);
    pump();
    ASSERT_TRUE(window().hasEditField());
    EXPECT_TRUE(format().isEnabled());

    field().setSelection(0, 4);
    send("FontStyle", new KVariable(int32_t(KFontStyleMenu::Bold | KFontStyleMenu::Italic)));
    send("FontFace", new KVariable(KString("Liberation Serif")));
    send("FontSize", new KVariable(int32_t(37)));
    send("Alignment", new KVariable(int32_t(2)));
    KFormatEvent::sendFormatColor(KString("FontColor"), KColor(0xFFFF, 0, 0), false);
    pump();
    EXPECT_EQ(field().getFontStyle().getFlags(), uint32_t(KFontStyleMenu::Bold | KFontStyleMenu::Italic));
    EXPECT_EQ(text(field().getFontName()), "Liberation Serif");
    EXPECT_DOUBLE_EQ(field().getFontSize(), 37.0);
    EXPECT_EQ(field().getAlignment(), 2);
    EXPECT_EQ(screenColor(field().getTextColor()), screenColor(KColor(0xFFFF, 0, 0)));
    EXPECT_EQ(defaultTextAlignment, 2);
    // The rest of the text keeps its format.
    field().setSelection(6, 8);
    EXPECT_EQ(field().getFontStyle().getFlags(), 0u);
    EXPECT_NE(text(field().getFontName()), "Liberation Serif");

    // Opened over the formatted word, each sub-menu checks its value.
    field().setSelection(0, 4);
    KTextFormatMenu& bar = format();
    const struct {
        const char* what;
        KMenu* menu;
        std::function<bool()> checked;
    } menus[] = {
        { "face", &bar.getFaceMenu(), [&] { return text(bar.getFaceMenu().getSelectedFace()) == "Liberation Serif"; } },
        { "size", &bar.getSizeMenu(), [&] { return bar.getSizeMenu().getSize() == 37; } },
        { "style", &bar.getStyleMenu(),
            [&] { return bar.getStyleMenu().getStyle().getFlags() == (KFontStyleMenu::Bold | KFontStyleMenu::Italic); } },
        { "alignment", &bar.getAlignmentMenu(), [&] { return bar.getAlignmentMenu().getAlignment() == 2; } },
        { "colour", &bar.getFontColorMenu(),
            [&] { return screenColor(bar.getFontColorMenu().getColor()) == screenColor(KColor(0xFFFF, 0, 0)); } },
    };
    for (const auto& m : menus) {
        SCOPED_TRACE(m.what);
        open(*m.menu);
        EXPECT_TRUE(m.checked());
    }

    // The invisible background cell takes the field's and the text's
    // background away; a colour gives them one again.
    for (bool invisible : { true, false }) {
        SCOPED_TRACE(invisible ? "invisible" : "yellow");
        KFormatEvent::sendFormatColor(KString("BackgroundColor"), KColor(0xFFFF, 0xFFFF, 0), invisible);
        pump();
        EXPECT_EQ(field().getBackgroundColor().getTransparency(), invisible ? 1.0 : 0.0);
        EXPECT_EQ(element->isTransparentBackground(), invisible);
        EXPECT_EQ(screenColor(element->getBackgroundColor()), screenColor(KColor(0xFFFF, 0xFFFF, 0)));
    }

    window().endEditText();
    EXPECT_FALSE(format().isEnabled());
}

// With the field open the Edit menu's clipboard items work on its
// selection; the story stays as it was.
TEST_F(InPlaceTextMenusTest, TheEditMenusClipboardItemsWorkOnTheField)
{
    window().startEditText(*element);
    pump();
    ASSERT_TRUE(window().hasEditField());
    const int32_t size = tape().getSize();
    const struct {
        const char* what;
        long from, to;
        int32_t item;
        const char* left;
    } cases[] = {
        { "copy", 0, 4, EditMenu::CopyID, "Once upon a time" },
        { "paste over a word", 5, 9, EditMenu::PasteID, "Once Once a time" },
        { "cut", 9, 11, EditMenu::CutID, "Once Once time" },
        { "clear", 0, 5, EditMenu::ClearID, "Once time" },
        { "paste the cut", 4, 4, EditMenu::PasteID, "Once a time" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        field().setSelection(c.from, c.to);
        pick(edit(), c.item);
        EXPECT_EQ(text(field().getText()), c.left);
        EXPECT_EQ(window().getEditState(), TumbalWindow::EditingText);
        EXPECT_EQ(tape().getSize(), size);
    }
}

// Another program's clipboard pasted into the field, however large, odd or
// empty, stays within the field's limit and goes into the element whole.
TEST_F(InPlaceTextMenusTest, AForeignPasteGoesIntoTheFieldAndTheElement)
{
    const std::string big(200000, 'w');
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> formats;
        size_t length;
    } cases[] = {
        { "large", { { "text/plain", big } }, 32767 },
        // "Title\rx\r": the table ends in a paragraph of its own.
        { "rich text only", { { "text/html", "<h1>Title</h1><table><tr><td>x</td></tr></table>" } }, 8 },
        { "odd", { { "text/plain", std::string("\x01\t\xEF\xBF\xBF\xF0\x9F\x98\x80", 9) } }, 4 },
        // Nothing to paste: the old text stays.
        { "empty", { { "text/html", "" } }, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TumbalTextPtr words(new TumbalText());
        words->setTextBlock(new KTextBlock(KString("x")));
        words->setBounds(KGraphicRectangle(40, 40, 300, 100));
        tape().insertTapeObject(*words);
        window().startEditText(*words);
        ASSERT_TRUE(window().hasEditField());
        platform::synthetic::setForeignClipboard(c.formats);
        // All of the old text is selected: the paste replaces it.
        pick(edit(), EditMenu::PasteID);
        EXPECT_EQ(field().getText().getLength(), static_cast<int32_t>(c.length)) << text(field().getText());
        window().endEditText();
        EXPECT_EQ(words->getTextBlock().getText(KString("\r")).getLength(), static_cast<int32_t>(c.length));
        tape().clear();
    }
}
