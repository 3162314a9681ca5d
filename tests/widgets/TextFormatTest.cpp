/*
 * Works the image pop-up button, the Text Format dialog and the Format menu with synthetic mouse
 * presses and scripted pop-up answers. A pick made through a dialog button changes that button's
 * menu and the dialog's sample, and stays inside the dialog; OK then writes the values into the
 * variables the opener set, or, when the Format menu opened the dialog, leads to one event for the
 * application. The checks read the menus' marks, the variables, the recorded events and the pixels
 * of the preview. A pop-up answer has to be in place before the press that opens the pop-up.
 */
#include "TextMenusFixture.h"

#include "kernel/KMouseEvent.h"
#include "platform/GraphicDevice.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "widgets/KCustomFontSizeDialog.h"
#include "widgets/KFontSizeMenu.h"
#include "widgets/KImagePopUpMenuControl.h"
#include "widgets/KTextFormatDialog.h"
#include "widgets/KTextFormatMenu.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace formattest;

namespace {

// Adds scripted pop-up answers and pixel reading to the shared fixture. The answers capture this
// to count into popups, so they must not be called once the fixture is gone.
class TextFormatTest : public TextMenusFixture {
protected:
    // A pop-up answered with the item of that ID of the shown menu; every
    // pop-up shown is counted.
    void answerWithID(KMenu& menu, int32_t ID)
    {
        // The native ID is looked up now and not when the pop-up opens, so the menu must already
        // hold the item. An ID of 0 skips the lookup and answers 0, which stands for a pop-up
        // closed without a choice.
        const uint32_t native = ID ? uint32_t(menu.getItemWithID(ID).getNativeID()) : 0;
        answerPopups([this, native](platform::MenuHandle) {
            ++popups;
            return native;
        });
    }
    void answerWithPosition(KMenu& menu, int32_t position)
    {
        const uint32_t native = uint32_t(menu.getItemAt(position).getNativeID());
        answerPopups([this, native](platform::MenuHandle) {
            ++popups;
            return native;
        });
    }

    // Null both when no dialog is in front and when the front one is of another class, so callers
    // check it before use.
    static KTextFormatDialog* frontFormatDialog() { return dynamic_cast<KTextFormatDialog*>(frontDialog()); }

    // The window's pixel as 0x00RRGGBB.
    static uint32_t pixel(KWindow& W, int32_t x, int32_t y)
    {
        // getPixel() gives blue in the high byte and red in the low one. The two swap places and
        // green stays: pure red read as 0x0000FF comes back as 0xFF0000.
        const uint32_t bgr = platform::DeviceContext::createForWindow(W.getNativeWindow())->getPixel(x, y);
        return ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    }
    // How many pixels of the preview's inner field are of that colour.
    static int32_t countInPreview(KWindow& W, uint32_t rgb)
    {
        // The field covers x 18 to 291 and y 48 to 181, that is 274 by 134 pixels. Each comparison
        // adds 1 or 0, and only an exact colour match counts, so blended edge pixels are left out.
        int32_t n = 0;
        for (int32_t y = 48; y < 182; ++y)
            for (int32_t x = 18; x < 292; ++x)
                n += pixel(W, x, y) == rgb;
        return n;
    }

    static KString installedFace()
    {
        // Taking the name from a face menu makes sure that the dialog's own face menu has an item
        // to mark for it. The title is returned by value, so it outlives the temporary menu.
        KFontFaceMenuPtr faces(new KFontFaceMenu());
        return faces->getItemAt(faces->getNumberOfItems()).getTitle();
    }

