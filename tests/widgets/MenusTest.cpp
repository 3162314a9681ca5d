/*
 * Checks three ready-made menus: the edit menu, the window menu and the image menu. Items are
 * chosen through the menu event dispatch, and the application's log shows which events got through
 * and in what order. The image menu is also drawn into a memory bitmap, whose pixels tell which
 * cell of which picture was used. Menu positions count from 1 and include separators, which
 * matters wherever a test names an item by number.
 */
#include "TextMenusFixture.h"

#include "graphics/KImage.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "ui/KMenuEvent.h"
#include "widgets/KEditMenu.h"
#include "widgets/KImageMenu.h"
#include "widgets/KWindowMenu.h"

#include <memory>

using namespace formattest;

namespace {

// Takes the text from the native menu and the ID from the menu object, so a mismatch between the
// two shows up in one list. Native entries count from 0, hence p - 1.
std::vector<std::string> describe(const KMenu& menu)
{
    std::vector<std::string> out;
    for (int32_t p = 1; p <= menu.getNumberOfItems(); ++p) {
        const platform::MenuEntry e = platform::getMenuEntry(menu.getNativeMenu(), p - 1);
        if (e.kind == platform::MenuEntryKind::Separator)
            out.push_back("-");
        else
            out.push_back(e.text + "#" + std::to_string(menu.getItemAt(p).getID()));
    }
    return out;
}

class MenusTest : public TextMenusFixture { };

TEST_F(MenusTest, TheEditMenuHoldsItsItemsAndShortcuts)
{
    KEditMenuPtr menu(new KEditMenu());
    EXPECT_EQ(text(menu->getTitle()), "Edit");
    EXPECT_EQ(describe(*menu),
        (std::vector<std::string> { "Undo\tCtrl+Z#128", "Redo#129", "-", "Cut\tCtrl+X#130", "Copy\tCtrl+C#131",
            "Paste\tCtrl+V#132", "Clear#133", "-", "Select All\tCtrl+A#134", "Select None#135" }));
    // The menu made by class name must come out complete, with the same items as one made by its
    // constructor.
    KThingPtr made(KClass::findClass("KEditMenu")->createObject());
    EXPECT_EQ(describe(static_cast<KMenu&>(*made)), describe(*menu));
}

TEST_F(MenusTest, EachEditItemSendsItsFormatCodeBeforeTheMenuEventGoesOn)
{
    KEditMenuPtr menu(new KEditMenu());
    // Positions 3 and 8 are the separators and are left out. Code 2, for example, belongs to
    // position 4, the Cut item.
    const int32_t positions[] = { 1, 2, 4, 5, 6, 7, 9, 10 };
    for (int32_t code = 0; code < 8; ++code) {
        SCOPED_TRACE(code);
        choose(*menu, positions[code]);
        // The order in the log matters: the format code is sent first, and the menu event still
        // travels on to the application afterwards.
        EXPECT_EQ(app->log, (Log { "app:" + std::to_string(code), "app:menu" }));
        ASSERT_EQ(app->events.size(), 1u);
        // The format event names no target of its own.
        EXPECT_FALSE(app->events[0]->hasTarget());
        app->log.clear();
        app->events.clear();
    }
    // An item the menu does not know sends nothing; the menu event goes on.
    menu->appendItem(KString("Other"), 140);
    choose(*menu, menu->getNumberOfItems());
    EXPECT_EQ(app->log, (Log { "app:menu" }));
    KMenuEventPtr none(new KMenuEvent());
    EXPECT_FALSE(menu->doMenuInit(*none));
}

// The item at a position chosen, as the menu dispatch delivers it; the
// answer of the dispatch.
KEventReturn pick(KMenu& menu, int32_t position)
{
    KMenuEventPtr event(new KMenuEvent());
    event->setType(KMenuEvent::ItemChosen);
    event->setMenu(menu);
    event->setMenuItem(menu.getItemAt(position));
    return sendEvent(*event);
}

// A document window titled T.
KWindow& titled(std::vector<KWindowPtr>& held, const char* T, int32_t layer = KWindow::OrdinaryLayer)
{
    auto* W = new KWindow();
    KWindowPtr hold(*W);
    held.push_back(hold);
    W->setTitle(KString(T));
    W->setWindowLayer(layer);
    W->setFrame(KGraphicRectangle(60, 60, 200, 100));
    W->open(OpenAndShow);
    return *W;
}

TEST_F(MenusTest, TheWindowMenuListsDocumentWindowsOnceAndBringsTheChosenOneForward)
{
    KWindowMenuPtr menu(new KWindowMenu());
    EXPECT_EQ(text(menu->getTitle()), "Window");
    // Two windows share a title on purpose: the menu has to tell them apart by the window itself,
    // not by its text.
    KWindow& first = titled(held, "Story");
    KWindow& second = titled(held, "Story");
    KWindow& palette = titled(held, "Tools", KWindow::PaletteLayer);
    KWindow& dialogLike = titled(held, "Ask", KWindow::DialogLayer);
    menu->addWindow(first);
    menu->addWindow(second);
    menu->addWindow(first);
    menu->addWindow(palette);
    menu->addWindow(dialogLike);
    // Five calls leave two items: adding the first window again does nothing, and windows of the
    // palette and dialog layers are not taken in.
    ASSERT_EQ(menu->getNumberOfItems(), 2);
    EXPECT_EQ(menu->getWindows().getSize(), 2);
    EXPECT_EQ(text(menu->getItemAt(1).getTitle()), "Story");
    // A later rename leaves the item as it was.
    first.setTitle(KString("Renamed"));
    EXPECT_EQ(text(menu->getItemAt(1).getTitle()), "Story");

    pump();
    KWindowPtr front;
    // Going to the first, the second and back to the first makes the front window change between
    // picks, so a menu that did nothing would be caught.
    for (KWindow* W : { &first, &second, &first }) {
        const int32_t position = W == &first ? 1 : 2;
        EXPECT_NE(pick(*menu, position), 0);
        ASSERT_TRUE(KWindowManager::getWindowManager().findFrontWindow(KWindow::OrdinaryLayer, front));
        EXPECT_EQ(front.getObjectPointer(), W);
        EXPECT_TRUE(app->log.empty()) << "a window brought forward ends the menu event";
    }

    KWindow& stranger = titled(held, "Stranger");
    pump();
    // Removing a window that was never added leaves the items alone.
    menu->removeWindow(stranger);
    EXPECT_EQ(menu->getNumberOfItems(), 2);
    menu->removeWindow(first);
    ASSERT_EQ(menu->getNumberOfItems(), 1);
    EXPECT_FALSE(menu->getWindows().has(first));
    // The one left is the second window's.
    pick(*menu, 1);
    ASSERT_TRUE(KWindowManager::getWindowManager().findFrontWindow(KWindow::OrdinaryLayer, front));
    EXPECT_EQ(front.getObjectPointer(), &second);
    // An item without a window goes on to the application.
    menu->appendItem(KString("Arrange"), 7);
    choose(*menu, 2);
    EXPECT_EQ(app->log, (Log { "app:menu" }));
    // Unlike the edit menu, this class cannot be found by name, so it can't be created that way
    // either.
    EXPECT_EQ(KClass::findClass("KWindowMenu"), nullptr);
}

// --- the image menu ---------------------------------------------------------------------

// Cell (c, r) of picture s in a colour of its own.
KColor cellColor(int32_t s, int32_t c, int32_t r)
{
    return KColor(uint16_t((40 + 50 * s) << 8), uint16_t((20 + 60 * c) << 8), uint16_t((30 + 100 * r) << 8));
}

KImagePtr picture(int32_t s, int16_t w, int16_t h, int32_t columns, int32_t rows)
{
    KImagePtr image(new KImage());
    image->create(KGraphicSize(w, h));
    // Whole-number division leaves a remainder: 100 / 3 = 33 uses 99 columns of pixels, and the
    // last one stays black.
    const int16_t cw = int16_t(w / columns), ch = int16_t(h / rows);
    // What no cell may show: the columns and rows cut off by the division.
    image->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, w, h), KColor(kColorBlack));
    for (int32_t c = 0; c < columns; ++c)
        for (int32_t r = 0; r < rows; ++r)
            image->getGraphicDevice().paintRectangle(
                KGraphicRectangle(int16_t(c * cw), int16_t(r * ch), cw, ch), cellColor(s, c, r));
    return image;
}

