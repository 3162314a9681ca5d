/*
 * Picks items from the style, alignment, face and colour menus as a user would, then compares the
 * format event that reached the application and the titles left checked with the expected ones. A
 * pick goes through choose(), its event lands in the application's record, and sent() turns that
 * record into comparable values and empties it. A sent() check therefore covers what arrived since
 * the previous one, and leaving one out lets its events spill into the next. The last test instead
 * takes the tools library away and expects the making of a menu to end the process.
 */
#include "TextMenusFixture.h"

#include "core/KError.h"

using namespace formattest;

namespace {

using TextFormatMenusTest = TextMenusFixture;

TEST_F(TextFormatMenusTest, TheStyleMenuTogglesItsMarksAndSendsTheirBits)
{
    KFontStyleMenuPtr menu(new KFontStyleMenu());
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "Plain" }));
    EXPECT_EQ(menu->getItemAt(1).getID(), 10001);
    EXPECT_EQ(menu->getItemAt(4).getID(), 10004);
    struct Step {
        int32_t position;
        const char* style;
        std::vector<std::string> checked;
    };
    // The steps share one menu, so each value builds on the marks before it. Bold counts 1, Italic
    // 2 and Underline 4: Bold gives 1, Italic makes it 1 + 2 = 3, Bold again leaves 2 and Italic
    // again leaves 0. Plain then takes Underline's 4 back to 0.
    const Step steps[] = {
        { 2, "1", { "Bold" } },
        { 3, "3", { "Bold", "Italic" } },
        { 2, "2", { "Italic" } },
        // The last style off leaves Plain unchecked.
        { 3, "0", {} },
        { 4, "4", { "Underline" } },
        { 1, "0", { "Plain" } },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.position);
        choose(*menu, s.position);
        EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "FontStyle", s.style, false } }));
        EXPECT_EQ(checkedTitles(*menu), s.checked);
    }
    // Here the style is set from code as a set of bits: 5 is 4 + 1, so Underline and Bold are
    // marked and Italic is not.
    menu->selectStyle(KFlagSet(5));
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "Bold", "Underline" }));
    EXPECT_EQ(menu->getStyle().getFlags(), 5u);
}

TEST_F(TextFormatMenusTest, TheAlignmentMenuMarksOneCodeAndCanDropJustified)
{
    KTextAlignmentMenuPtr menu(new KTextAlignmentMenu());
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "Left" }));
    EXPECT_TRUE(menu->isJustifiedAllowed());
    // The code sent is the item's position less one: position 4 sends 3 and, further down,
    // position 3 sends 2.
    choose(*menu, 4);
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "Alignment", "3", false } }));
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "Justified" }));

    // The mark moves back to Left before Justified goes, so the item taken out is not the checked
    // one.
    menu->selectAlignment(0);
    menu->setJustifiedAllowed(false);
    EXPECT_EQ(menu->getNumberOfItems(), 3);
    EXPECT_FALSE(menu->hasItemWithID(10035));
    choose(*menu, 3);
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "Alignment", "2", false } }));
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "Center" }));
    // A code without an item changes nothing.
    for (int32_t bad : { 3, -1, 99 }) {
        // 3 was Justified's code a moment ago; with the item gone it is as unknown as -1 and 99.
        menu->selectAlignment(bad);
        EXPECT_EQ(menu->getAlignment(), 2) << bad;
        EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { "Center" })) << bad;
    }
    menu->setJustifiedAllowed(true);
    // The second call must not add a second item, which would make the count 5. The ASSERT also
    // stops the test before getItemAt(4) can ask for an item that is not there.
    menu->setJustifiedAllowed(true);
    ASSERT_EQ(menu->getNumberOfItems(), 4);
    EXPECT_EQ(menu->getItemAt(4).getID(), 10035);
    menu->removeJustified();
    EXPECT_FALSE(menu->isJustifiedAllowed());
    EXPECT_EQ(menu->getNumberOfItems(), 3);
}