    // Starts at 0 because googletest makes a new fixture for each test; tests that loop over cases
    // set it back themselves.
    int32_t popups = 0;
};

// --- the image pop-up menu button ----------------------------------------------

TEST_F(TextFormatTest, TheMenuButtonOpensBelowItselfAndActsOncePerPick)
{
    KImagePopUpMenuControlPtr button(new KImagePopUpMenuControl());
    EXPECT_FALSE(button->isFocusable());
    // The button reacts to the start of a press and not to its end, so the menu opens while the
    // mouse button is still down.
    EXPECT_TRUE(button->getActionKinds().has(KInteractiveElement::PressStarted));
    EXPECT_FALSE(button->getActionKinds().has(KInteractiveElement::PressEnded));
    KFontStyleMenuPtr menu(new KFontStyleMenu());
    button->setMenu(*menu);
    button->setFrame(KGraphicRectangle(10, 10, 65, 24));
    window->addControl(*button);
    pump();

    struct Case {
        int32_t pickedID; // 0: dismissed
        Log log;
    };
    // A pick acts through the menu (its format event, then the menu event),
    // then the button tells its owner once.
    const Case cases[] = {
        { KFontStyleMenu::BoldID, { "app:8", "app:menu", "app:action:4" } },
        { 0, {} },
        { KFontStyleMenu::ItalicID, { "app:8", "app:menu", "app:action:4" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pickedID);
        // The count and, further down, the log and the events are reset by hand for each case;
        // sent(), which would clear the last two, is not used here.
        popups = 0;
        answerWithID(*menu, c.pickedID);
        press(*button);
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(app->log, c.log);
        app->log.clear();
        app->events.clear();
        const KGraphicRectangle& frame = window->getFrameRectangle();
        // The pop-up's corner lies at the button's left edge, 10, and four pixels under its bottom
        // edge: 10 + 24 + 4 = 38. Both are added to the window's place on the screen.
        EXPECT_EQ(platform::getLastPopupPoint(), (platform::NativePoint { frame.getX() + 10, frame.getY() + 38 }));
        // The button must not stay drawn as pressed, whether the pop-up ended with a pick or was
        // dismissed.
        EXPECT_FALSE(button->getFlags().isSet(KInteractiveElement::PressedFlag));
    }
    // The cases share one menu: Bold and Italic were each toggled on once, and the dismissed
    // pop-up between them changed nothing.
    EXPECT_EQ(menu->getStyle().getFlags(), uint32_t(KFontStyleMenu::Bold | KFontStyleMenu::Italic));
}

TEST_F(TextFormatTest, AMenuButtonWithoutAMenuIgnoresPresses)
{
    KImagePopUpMenuControlPtr button(new KImagePopUpMenuControl());
    button->setFrame(KGraphicRectangle(20, 20, 65, 24));
    window->addControl(*button);
    pump();
    // The answer is there to count: a pop-up opened by mistake would show as popups being 1.
    answerPopups([this](platform::MenuHandle) {
        ++popups;
        return 0u;
    });
    press(*button);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(app->log, (Log {}));
    EXPECT_FALSE(button->getFlags().isSet(KInteractiveElement::PressedFlag));

    // Outside a window it has nothing to drop from, menu or not.
    KImagePopUpMenuControlPtr loose(new KImagePopUpMenuControl());
    KFontStyleMenuPtr menu(new KFontStyleMenu());
    loose->setMenu(*menu);
    KMouseEventPtr down(new KMouseEvent());
    // Called directly because press() sends its clicks to the control's native window, and this
    // control has not been put into a window.
    EXPECT_EQ(loose->mouseDown(*down), 0);
    EXPECT_EQ(popups, 0);

    KMenuPtr got;
    EXPECT_TRUE(loose->getMenu(got));
    EXPECT_EQ(got.getObjectPointer(), menu.getObjectPointer());
    loose->resetMenu();
    // The holder still refers to the old menu at this point, so the check after this one shows
    // that a failed getMenu() also empties it.
    EXPECT_FALSE(loose->getMenu(got));
    EXPECT_FALSE(got.hasObject());
}

// --- the Text Format dialog ------------------------------------------------------

TEST_F(TextFormatTest, TheDialogOpenedWithoutVariablesShowsTheSystemFontPlainAndBlack)
{
    KTextFormatDialogPtr dialog(new KTextFormatDialog());
    dialog->open(OpenAndShow);
    pump();
    KString face;
    double size = 0;
    kksGetStandardFont(0, face, &size);
    EXPECT_EQ(text(dialog->getTitle()), "Text Format");
    EXPECT_EQ(dialog->getFrameRectangle().getSize(), KGraphicSize(310, 250));
    // The sample lists the face, the style words and the size, parted by commas. The system size
    // is a double and is cut to a whole number to match, so 12.0 has to show as "12".
    EXPECT_EQ(text(dialog->getSampleText()), text(face) + ", Plain, " + std::to_string(int(size)));
    EXPECT_EQ(dialog->getColor(), KColor(kColorBlack));

    struct Button {
        KImagePopUpMenuControl& control;
        int16_t left;
        int16_t picture;
        const char* menuClass;
    };
    // The buttons are 65 wide with gaps of 10, so their left edges are 75 apart: 10, 85, 160 and
    // 235. The last one ends at 300, which leaves a margin of 10 in the 310 wide dialog.
    const Button buttons[] = {
        { dialog->getFaceControl(), 10, 1984, "KFontFaceMenu" },
        { dialog->getSizeControl(), 85, 1985, "KFontSizeMenu" },
        { dialog->getStyleControl(), 160, 1986, "KFontStyleMenu" },
        { dialog->getColorControl(), 235, 1987, "KFontColorMenu" },
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.menuClass);
        EXPECT_EQ(b.control.getFrame(), KGraphicRectangle(b.left, 10, 65, 24));
        EXPECT_TRUE(b.control.getMenu().isEqualOrSubClass(b.menuClass));
        EXPECT_TRUE(b.control.hasParentWindow());
        // The picture is the built-in one, not a blank.
        EXPECT_TRUE(platform::hasPictureResource(b.picture));
        EXPECT_EQ(b.control.getNormalImage()->getSize(), KGraphicSize(65, 24));
    }
    auto& colors = static_cast<KColorMenu&>(dialog->getColorControl().getMenu());
    EXPECT_FALSE(colors.getOptions().isSet(KColorMenu::InvisibleCell));

    // A white field with black text inside the etched edge.
    EXPECT_EQ(pixel(*dialog, 290, 180), 0xFFFFFFu);
    // This is a low floor and not an exact count, since the number of fully black pixels depends
    // on the system face and its size.
    EXPECT_GT(countInPreview(*dialog, 0x000000u), 5);
    press(dialog->getCancelButton());
}

TEST_F(TextFormatTest, TheRoundTripMarksTheMenusAndWritesBackOnlyOnOK)
{
    const KString face = installedFace();
    struct Case {
        bool ok;
    };
    // Each case gets its own dialog and variables, so what OK wrote cannot be mistaken for what
    // Cancel left alone.
    for (const Case c : { Case { true }, Case { false } }) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        popups = 0;
        KTextFormatDialogPtr dialog(new KTextFormatDialog());
        KVariablePtr faceVar(new KVariable(face));
        KVariablePtr sizeVar(new KVariable(int32_t(24)));
        // 3 is Bold 1 plus Italic 2; Underline is left out so that it can be switched on below.
        KVariablePtr styleVar(new KVariable(int32_t(3)));
        KColorPtr red(new KColor(0xFFFF, 0, 0));
        KVariablePtr colorVar(new KVariable());
        // The variable holds this very object. Its address is compared at the end to tell a
        // replaced colour from an untouched one.
        colorVar->setObject(*red);
        // The variables go in before open(), because the sample, the marks and the preview are
        // expected to show them as soon as the dialog is up.
        dialog->setVariable(KString("FontFace"), *faceVar);
        dialog->setVariable(KString("FontSize"), *sizeVar);
        dialog->setVariable(KString("FontStyle"), *styleVar);
        dialog->setVariable(KString("FontColor"), *colorVar);
        dialog->open(OpenAndShow);
        pump();

        EXPECT_EQ(text(dialog->getSampleText()), text(face) + ", Bold, Italic, 24");
        auto& faces = static_cast<KFontFaceMenu&>(dialog->getFaceControl().getMenu());
        auto& sizes = static_cast<KFontSizeMenu&>(dialog->getSizeControl().getMenu());
        auto& styles = static_cast<KFontStyleMenu&>(dialog->getStyleControl().getMenu());
        auto& colors = static_cast<KFontColorMenu&>(dialog->getColorControl().getMenu());
        EXPECT_EQ(checkedTitles(faces), (std::vector<std::string> { text(face) }));
        EXPECT_EQ(checkedTitles(sizes), (std::vector<std::string> { "24" }));
        EXPECT_EQ(checkedTitles(styles), (std::vector<std::string> { "Bold", "Italic" }));
        EXPECT_EQ(colors.getColor(), KColor(0xFFFF, 0, 0));
        EXPECT_GT(countInPreview(*dialog, 0xFF0000u), 20);
        // No black pixel may be left: the text has to take the variable's colour instead of the
        // black used when none is set.
        EXPECT_EQ(countInPreview(*dialog, 0x000000u), 0);

        // Underline from the style button: the preview follows at once and
        // no format event reaches the text.
        const int32_t plainRed = countInPreview(*dialog, 0xFF0000u);
        answerWithID(styles, KFontStyleMenu::UnderlineID);
        press(dialog->getStyleControl());
        EXPECT_EQ(popups, 1);
        EXPECT_EQ(text(dialog->getSampleText()), text(face) + ", Bold, Italic, Underline, 24");
        EXPECT_GT(countInPreview(*dialog, 0xFF0000u), plainRed);
        // The same pick in a menu outside the dialog would have reached the application as a
        // FontStyle event.
        EXPECT_TRUE(sent().empty());

        // A size from the size button.
        answerWithID(sizes, KFontSizeMenu::kSizeIDBase + 2);
        press(dialog->getSizeControl());
        // The size behind that ID is read from the mark, so the test does not depend on which
        // sizes the menu lists. at(0) throws if the pick left nothing checked.
        const std::string picked = checkedTitles(sizes).at(0);
        EXPECT_EQ(std::to_string(dialog->getSize()), picked);
        EXPECT_TRUE(sent().empty());

        press(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        EXPECT_EQ(frontDialog(), nullptr);
        EXPECT_TRUE(sent().empty());
        if (c.ok) {
            EXPECT_EQ(text(faceVar->getString()), text(face));
            EXPECT_EQ(std::to_string(sizeVar->getLong()), picked);
            // Bold 1, Italic 2 and the Underline 4 picked above add up to 7.
            EXPECT_EQ(styleVar->getLong(), 7);
            auto* written = dynamic_cast<KColor*>(colorVar->getObject());
            ASSERT_NE(written, nullptr);
            // OK puts a new colour object into the variable, equal in value here, and leaves the
            // opener's object alone. After Cancel the variable must still hold the original
            // pointer.
            EXPECT_NE(written, red.getObjectPointer());
            EXPECT_EQ(*written, KColor(0xFFFF, 0, 0));
        } else {
            EXPECT_EQ(sizeVar->getLong(), 24);
            EXPECT_EQ(styleVar->getLong(), 3);
            EXPECT_EQ(colorVar->getObject(), red.getObjectPointer());
        }
    }
}

// The font file's own numbers, read from its tables: units per em, the
// cell's ascent, and the underline's top (negative below the baseline) and
// thickness.
struct FontFileMetrics {
    double unitsPerEm = 0, ascent = 0, underlineTop = 0, underlineThickness = 0;
};

// Walks the TrueType layout: the number of tables is at byte 4, and the directory starts at byte
// 12 with 16 bytes per table, the tag first and the table's offset 8 bytes in. A file that cannot
// be opened reads as empty and gives zeros throughout, which the caller has to check.
FontFileMetrics readFontFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Font files store the high byte first, so 08 00 reads as 2048. The uint8_t casts keep bytes
    // above 7F from turning negative, and a read past the end gives 0.
    auto u16 = [&](size_t at) { return at + 2 <= bytes.size() ? unsigned(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]) : 0u; };
    auto u32 = [&](size_t at) { return size_t(u16(at)) << 16 | u16(at + 2); };
    // Finds a table by its four-letter tag and returns where it starts; 0 means there is no such
    // table.
    auto table = [&](const char* tag) {
        for (size_t i = 0, n = u16(4); i < n; ++i)
            if (bytes.compare(12 + 16 * i, 4, tag) == 0)
                return u32(12 + 16 * i + 8);
        return size_t(0);
    };
    FontFileMetrics m;
    m.unitsPerEm = u16(table("head") + 18);
    m.ascent = u16(table("OS/2") + 74);
    // These two are signed 16-bit numbers. Without the cast a position of -130, stored as FF7E,
    // would read as 65406 and lose its direction.
    m.underlineTop = int16_t(u16(table("post") + 8));
    m.underlineThickness = int16_t(u16(table("post") + 10));
    return m;
}