// Draws the item as the native menu asks and reads its pixels back.
struct DrawnItem {
    DrawnItem(KImageMenu& menu, KCustomMenuItem& item, bool highlighted, int16_t w, int16_t h)
        : dc(platform::DeviceContext::createMemory())
        , bitmap(platform::Bitmap::createCompatible(w, h))
    {
        dc->selectBitmap(bitmap.get());
        DrawItemInfoWin32 request;
        request.deviceContext = dc.get();
        request.itemRect = platform::NativeRect { 0, 0, w, h };
        item.setDrawRequest(request);
        item.setHighlighted(highlighted);
        KMenuEventPtr event(new KMenuEvent());
        event->setMenuItem(item);
        drew = menu.doDrawItem(*event);
        // The request is a local variable and the item outlives it, so it is taken back before the
        // constructor ends.
        item.resetDrawRequest();
    }
    // Members are destroyed in reverse order, the bitmap before its device context, so the bitmap
    // has to be deselected first.
    ~DrawnItem() { dc->selectBitmap(nullptr); }
    uint32_t at(int32_t x, int32_t y) const { return dc->getPixel(x, y); }
    std::unique_ptr<platform::DeviceContext> dc;
    std::unique_ptr<platform::Bitmap> bitmap;
    bool drew = false;
};