TEST_F(TextFormatMenusTest, TheFaceMenuListsTheFamiliesWithCp1252NamesAndSendsTheChosenOne)
{
    KFontFaceMenuPtr menu(new KFontFaceMenu());
    std::vector<std::string> expected;
    const KBag families = knsGetFontFamilies();
    for (int32_t i = 0; i < families.getSize(); ++i) {
        const std::string name = text(static_cast<const KString&>(families.getAt(i)));
        // A '?' is taken as the mark of a character cp1252 cannot hold, so such a family is
        // expected to be left out of the menu.
        if (name.find('?') == std::string::npos)
            expected.push_back(name);
    }
    // expected.back() is read further down, which is undefined on an empty vector.
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> listed;
    for (int32_t i = 1; i <= menu->getNumberOfItems(); ++i) {
        listed.push_back(text(menu->getItemAt(i).getTitle()));
        EXPECT_EQ(menu->getItemAt(i).getID(), -1);
    }
    EXPECT_EQ(listed, expected);
    KString systemFace;
    double size = 0;
    kksGetStandardFont(0, systemFace, &size);
    EXPECT_EQ(text(menu->getFace()), text(systemFace));
    EXPECT_EQ(text(menu->getSelectedFace()), text(systemFace));

    // A face that is not listed checks nothing and leaves the kept face.
    menu->selectFace(KString("No Such Face"));
    EXPECT_TRUE(checkedTitles(*menu).empty());
    EXPECT_EQ(text(menu->getSelectedFace()), text(systemFace));

    const int32_t last = menu->getNumberOfItems();
    choose(*menu, last);
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "FontFace", expected.back(), false } }));
    EXPECT_EQ(checkedTitles(*menu), (std::vector<std::string> { expected.back() }));
    EXPECT_EQ(text(menu->getSelectedFace()), expected.back());
    // The pick moved getSelectedFace() while getFace() still gives the system font, so one cannot
    // stand in for the other.
    EXPECT_EQ(text(menu->getFace()), text(systemFace));
}

TEST_F(TextFormatMenusTest, ColourMenusAlwaysEndInTheOtherCellAndSendTheColourWithItsInvisibility)
{
    KFontColorMenuPtr text1(new KFontColorMenu(1, false));
    EXPECT_EQ(text(text1->getTitle()), "Text Color");
    ASSERT_EQ(text1->getNumberOfItems(), 88);
    // 72 colours, 14 greys, white, the other-colour cell.
    EXPECT_EQ(text1->getCell(85)->getColor(), KColor(13 * 5041, 13 * 5041, 13 * 5041));
    // Cells count from 0 and menu positions from 1: white in cell 86 is at position 87, and the
    // other-colour cell 87 is at position 88.
    EXPECT_EQ(text1->getCell(86)->getColor(), KColor(kColorWhite));
    EXPECT_EQ(text1->getCell(86)->getKind(), 0);
    EXPECT_EQ(text1->getCell(87)->getKind(), 1);

    KBackgroundColorMenuPtr back(new KBackgroundColorMenu(1, true));
    EXPECT_EQ(text(back->getTitle()), "Background Color");
    // With the invisible cell asked for, cell 86 is of kind 2 instead of 0. Choosing it sends
    // white with IsInvisible true, and the ordinary colour picked next sends false, which undoes
    // the flag at the receiver.
    EXPECT_EQ(back->getCell(86)->getKind(), 2);
    choose(*back, 87);
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "BackgroundColor", "FFFF FFFF FFFF", false },
                          { 8, "IsInvisible", "true", false } }));
    choose(*back, 4);
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "BackgroundColor", "FF00 0000 0000", false },
                          { 8, "IsInvisible", "false", false } }));
    {
        // The inner block ends this answerer before the confirming one is made.
        DialogAnswerer cancel;
        choose(*text1, 88);
        EXPECT_EQ(cancel.requests().size(), 1u);
    }
    EXPECT_TRUE(sent().empty());
    // The answered number holds red in its low byte: 0x33 becomes red 3300, 0x22 green 2200 and
    // 0x11 blue 1100, each byte filling the high half of a 16-bit channel.
    DialogAnswerer confirm({ true, "", 0x00112233 });
    choose(*text1, 88);
    EXPECT_EQ(sent(), (std::vector<Sent> { { 8, "FontColor", "3300 2200 1100", false },
                          { 8, "IsInvisible", "false", false } }));

    // Made by name: palette 2 with the other-colour cell only.
    KThingPtr made(KClass::findClass("KFontColorMenu")->createObject());
    // A cast to a reference throws std::bad_cast if the class found by name makes some other
    // object.
    auto& byName = dynamic_cast<KFontColorMenu&>(made.getObject());
    ASSERT_EQ(byName.getNumberOfItems(), 256);
    EXPECT_EQ(byName.getCell(255)->getKind(), 1);
    EXPECT_EQ(byName.getCell(254)->getKind(), 0);
}

