/*
 * Checks menus whose items are drawn by the program: how a grid of cells is built, how draw events
 * travel, and how the native side measures, draws and picks cells. Small subclasses either log
 * each draw call or paint the cell and record the pixels that resulted. The tests build a menu,
 * then drive it by sending events directly, by posing as the system with native messages, or by
 * showing a popup whose user is played by a callback. Framework positions count from 1 and native
 * ones from 0, so most checks shift by one between them.
 */
#include "MenuFixture.h"

#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "platform/GraphicDevice.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "support/ErrorRecorder.h"
#include "ui/KCustomMenu.h"
#include "ui/KCustomMenuItem.h"

using namespace menutest;

namespace {

// Logs that it was asked to draw and gives the answer a test has set. With false the event moves
// on to the next handler, with true the walk ends here.
class LoggingCustomItem : public KCustomMenuItem {
public:
    bool doDrawItem(KMenuEvent&) override
    {
        menuLog().emplace_back("item:draw");
        return answer;
    }
    bool answer = false;
};

// Logs and declines each time, so a draw event that reaches this menu goes on to the handlers
// behind it.
class LoggingCustomMenu : public KCustomMenu {
public:
    bool doDrawItem(KMenuEvent&) override
    {
        menuLog().emplace_back("menu:draw");
        return false;
    }
};

// A custom menu that can lose its native menu, as a menu whose native
// menu could not be made.
class MenuWithoutNative : public KCustomMenu {
public:
    // The base constructor has finished by now, so only the native menu is taken away and the rest
    // of the object stays usable.
    MenuWithoutNative() { destroyNativeMenu(); }
};

// What one draw of a cell saw: its position, rectangle and state, and the
// native pixels at two corners right after drawing.
struct Drawn {
    int32_t position;
    int32_t x, y, w, h;
    bool highlighted;
    platform::ColorRef topLeft;
    platform::ColorRef bottomRight;
    // True if the draw request or the device outlived releaseDrawDevice; the tests expect false.
    bool pendingAfterRelease;
};

// Draws every cell red when highlighted and blue otherwise, the way the
// colour menus draw theirs, and notes the chosen cell.
class PaintingMenu : public KCustomMenu {
public:
    // Follows the full course of a draw: find the cell, borrow a device for it, paint, read the
    // pixels back, release the device. The record is added last, once the state after the release
    // is known.
    bool doDrawItem(KMenuEvent& E) override
    {
        KMenuItemPtr item;
        E.getMenuItem(item);
        // The event may carry a plain menu item, which has no draw device; false then leaves it to
        // other handlers.
        auto* cell = dynamic_cast<KCustomMenuItem*>(item.getObjectPointer());
        if (!cell)
            return false;
        KGraphicDevicePtr device;
        KGraphicRectangle rect;
        if (!cell->createDrawDevice(device, rect))
            return false;
        // Fetched while the request is pending, because releasing the device also ends the request
        // that holds this context.
        auto* dc = static_cast<platform::DeviceContext*>(cell->getDrawRequest()->deviceContext);
        device->paintRectangle(rect, KColor(cell->isHighlighted() ? kColorRed : kColorBlue));
        // The second corner is the last pixel inside the cell, hence the - 1: a 40 by 20 cell at
        // 0,0 is read at 39,19. The closing false is a placeholder that is filled in after the
        // release.
        Drawn d { getItemPosition(*cell), rect.getX(), rect.getY(), rect.getWidth(), rect.getHeight(),
            cell->isHighlighted(), dc->getPixel(rect.getX(), rect.getY()),
            dc->getPixel(rect.getX() + rect.getWidth() - 1, rect.getY() + rect.getHeight() - 1), false };
        cell->releaseDrawDevice(device);
        d.pendingAfterRelease = cell->hasDrawRequest() || device.hasObject();
        drawn.push_back(d);
        return true;
    }
    bool doMenuItem(KMenuEvent& E) override
    {
        chosen = getItemPosition(E.getMenuItem());
        return true;
    }
    std::vector<Drawn> drawn;
    // Position of the picked cell, counted from 1, so 0 means that nothing was picked.
    int32_t chosen = 0;
};

using CustomMenuTest = MenuFixture;

TEST_F(CustomMenuTest, CellsFillColumnByColumnWithABreakEveryRowsItems)
{
    KPtrOf<KCustomMenu, KMenuPtr> menu(new KCustomMenu());
    EXPECT_EQ(titleOf(menu->getTitle()), "CustomMenu");
    EXPECT_EQ(menu->getItemSize(), KGraphicSize(12, 12));
    // Three columns of four rows: the size comes first, then columns, then rows.
    menu->createItems(KGraphicSize(20, 16), 3, 4);
    EXPECT_EQ(menu->getItemSize(), KGraphicSize(20, 16));
    ASSERT_EQ(menu->getNumberOfItems(), 12);
    ASSERT_EQ(platform::getMenuItemCount(menu->getNativeMenu()), 12);
    for (int32_t i = 0; i < 12; ++i) {
        const platform::MenuEntry entry = platform::getMenuEntry(menu->getNativeMenu(), i);
        KMenuItem& item = menu->getItemAt(i + 1);
        EXPECT_EQ(entry.kind, platform::MenuEntryKind::OwnerDraw) << i;
        // Items 5 and 9 start the second and third columns.
        EXPECT_EQ(entry.newColumn, i == 4 || i == 8) << i;
        // Cast to KThing before becoming a number, since a base class pointer may hold another
        // address than the derived one. The same cast is needed wherever a test makes up item
        // data.
        EXPECT_EQ(entry.itemData, reinterpret_cast<uintptr_t>(static_cast<KThing*>(&item))) << i;
        EXPECT_EQ(entry.id, static_cast<uint32_t>(item.getNativeID())) << i;
        // The framework ID stays at -1 for cells; they are found again through the native ID,
        // which each cell gets when it is appended.
        EXPECT_EQ(item.getID(), -1);
        EXPECT_EQ(getMenuItemWithIDWin32(item.getNativeID()), &item);
    }
}

// Without a grid there is no telling where a column ends, so the append is dropped silently: the
// item stays loose with native ID 0 and no error is reported.
TEST_F(CustomMenuTest, AppendingBeforeTheGridIsSetDoesNothing)
{
    ErrorRecorder errors;
    KPtrOf<KCustomMenu, KMenuPtr> menu(new KCustomMenu());
    KCustomMenuItemPtr item(new KCustomMenuItem());
    menu->appendCustomItem(*item);
    EXPECT_FALSE(item->isAttached());
    EXPECT_EQ(item->getNativeID(), 0);
    EXPECT_EQ(menu->getNumberOfItems(), 0);
    EXPECT_EQ(platform::getMenuItemCount(menu->getNativeMenu()), 0);
    // A grid with columns but no rows counts as not set.
    menu->setGrid(2, 0);
    menu->appendCustomItem(*item);
    EXPECT_FALSE(item->isAttached());
    EXPECT_TRUE(errors.empty());
}

TEST_F(CustomMenuTest, AppendingAnAttachedItemOrIntoNoNativeMenuIsReported)
{
    const char* signature = "void KCustomMenu::appendCustomItem(KCustomMenuItem& Item)";
    ErrorRecorder errors;
    KPtrOf<KCustomMenu, KMenuPtr> menu(new KCustomMenu());
    menu->createItems(1, 1);
    // This cell already belongs to the menu, which gives the first of the two expected reports.
    menu->appendCustomItem(static_cast<KCustomMenuItem&>(menu->getItemAt(1)));
    KPtrOf<MenuWithoutNative, KMenuPtr> bare(new MenuWithoutNative());
    // The grid is set so that the append gets past the silent return for a missing grid and
    // reaches the check for the native menu.
    bare->setGrid(1, 1);
    KCustomMenuItemPtr loose(new KCustomMenuItem());
    bare->appendCustomItem(*loose);
    EXPECT_EQ(
        errors.reports(), (std::vector<ErrorRecorder::Report> { { 70, signature }, { 73, signature } }));
    // A refused append changes nothing: the menu keeps its one cell and the loose item stays
    // loose.
    EXPECT_EQ(menu->getNumberOfItems(), 1);
    EXPECT_FALSE(loose->isAttached());
}

TEST_F(CustomMenuTest, GridPositionsCountRowsFromTheEndOfTheMenu)
{
    KPtrOf<KCustomMenu, KMenuPtr> menu(new KCustomMenu());
    menu->createItems(2, 3);
    struct Case {
        int32_t position;
        int16_t column, row;
    };
    // With three rows the column is (position - 1) / 3 and the row is 2 - (position - 1) % 3.
    // Position 4 gives column 1, row 2, and position 6 gives column 1, row 0.
    const Case cases[] = { { 1, 0, 2 }, { 2, 0, 1 }, { 3, 0, 0 }, { 4, 1, 2 }, { 6, 1, 0 } };
    for (const Case& c : cases) {
        // No case expects 7, so a result that was never written shows up as a failure.
        int16_t column = 7;
        int16_t row = 7;
        static_cast<KCustomMenuItem&>(menu->getItemAt(c.position)).getGridPosition(column, row);
        EXPECT_EQ(column, c.column) << c.position;
        EXPECT_EQ(row, c.row) << c.position;
    }
    KCustomMenuItemPtr loose(new KCustomMenuItem());
    int16_t column = 0;
    int16_t row = 0;
    loose->getGridPosition(column, row);
    // An item without a menu gets -1 for both, which reads as 65535 once taken as unsigned.
    EXPECT_EQ(static_cast<uint16_t>(column), 65535);
    EXPECT_EQ(static_cast<uint16_t>(row), 65535);
}

TEST_F(CustomMenuTest, ADrawEventWalksFromTheCustomItemOnlyThroughCustomMenus)
{
    // Puts the bar in place so that an unanswered event has somewhere to go after the menu.
    manager().installMenuBar(*bar);
    KPtrOf<LoggingCustomMenu, KMenuPtr> custom(new LoggingCustomMenu());
    custom->setGrid(1, 1);
    KPtrOf<LoggingCustomItem, KMenuItemPtr> cell(new LoggingCustomItem());
    custom->appendCustomItem(*cell);
    // A custom item in an ordinary menu: it is asked to draw, but the walk stops there because its
    // menu is not a custom one.
    KPtrOf<LoggingCustomItem, KMenuItemPtr> inPlainMenu(new LoggingCustomItem());
    file->appendItem(*inPlainMenu);

    struct Case {
        const char* name;
        KMenu* menu;
        KMenuItem* item;
        bool itemAnswers;
        KEventReturn answer;
        std::vector<std::string> log;
    };
    // The log shows how far the event went. An item that answers ends the walk at once, and an
    // ordinary item is not asked at all, which leaves the log empty and the answer 0.
    const Case cases[] = {
        { "custom menu", custom.getObjectPointer(), cell.getObjectPointer(), false, 1,
            { "item:draw", "menu:draw", "bar:draw", "app:draw" } },
        { "item draws", custom.getObjectPointer(), cell.getObjectPointer(), true, 1, { "item:draw" } },
        { "plain menu", file.getObjectPointer(), inPlainMenu.getObjectPointer(), false, 0, { "item:draw" } },
        { "plain item", file.getObjectPointer(), open.getObjectPointer(), false, 0, {} },
    };
    for (const Case& c : cases) {
        // The log is shared by all handlers and outlives a case, so it is emptied before each
        // event.
        menuLog().clear();
        cell->answer = c.itemAnswers;
        KMenuEventPtr event(new KMenuEvent());
        event->setType(KMenuEvent::DrawItem);
        event->setMenu(*c.menu);
        event->setMenuItem(*c.item);
        EXPECT_EQ(sendEvent(*event), c.answer) << c.name;
        EXPECT_EQ(menuLog(), c.log) << c.name;
    }
}

TEST_F(CustomMenuTest, NoDrawDeviceOutsideADrawRequest)
{
    KCustomMenuItemPtr item(new KCustomMenuItem());
    // Starts out holding a device, so the checks also prove that a failed call empties the pointer
    // and does not just leave it alone.
    KGraphicDevicePtr device(new KGraphicDevice());
    KGraphicRectangle rect;
    EXPECT_FALSE(item->createDrawDevice(device, rect));
    EXPECT_FALSE(device.hasObject());
    // A request without a device context gives none either.
    DrawItemInfoWin32 request;
    item->setDrawRequest(request);
    EXPECT_FALSE(item->createDrawDevice(device, rect));
    EXPECT_FALSE(device.hasObject());
    // Ends the pending request even though no device was ever handed out.
    item->releaseDrawDevice(device);
    EXPECT_FALSE(item->hasDrawRequest());
}

TEST_F(CustomMenuTest, AnOwnerDrawnPopupMeasuresAndDrawsItsCells)
{
    KPtrOf<PaintingMenu, KMenuPtr> menu(new PaintingMenu());
    menu->createItems(KGraphicSize(40, 20), 2, 2);
    const uint32_t third = static_cast<uint32_t>(menu->getItemAt(3).getNativeID());
    uint32_t width = 0;
    uint32_t height = 0;
    // Plays the system and the user: it measures the first cell, draws the second highlighted and
    // the third plain, then returns the native ID of the third as the choice. The native indexes 1
    // and 2 therefore appear as positions 2 and 3 in the records.
    platform::setPopupMenuAnswerer([&](platform::MenuHandle shown) {
        EXPECT_TRUE(platform::measureOwnerDrawItem(shown, 0, width, height));
        EXPECT_TRUE(platform::drawOwnerDrawItem(shown, 1, true));
        EXPECT_TRUE(platform::drawOwnerDrawItem(shown, 2, false));
        return third;
    });
    int32_t selected = 0;
    EXPECT_TRUE(manager().doPopupMenu(*menu, *window, KGraphicPoint(10, 10), selected));
    pump();

    // The answer leaves out the check-mark column, which the platform adds
    // back: the cell drawn is the whole item size.
    EXPECT_EQ(width, 40u - kMenuCheckWidthWin32);
    EXPECT_EQ(height, 20u);
    const platform::ColorRef red = platform::rgb(255, 0, 0);
    const platform::ColorRef blue = platform::rgb(0, 0, 255);
    // Stops the test here if a draw is missing, as the lines below index both records.
    ASSERT_EQ(menu->drawn.size(), 2u);
    const Drawn& hovered = menu->drawn[0];
    EXPECT_EQ(hovered.position, 2);
    EXPECT_EQ((std::vector<int32_t> { hovered.x, hovered.y, hovered.w, hovered.h }),
        (std::vector<int32_t> { 0, 0, 40, 20 }));
    EXPECT_TRUE(hovered.highlighted);
    EXPECT_EQ(hovered.topLeft, red);
    EXPECT_EQ(hovered.bottomRight, red);
    const Drawn& plain = menu->drawn[1];
    EXPECT_EQ(plain.position, 3);
    EXPECT_FALSE(plain.highlighted);
    EXPECT_EQ(plain.topLeft, blue);
    EXPECT_EQ(plain.bottomRight, blue);
    EXPECT_FALSE(hovered.pendingAfterRelease);
    EXPECT_FALSE(plain.pendingAfterRelease);
    EXPECT_EQ(menu->chosen, 3);
    EXPECT_EQ(selected, 3);
}

TEST_F(CustomMenuTest, ALateRequestForARemovedCellIsNotAnswered)
{
    KPtrOf<PaintingMenu, KMenuPtr> menu(new PaintingMenu());
    menu->createItems(KGraphicSize(40, 20), 1, 2);
    // Keeps the cell alive after its removal, so the address in the late request still belongs to
    // an object and only its place in the menu is gone.
    KMenuItemPtr cell(menu->getItemAt(1));
    // Both the ID and the data are taken before the removal, as a message already on its way would
    // carry them.
    const uint32_t id = static_cast<uint32_t>(cell->getNativeID());
    const uintptr_t data = reinterpret_cast<uintptr_t>(static_cast<KThing*>(cell.getObjectPointer()));
    menu->removeItem(*cell);

    MeasureItemInfoWin32 measure;
    measure.itemID = id;
    measure.itemData = data;
    platform::sendMessage(
        window->getNativeWindow(), platform::WM_MEASUREITEM, 0, reinterpret_cast<platform::LParam>(&measure));
    // Nobody filled in the answer, so the sizes stay at the zeros they started with.
    EXPECT_EQ(measure.itemWidth, 0u);
    EXPECT_EQ(measure.itemHeight, 0u);
    DrawItemInfoWin32 draw;
    draw.itemID = id;
    draw.itemData = data;
    platform::sendMessage(
        window->getNativeWindow(), platform::WM_DRAWITEM, 0, reinterpret_cast<platform::LParam>(&draw));
    EXPECT_TRUE(menu->drawn.empty());

    // The remaining cell still answers.
    measure.itemID = static_cast<uint32_t>(menu->getItemAt(1).getNativeID());
    // The former second cell has moved up to position 1. Its answer shows that the window does
    // pass such messages on, and that the earlier silence was due to the removed cell.
    measure.itemData = reinterpret_cast<uintptr_t>(static_cast<KThing*>(&menu->getItemAt(1)));
    platform::sendMessage(
        window->getNativeWindow(), platform::WM_MEASUREITEM, 0, reinterpret_cast<platform::LParam>(&measure));
    EXPECT_EQ(measure.itemWidth, 40u - kMenuCheckWidthWin32);
    EXPECT_EQ(measure.itemHeight, 20u);
}


// A palette grid shown for real: its cells sit where the grid puts them, at
// the item size, and a click or the keys pick a cell.
TEST_F(CustomMenuTest, AShownPaletteIsAGridOfWholeCells)
{
    struct Case {
        const char* name;
        int16_t side, columns, rows;
    };
    const Case cases[] = { { "basic palette", 32, 4, 4 }, { "256-cell palette", 16, 16, 16 } };
    for (const Case& c : cases) {
        KPtrOf<PaintingMenu, KMenuPtr> menu(new PaintingMenu());
        menu->createItems(KGraphicSize(c.side, c.side), c.columns, c.rows);
        const int32_t n = c.columns * c.rows;
        platform::setPopupMenuDriver([&](platform::MenuHandle shown) {
            platform::NativeRect first;
            // An ASSERT in here returns from the driver only, not from the test, so after a
            // failure the click is never made.
            ASSERT_TRUE(platform::getMenuItemRect(shown, 0, first));
            for (int32_t i = 0; i < n; ++i) {
                platform::NativeRect r;
                ASSERT_TRUE(platform::getMenuItemRect(shown, i, r));
                // Cells run down a column before the next one begins, so the division gives the
                // column and the remainder the row. In the basic palette i = 5 lies in column 1,
                // row 1, that is 32 pixels right of and 32 below the first cell.
                const int32_t x = first.left + i / c.rows * c.side;
                const int32_t y = first.top + i % c.rows * c.side;
                EXPECT_EQ((std::vector<int32_t> { r.left, r.top, r.right - r.left, r.bottom - r.top }),
                    (std::vector<int32_t> { x, y, c.side, c.side }))
                    << c.name << " cell " << i + 1;
            }
            // The last cell of the second column.
            platform::NativeRect r;
            // Native index 2 * rows - 1 is position 2 * rows: cell 8 of the basic palette and cell
            // 32 of the large one.
            platform::getMenuItemRect(shown, 2 * c.rows - 1, r);
            platform::clickMenuForTest(shown, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        });
        int32_t selected = 0;
        EXPECT_TRUE(manager().doPopupMenu(*menu, *window, KGraphicPoint(10, 10), selected)) << c.name;
        pump();
        EXPECT_EQ(selected, 2 * c.rows) << c.name;
        EXPECT_EQ(menu->chosen, 2 * c.rows) << c.name;
        // Every cell was drawn plain at the item size; the clicked one then highlighted.
        ASSERT_GE(menu->drawn.size(), static_cast<size_t>(n)) << c.name;
        // The first n records are the first painting of the menu, in item order, so record i
        // belongs to position i + 1. Later records come from the highlight changing.
        for (int32_t i = 0; i < n; ++i) {
            const Drawn& d = menu->drawn[static_cast<size_t>(i)];
            EXPECT_EQ((std::vector<int32_t> { d.position, d.w, d.h }), (std::vector<int32_t> { i + 1, c.side, c.side }))
                << c.name;
            EXPECT_FALSE(d.highlighted);
            EXPECT_EQ(d.bottomRight, platform::rgb(0, 0, 255));
        }
        EXPECT_TRUE(menu->drawn.back().highlighted) << c.name;
        EXPECT_EQ(menu->drawn.back().position, 2 * c.rows) << c.name;

        // Down twice and right once: the second column's second cell.
        menu->chosen = 0;
        // The first Down lands on cell 1 and the second on cell 2; Right then adds one column of
        // cells, giving position 6 with four rows and 18 with sixteen.
        platform::setPopupMenuDriver([](platform::MenuHandle shown) {
            for (uint32_t key : { platform::VK_DOWN, platform::VK_DOWN, platform::VK_RIGHT, platform::VK_RETURN })
                platform::pressMenuKeyForTest(shown, key);
        });
        EXPECT_TRUE(manager().doPopupMenu(*menu, *window, KGraphicPoint(10, 10), selected)) << c.name;
        pump();
        EXPECT_EQ(selected, c.rows + 2) << c.name;
        EXPECT_EQ(menu->chosen, c.rows + 2) << c.name;

        // Escape: nothing picked.
        menu->chosen = 0;
        // Down comes first so that a cell is highlighted when Escape is pressed, which must still
        // pick nothing.
        platform::setPopupMenuDriver([](platform::MenuHandle shown) {
            platform::pressMenuKeyForTest(shown, platform::VK_DOWN);
            platform::pressMenuKeyForTest(shown, platform::VK_ESCAPE);
        });
        EXPECT_FALSE(manager().doPopupMenu(*menu, *window, KGraphicPoint(10, 10), selected)) << c.name;
        pump();
        EXPECT_EQ(menu->chosen, 0) << c.name;
        // The driver is kept by the platform, not by this test, so it is removed before another
        // menu is shown.
        platform::setPopupMenuDriver({});
    }
}

}