TEST_F(MenusTest, TheImageMenuCutsItsPictureIntoCellsFilledColumnByColumn)
{
    KImageMenuPtr menu(new KImageMenu());
    EXPECT_EQ(text(menu->getTitle()), "ImageMenu");
    // Without a picture, or with zero columns or rows, no items are made. The picture must be set
    // before this call.
    menu->createItemsFromImage(3, 2);
    EXPECT_EQ(menu->getNumberOfItems(), 0) << "no picture";
    KImagePtr items = picture(0, 100, 50, 3, 2);
    menu->setItemsImage(*items);
    menu->createItemsFromImage(0, 2);
    menu->createItemsFromImage(3, 0);
    EXPECT_EQ(menu->getNumberOfItems(), 0);
    menu->createItemsFromImage(3, 2);
    EXPECT_EQ(menu->getItemSize(), KGraphicSize(33, 25));
    EXPECT_EQ(menu->getColumns(), 3);
    EXPECT_EQ(menu->getRows(), 2);
    ASSERT_EQ(menu->getNumberOfItems(), 6);
    struct Cell {
        int32_t position;
        int16_t column, row;
    };
    // Positions run down a column before going to the next: with 2 rows, position 3 is index 2, so
    // column 2 / 2 = 1 and row 2 % 2 = 0.
    for (const Cell& c : { Cell { 1, 0, 0 }, Cell { 2, 0, 1 }, Cell { 3, 1, 0 }, Cell { 6, 2, 1 } }) {
        SCOPED_TRACE(c.position);
        int16_t column = -1, row = -1;
        ASSERT_TRUE(menu->getCellOfPosition(c.position, column, row));
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
        auto& item = static_cast<KCustomMenuItem&>(menu->getItemAt(c.position));
        DrawnItem drawn(*menu, item, false, 33, 25);
        ASSERT_TRUE(drawn.drew);
        const uint32_t want = cellColor(0, c.column, c.row).getNativeColor();
        // Both corners and the middle are read, because a cut that is off by one pixel would show
        // a neighbour's colour or black at an edge.
        for (auto [x, y] : { std::pair { 0, 0 }, { 32, 24 }, { 16, 12 } })
            EXPECT_EQ(drawn.at(x, y), want) << x << "," << y;
    }
    // Choosing the fifth item gives its position and the item itself.
    const uint32_t id = uint32_t(menu->getItemAt(5).getNativeID());
    // The popup is answered with the native ID, while the manager is expected to give back the
    // position, 5.
    answerPopups([id](platform::MenuHandle) { return id; });
    int32_t selected = 0;
    EXPECT_TRUE(KMenuManager::getMenuManager().doPopupMenu(*menu, *window, KGraphicPoint(10, 10), selected));
    EXPECT_EQ(selected, 5);
    // A second call appends a second grid.
    menu->createItemsFromImage(3, 2);
    EXPECT_EQ(menu->getNumberOfItems(), 12);
    EXPECT_EQ(KClass::findClass("KImageMenu")->getSuperClass(), KClass::findClass("KCustomMenu"));
}