TEST_F(TextFormatTest, ThePreviewUnderlinesAtTheFontsUnderlinePosition)
{
    const FontFileMetrics file = readFontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    // The scale below divides by this number, so a font file that could not be read stops the test
    // here.
    ASSERT_GT(file.unitsPerEm, 0);
    ASSERT_GT(file.underlineThickness, 0);
    for (int32_t size : { 24, 48, 72 }) {
        SCOPED_TRACE(size);
        KTextFormatDialogPtr dialog(new KTextFormatDialog());
        KVariablePtr faceVar(new KVariable(KString("DejaVu Sans")));
        KVariablePtr sizeVar(new KVariable(size));
        KVariablePtr styleVar(new KVariable(int32_t(KFontStyleMenu::Underline)));
        KColorPtr red(new KColor(0xFFFF, 0, 0));
        KVariablePtr colorVar(new KVariable());
        colorVar->setObject(*red);
        dialog->setVariable(KString("FontFace"), *faceVar);
        dialog->setVariable(KString("FontSize"), *sizeVar);
        dialog->setVariable(KString("FontStyle"), *styleVar);
        dialog->setVariable(KString("FontColor"), *colorVar);
        dialog->open(OpenAndShow);
        pump();
        // The underline is the rows red from one side of the field to the
        // other: the sample is wider than the field.
        std::vector<int32_t> rows;
        // A row counts as underline when at least 270 of its 274 pixels are pure red, which leaves
        // room for four that are not. Rows that merely cross letters have gaps and fall short.
        for (int32_t y = 48; y < 182; ++y) {
            int32_t n = 0;
            for (int32_t x = 18; x < 292; ++x)
                n += pixel(*dialog, x, y) == 0xFF0000u;
            if (n >= 270)
                rows.push_back(y);
        }
        // Points become whole pixels at 96 per inch: 24 points are 24 * 96 / 72 = 32 pixels. In a
        // font of 2048 units per em, one unit is then 1/64 of a pixel.
        const double scale = std::lround(size * 96 / 72.0) / file.unitsPerEm;
        // The text starts at the top of the field, row 48, so the baseline lies the scaled ascent
        // below it.
        const int32_t baseline = 48 + int32_t(std::lround(file.ascent * scale));
        // The sign is turned because the font counts upwards and rows count downwards: -130 units
        // at 1/64 give 2.03, so the line starts 2 rows below the baseline. The lower limits of 1
        // keep it off the baseline row and at least one row thick.
        const int32_t top = baseline + std::max(1, int32_t(std::lround(-file.underlineTop * scale)));
        const int32_t thickness = std::max(1, int32_t(std::lround(file.underlineThickness * scale)));
        std::vector<int32_t> expected;
        for (int32_t y = top; y < top + thickness; ++y)
            expected.push_back(y);
        EXPECT_EQ(rows, expected);
        press(dialog->getCancelButton());
    }
}