// The menus take their words from the library's localiser when they are
// made; accented words arrive as cp1252 bytes.
TEST_F(TextFormatMenusTest, TheMenusShowTheLibrarysWordsOfTheCurrentLanguage)
{
    struct Case {
        const char* language;
        std::vector<std::string> styles, alignments;
        std::string textColor, backgroundColor;
    };
    // The French name is split into two literals because a hex escape takes in all hex digits that
    // follow: unbroken, \xE7 would swallow the "a" of "ais".
    const Case cases[] = {
        { "English", { "Plain", "Bold", "Italic", "Underline" }, { "Left", "Right", "Center", "Justified" },
            "Text Color", "Background Color" },
        { "Deutsch", { "Standard", "Fett", "Kursiv", "Unterstrichen" }, { "Links", "Rechts", "Zentriert", "Blocksatz" },
            "Textfarbe", "Hintergrundfarbe" },
        { "Fran\xE7" "ais", { "Standard", "Gras", "Italique", "Soulign\xE9" },
            { "Gauche", "Droite", "Centr\xE9", "Justifi\xE9" }, "Couleur du texte", "Couleur du fond" },
        { "Italiano", { "Normale", "Grassetto", "Corsivo", "Sottolineato" },
            { "Sinistra", "Destra", "Centrato", "Giustificato" }, "Colore del testo", "Colore dello sfondo" },
        // A language the library lacks leaves the English keys.
        { "English_KV", { "Plain", "Bold", "Italic", "Underline" }, { "Left", "Right", "Center", "Justified" },
            "Text Color", "Background Color" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Going back to English first gives each case the same start, so the words of the case
        // before cannot pass for the result of this one.
        KToolsLibrary::getToolsLibrary().getLocalizer().setLanguage(KString("English"));
        KToolsLibrary::getToolsLibrary().getLocalizer().setLanguage(KString(c.language));
        KFontStyleMenuPtr styles(new KFontStyleMenu());
        KTextAlignmentMenuPtr alignments(new KTextAlignmentMenu());
        std::vector<std::string> styleTitles, alignmentTitles;
        for (int32_t i = 1; i <= 4; ++i) {
            styleTitles.push_back(text(styles->getItemAt(i).getTitle()));
            alignmentTitles.push_back(text(alignments->getItemAt(i).getTitle()));
        }
        EXPECT_EQ(styleTitles, c.styles);
        EXPECT_EQ(alignmentTitles, c.alignments);
        KFontColorMenuPtr textColor(new KFontColorMenu(0, false));
        KBackgroundColorMenuPtr backgroundColor(new KBackgroundColorMenu(0, false));
        EXPECT_EQ(text(textColor->getTitle()), c.textColor);
        EXPECT_EQ(text(backgroundColor->getTitle()), c.backgroundColor);
    }
}

using TextFormatMenusDeathTest = TextMenusFixture;

// A menu that shows the library's words cannot be made before the library.
TEST_F(TextFormatMenusDeathTest, AMenuMadeWithoutTheLibraryStopsTheProgram)
{
    // TearDown() destroys the library once more, so destroyToolsLibrary() has to cope with one
    // that is already gone.
    KToolsLibrary::destroyToolsLibrary();
    // The block runs in a child process, so its exit with code 1 does not end the test run; the
    // message is looked for in what the child wrote to stderr.
    EXPECT_EXIT(
        {
            initErrorTable();
            KFontStyleMenuPtr menu(new KFontStyleMenu());
        },
        testing::ExitedWithCode(1), "Pointer NULL!");
}

}