TEST_F(MenusTest, EachItemShowsTheCellOfThePictureItsStateCallsFor)
{
    // Bit values for the pictures that are set. Picture s belongs to bit 1 << s, so Both is 8 and
    // goes with picture 3.
    enum { Plain = 1, Highlighted = 2, Checked = 4, Both = 8 };
    struct Case {
        int32_t pictures; // which pictures are set
        bool highlighted, checked;
        int32_t shown; // 0 plain, 1 highlighted, 2 checked, 3 both; -1 nothing drawn
    };
    // A state without a picture of its own falls back: checked and highlighted together use the
    // highlighted picture if there is no combined one, and the plain picture if that is missing
    // too. With no picture left to fall back on, nothing is drawn.
    const Case cases[] = {
        { Plain, false, false, 0 },
        { Plain, true, true, 0 },
        { Plain | Highlighted, true, true, 1 },
        { Plain | Highlighted | Both, true, true, 3 },
        { Plain | Highlighted | Both, true, false, 1 },
        { Plain | Checked, false, true, 2 },
        { Plain | Checked | Both, true, true, 3 },
        { Plain, false, true, 0 },
        { Highlighted, false, false, -1 },
        { Highlighted, true, false, 1 },
        { Checked, false, false, -1 },
        { 0, true, true, -1 },
    };
    KImagePtr pictures[4];
    for (int32_t s = 0; s < 4; ++s)
        pictures[s] = picture(s, 60, 40, 3, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pictures) + (c.highlighted ? " highlighted" : "") + (c.checked ? " checked" : ""));
        KImageMenuPtr menu(new KImageMenu());
        menu->setItemsImage(*pictures[0]);
        menu->createItemsFromImage(3, 2);
        // The grid is cut from the plain picture, so that one is set for all cases and taken away
        // again only after the items exist.
        if (!(c.pictures & Plain))
            menu->resetItemsImage();
        if (c.pictures & Highlighted)
            menu->setHighlightedItemsImage(*pictures[1]);
        if (c.pictures & Checked)
            menu->setCheckedItemsImage(*pictures[2]);
        if (c.pictures & Both)
            menu->setCheckedHighlightedItemsImage(*pictures[3]);
        EXPECT_EQ(menu->hasItemsImage(), bool(c.pictures & Plain));
        KImagePtr out;
        EXPECT_EQ(menu->getCheckedItemsImage(out), bool(c.pictures & Checked));
        EXPECT_EQ(out.hasObject(), bool(c.pictures & Checked));
        // The fourth item: column 1, row 1.
        auto& item = static_cast<KCustomMenuItem&>(menu->getItemAt(4));
        item.setChecked(c.checked);
        DrawnItem drawn(*menu, item, c.highlighted, 20, 20);
        EXPECT_EQ(drawn.drew, c.shown >= 0);
        if (c.shown >= 0) {
            EXPECT_EQ(drawn.at(10, 10), cellColor(c.shown, 1, 1).getNativeColor());
        }
    }
    // An event without an owner-drawn item, or a grid without cells, draws nothing.
    KImageMenuPtr empty(new KImageMenu());
    empty->setItemsImage(*pictures[0]);
    // This one call has both at once: an ordinary menu item, and a menu that has a picture but was
    // never divided into cells.
    KMenuItemPtr plainItem(new KMenuItem());
    KMenuEventPtr event(new KMenuEvent());
    event->setMenuItem(*plainItem);
    EXPECT_FALSE(empty->doDrawItem(*event));
}

}