TEST_F(TextFormatTest, AVariableTheOpenerDidNotSetIsNeitherReadNorWritten)
{
    KTextFormatDialogPtr dialog(new KTextFormatDialog());
    KVariablePtr sizeVar(new KVariable(int32_t(18)));
    dialog->setVariable(KString("FontSize"), *sizeVar);
    dialog->open(OpenAndShow);
    pump();
    press(dialog->getOKButton());
    // OK writes the size back, and with nothing picked in between it must be the same 18.
    EXPECT_EQ(sizeVar->getLong(), 18);
    for (const char* name : { "FontFace", "FontStyle", "FontColor" })
        EXPECT_FALSE(dialog->hasVariable(KString(name))) << name;
}

TEST_F(TextFormatTest, WhileOpenTheDialogSwallowsFormatEventsButThoseNamingIt)
{
    KTextFormatDialogPtr dialog(new KTextFormatDialog());
    dialog->open(OpenAndShow);
    pump();
    KVariablePtr v(new KVariable(int32_t(30)));
    struct Case {
        const char* what;
        KThing* target;
        bool reachesApplication;
    };
    // Picks in the format menus send events without a target, so the first case is the kind the
    // dialog has to hold back. Naming some other window does not get an event past it either.
    const Case cases[] = {
        { "untargeted", nullptr, false },
        { "naming the dialog", dialog.getObjectPointer(), true },
        { "naming another window", window, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KFormatEventPtr E(new KFormatEvent());
        E->setFormatCode(KFormatEvent::SetFormatValues);
        E->setParameter(KString("FontSize"), *v);
        if (c.target)
            E->setTarget(*c.target);
        sendEvent(*E);
        // sent() empties the record, so each case is judged on its own event.
        EXPECT_EQ(sent().size(), c.reachesApplication ? 1u : 0u);
    }
    press(dialog->getCancelButton());
    // The same value passes again once the dialog is closed, so the holding back must end with it.
    KFormatEvent::sendFormatValue(KString("FontSize"), *v);
    EXPECT_EQ(sent().size(), 1u);
}

TEST_F(TextFormatTest, ACustomSizeShowsInThePreviewAtOnce)
{
    KTextFormatDialogPtr dialog(new KTextFormatDialog());
    dialog->open(OpenAndShow);
    pump();
    auto& sizes = static_cast<KFontSizeMenu&>(dialog->getSizeControl().getMenu());
    answerWithID(sizes, KFontSizeMenu::kOtherID);
    press(dialog->getSizeControl());
    // press() returns while the custom size dialog is still open, which lets the test fill it in
    // and press its button from here.
    auto* custom = dynamic_cast<KCustomFontSizeDialog*>(frontDialog());
    ASSERT_NE(custom, nullptr);
    custom->getSizeEditor().getEditControl().setText(KString("40"));
    press(custom->getOKButton());
    // The Text Format dialog has to be in front again, since its own Cancel button is pressed at
    // the end.
    ASSERT_EQ(frontDialog(), dialog.getObjectPointer());
    EXPECT_EQ(dialog->getSize(), 40);
    // Only the last four characters are compared, which keeps the system's face name out of the
    // check.
    EXPECT_EQ(text(dialog->getSampleText()).substr(text(dialog->getSampleText()).size() - 4), ", 40");
    // Both the custom dialog's event and the size menu's stayed here.
    EXPECT_TRUE(sent().empty());
    press(dialog->getCancelButton());
}

// --- the Format menu ---------------------------------------------------------------

// Each entry as "title" (item), ">title" (submenu) or "-" (separator), with
// the item's ID after a "#" when it has one of its own.
std::vector<std::string> describe(const KMenu& menu)
{
    std::vector<std::string> out;
    for (int32_t p = 1; p <= menu.getNumberOfItems(); ++p) {
        // Native entries count from 0 and the library's items from 1, hence p - 1. The kind and
        // text come from the native menu, so the result shows what is really displayed, while the
        // ID comes from the library's item.
        const platform::MenuEntry e = platform::getMenuEntry(menu.getNativeMenu(), p - 1);
        switch (e.kind) {
        case platform::MenuEntryKind::Separator:
            out.push_back("-");
            break;
        case platform::MenuEntryKind::Popup:
            out.push_back(">" + e.text);
            break;
        default:
            out.push_back(e.text + "#" + std::to_string(menu.getItemAt(p).getID()));
            break;
        }
    }
    return out;
}

TEST_F(TextFormatTest, TheFormatMenuHoldsWhatItsFlagsAsk)
{
    struct Case {
        int32_t flags;
        std::vector<std::string> entries;
        bool textInvisible, backgroundInvisible;
    };
    const std::vector<std::string> six
        = { ">Font", ">Size", ">Style", ">Alignment", ">Text Color", ">Background Color" };
    std::vector<std::string> all = { "Text Format...\tCtrl+T#10000", "-" };
    all.insert(all.end(), six.begin(), six.end());
    // Each flag from 1 to 64 adds its own part; 32 brings the Text Format item together with a
    // separator, even when nothing follows. 95 is 1 + 2 + 4 + 8 + 16 + 64, the six submenus
    // without that item. 128 and 256 add no entry by themselves, and with all nine bits, 511, both
    // colour menus have the invisible cell.
    const Case cases[] = {
        { 1, { ">Font" }, false, false },
        { 2, { ">Size" }, false, false },
        { 4, { ">Style" }, false, false },
        { 8, { ">Alignment" }, false, false },
        { 16, { ">Text Color" }, false, false },
        { 32, { "Text Format...\tCtrl+T#10000", "-" }, false, false },
        { 64, { ">Background Color" }, false, false },
        { 128, {}, false, false },
        { 256, {}, false, false },
        { 95, six, false, false },
        { 511, all, true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        KTextFormatMenuPtr menu(new KTextFormatMenu(c.flags, 1));
        EXPECT_EQ(text(menu->getTitle()), "Format");
        EXPECT_EQ(describe(*menu), c.entries);
        EXPECT_EQ(menu->hasFaceMenu(), (c.flags & 1) != 0);
        EXPECT_EQ(menu->hasSizeMenu(), (c.flags & 2) != 0);
        EXPECT_EQ(menu->hasStyleMenu(), (c.flags & 4) != 0);
        EXPECT_EQ(menu->hasAlignmentMenu(), (c.flags & 8) != 0);
        EXPECT_EQ(menu->hasFontColorMenu(), (c.flags & 16) != 0);
        EXPECT_EQ(menu->hasBackgroundColorMenu(), (c.flags & 64) != 0);
        // The submenu is asked for only when the menu says that it has one.
        if (menu->hasFontColorMenu()) {
            EXPECT_EQ(menu->getFontColorMenu().getOptions().isSet(KColorMenu::InvisibleCell), c.textInvisible);
        }
        if (menu->hasBackgroundColorMenu()) {
            EXPECT_EQ(
                menu->getBackgroundColorMenu().getOptions().isSet(KColorMenu::InvisibleCell), c.backgroundInvisible);
        }
    }
    // The default is everything up to 64 with no invisible cells.
    KTextFormatMenuPtr whole(new KTextFormatMenu());
    EXPECT_EQ(describe(*whole), all);
    EXPECT_FALSE(whole->getFontColorMenu().getOptions().isSet(KColorMenu::InvisibleCell));

    // The application's menu drops "Justified".
    KTextFormatMenuPtr application(new KTextFormatMenu(KTextFormatMenu::kApplicationFlags, 1));
    application->getAlignmentMenu().setJustifiedAllowed(false);
    EXPECT_EQ(application->getAlignmentMenu().getNumberOfItems(), 3);

    whole->setTextFormatTitle(KString("Format Text..."));
    EXPECT_EQ(text(whole->getItemWithID(KTextFormatMenu::kTextFormatID).getTitle()), "Format Text...");
    EXPECT_EQ(text(whole->getTextFormatTitle()), "Format Text...");
    // Without the item nothing is kept.
    application->setTextFormatTitle(KString("Format Text..."));
    EXPECT_EQ(text(application->getTextFormatTitle()), "");
}

TEST_F(TextFormatTest, TextFormatSendsOneEventWithTheDialogsValuesAfterOK)
{
    KTextFormatMenuPtr menu(new KTextFormatMenu());
    // These selections become the dialog's starting values. The face is not selected here, so the
    // one the face menu starts with is used.
    menu->getSizeMenu().selectSize(18);
    menu->getStyleMenu().selectStyle(KFlagSet(KFontStyleMenu::Italic));
    menu->getFontColorMenu().selectColor(KColor(0, 0, 0xFFFF));
    const std::string face = text(menu->getFaceMenu().getSelectedFace());

    struct Case {
        bool ok;
        std::vector<Sent> expected;
    };
    // Cancel comes first and must leave the menu as it was, because the OK case expects the dialog
    // to open with the same values.
    const Case cases[] = {
        { false, {} },
        { true,
            { { 8, "FontFace", face, true }, { 8, "FontSize", "18", true }, { 8, "FontStyle", "2", true },
                { 8, "FontColor", "0000 0000 FFFF", true } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ok ? "OK" : "Cancel");
        choose(*menu, 1);
        KTextFormatDialog* dialog = frontFormatDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(text(dialog->getSampleText()), face + ", Italic, 18");
        EXPECT_EQ(dialog->getColor(), KColor(0, 0, 0xFFFF));
        // Drops whatever was recorded while the dialog opened, so that what is counted next comes
        // from the button alone.
        sent();
        press(c.ok ? dialog->getOKButton() : dialog->getCancelButton());
        EXPECT_EQ(frontDialog(), nullptr);
        // Counted before sent() clears the record. The four values expected after OK have to come
        // from one event, which the list from sent() alone would not show.
        const size_t events = app->events.size();
        EXPECT_EQ(sent(), c.expected);
        EXPECT_EQ(events, c.ok ? 1u : 0u);
    }
}

TEST_F(TextFormatTest, TextFormatAloneGivesTheDialogNothingAndSendsNoValues)
{
    // Without the submenus the menu has no current face, size, style or colour to hand over, so
    // the dialog opens with no variables.
    KTextFormatMenuPtr menu(new KTextFormatMenu(KTextFormatMenu::WithTextFormatItem, 1));
    choose(*menu, 1);
    KTextFormatDialog* dialog = frontFormatDialog();
    ASSERT_NE(dialog, nullptr);
    for (const char* name : { "FontFace", "FontSize", "FontStyle", "FontColor" })
        EXPECT_FALSE(dialog->hasVariable(KString(name))) << name;
    press(dialog->getOKButton());
    // OK still sends its event, only without values. The ASSERT protects the access to element 0.
    ASSERT_EQ(app->events.size(), 1u);
    EXPECT_EQ(app->events[0]->getFormatCode(), KFormatEvent::SetFormatValues);
    // The list is empty because the event carries none of the known names. The call also clears
    // the record, which the last check of this test relies on.
    EXPECT_TRUE(sent().empty());

    // Another dialog's OK is not the menu's.
    KDialogPtr other(new KCustomFontSizeDialog());
    KEventPtr ok(new KEvent());
    ok->setType(KDialog::OKPressed);
    ok->setTarget(*other);
    // The OK names a dialog that the menu did not open, so the menu must leave the event unhandled
    // and send nothing.
    EXPECT_FALSE(menu->handleEvent(*ok));
    EXPECT_TRUE(app->events.empty());
}

}
