#include "MenuFixture.h"

#include "app/editor/TapeObjectMenu.h"
#include "graphics/KGraphicPoint.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "platform/Resources.h"
#include "ui/KCustomMenuItem.h"

#include <map>
#include <vector>

namespace {

using namespace menutest;

// One drawn cell as the menu's entry shows it, row by row.
struct Cell {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<platform::ColorRef> pixels;
    platform::ColorRef at(int32_t X, int32_t Y) const { return pixels[size_t(Y * width + X)]; }
};

// The menu as the program has it, keeping what each draw left in the
// entry's picture.
class ReadBackMenu : public TapeObjectMenu {
public:
    bool doDrawItem(KMenuEvent& E) override
    {
        auto* cell = dynamic_cast<KCustomMenuItem*>(&E.getMenuItem());
        const DrawItemInfoWin32* request = cell ? cell->getDrawRequest() : nullptr;
        auto* dc = request ? static_cast<platform::DeviceContext*>(request->deviceContext) : nullptr;
        const platform::NativeRect r = request ? request->itemRect : platform::NativeRect {};
        const bool drew = TapeObjectMenu::doDrawItem(E);
        if (drew && dc) {
            Cell out { r.right - r.left, r.bottom - r.top, {} };
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    out.pixels.push_back(dc->getPixel(x, y));
            drawn[{ cell->getID(), cell->isHighlighted() }] = out;
        }
        return drew;
    }
    std::map<std::pair<int32_t, bool>, Cell> drawn;
};

platform::ColorRef screen(KStandardColor C)
{
    uint16_t r = 0, g = 0, b = 0;
    KColor(C).getRGB(r, g, b);
    return platform::rgb(uint8_t(r >> 8), uint8_t(g >> 8), uint8_t(b >> 8));
}

// The resource picture's pixel, read as a device shows it.
platform::ColorRef resourcePixel(int32_t Number, int32_t X, int32_t Y)
{
    auto bitmap = platform::loadPictureResource(Number);
    if (!bitmap)
        return 0xFFFFFFFFu;
    auto dc = platform::DeviceContext::createMemory();
    dc->selectBitmap(bitmap.get());
    const platform::ColorRef c = dc->getPixel(X, Y);
    dc->selectBitmap(nullptr);
    return c;
}

// The rightmost column of the text area holding a pixel other than the
// background; -1 when the area is blank.
int32_t inkRight(const Cell& C, platform::ColorRef Background)
{
    int32_t right = -1;
    for (int32_t y = 6; y < C.height - 1; ++y)
        for (int32_t x = 47; x < 47 + 96 && x < C.width; ++x)
            if (C.at(x, y) != Background)
                right = std::max(right, x);
    return right;
}

using TapeObjectMenuTest = MenuFixture;

const int32_t kOrder[] = { 0, 2, 3, 10, 9, 6, 4, 7, 1, 5 };

// Ten cells of 146 x 26 in one column, in the same order whatever kind the
// caller preset; a pick gives the kind of the cell.
TEST_F(TapeObjectMenuTest, TenKindsInOneColumnWhateverIsPreset)
{
    TapeObjectMenuPtr menu;
    menu.newObject();
    EXPECT_EQ(text(menu->getTitle()), "Tape Object");
    menu->setSelectedKind(TapeObject::kPause);
    ASSERT_EQ(menu->getNumberOfItems(), 10);
    ASSERT_EQ(platform::getMenuItemCount(menu->getNativeMenu()), 10);
    for (int32_t i = 0; i < 10; ++i) {
        EXPECT_EQ(menu->getItemAt(i + 1).getID(), kOrder[i]) << i;
        const platform::MenuEntry entry = platform::getMenuEntry(menu->getNativeMenu(), i);
        EXPECT_EQ(entry.kind, platform::MenuEntryKind::OwnerDraw) << i;
        EXPECT_FALSE(entry.newColumn) << i;
    }
    // Made by its class name, as the registration has it.
    KClass* record = KClass::findClass("TapeObjectMenu");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getSuperClass(), KClass::findClass("KCustomMenu"));
    KThingPtr made(record->createObject());
    EXPECT_NE(dynamic_cast<TapeObjectMenu*>(made.getObjectPointer()), nullptr);

    struct Pick {
        int32_t position;
        int32_t kind;
    };
    for (const Pick& p : { Pick { 1, TapeObject::kNone }, Pick { 8, TapeObject::kWipeOut } }) {
        uint32_t width = 0, height = 0;
        const uint32_t id = static_cast<uint32_t>(menu->getItemAt(p.position).getNativeID());
        platform::setPopupMenuAnswerer([&](platform::MenuHandle shown) {
            EXPECT_TRUE(platform::measureOwnerDrawItem(shown, 0, width, height));
            return id;
        });
        int32_t selected = 0;
        EXPECT_TRUE(KMenuManager::getMenuManager().doPopupMenu(*menu, window(), KGraphicPoint(10, 10), selected));
        pump();
        EXPECT_EQ(selected, p.position);
        EXPECT_EQ(menu->getSelectedKind(), p.kind);
        EXPECT_EQ(width + kMenuCheckWidthWin32, 146u);
        EXPECT_EQ(height, 26u);
    }
    platform::setPopupMenuAnswerer({});
}

// Each cell: the menu colour, or the highlight colour inside and as its
// frame; the kind's own picture at 3, 3; its name to the right.
TEST_F(TapeObjectMenuTest, CellsShowTheKindsPictureAndName)
{
    KPtrOf<ReadBackMenu, KMenuPtr> menu(new ReadBackMenu());
    platform::setPopupMenuAnswerer([](platform::MenuHandle shown) {
        for (int32_t i = 0; i < 10; ++i) {
            EXPECT_TRUE(platform::drawOwnerDrawItem(shown, i, false)) << i;
            EXPECT_TRUE(platform::drawOwnerDrawItem(shown, i, true)) << i;
        }
        return 0u;
    });
    int32_t selected = 0;
    KMenuManager::getMenuManager().doPopupMenu(*menu, window(), KGraphicPoint(10, 10), selected);
    pump();
    platform::setPopupMenuAnswerer({});

    const std::map<int32_t, int32_t> pictures = { { 0, 20000 }, { 1, 20008 }, { 2, 20001 }, { 3, 20002 },
        { 4, 20006 }, { 5, 20009 }, { 6, 20005 }, { 7, 20007 }, { 9, 20004 }, { 10, 20003 } };
    std::map<int32_t, int32_t> ink;
    for (int32_t kind : kOrder) {
        SCOPED_TRACE(kind);
        for (bool lit : { false, true }) {
            SCOPED_TRACE(lit ? "highlighted" : "plain");
            ASSERT_EQ(menu->drawn.count({ kind, lit }), 1u);
            const Cell& c = menu->drawn[{ kind, lit }];
            ASSERT_EQ(c.width, 146);
            ASSERT_EQ(c.height, 26);
            const platform::ColorRef inside = lit ? screen(kColorHighlight) : screen(kColorMenu);
            EXPECT_EQ(c.at(0, 13), lit ? screen(kColorSelection) : inside);
            EXPECT_EQ(c.at(145, 25), lit ? screen(kColorSelection) : inside);
            EXPECT_EQ(c.at(1, 13), inside);
            EXPECT_EQ(c.at(2, 2), inside);
            // The picture, corner to corner and in its middle.
            for (auto [x, y] : { std::pair { 0, 0 }, { 39, 19 }, { 20, 10 }, { 14, 8 } })
                EXPECT_EQ(c.at(3 + x, 3 + y), resourcePixel(pictures.at(kind), x, y)) << x << "," << y;
            EXPECT_EQ(c.at(44, 13), inside);
            const int32_t right = inkRight(c, inside);
            EXPECT_GT(right, 47);
            if (!lit)
                ink[kind] = right;
        }
    }
    // Longer names reach further.
    EXPECT_GT(ink[TapeObject::kWipeOut], ink[TapeObject::kNone]);
    EXPECT_GT(ink[TapeObject::kSpeech], ink[TapeObject::kWait]);
}

// Nothing is drawn for a plain item, for a cell outside a draw request or
// once the grid is gone.
TEST_F(TapeObjectMenuTest, NoDrawingWithoutACustomItemOrAGrid)
{
    TapeObjectMenuPtr menu;
    menu.newObject();
    KMenuEventPtr event(new KMenuEvent());
    event->setType(KMenuEvent::DrawItem);
    event->setMenu(*menu);
    KMenuItemPtr plain(new KMenuItem());
    event->setMenuItem(*plain);
    EXPECT_FALSE(menu->doDrawItem(*event));
    // A custom cell outside a draw request has no device.
    event->setMenuItem(menu->getItemAt(1));
    EXPECT_FALSE(menu->doDrawItem(*event));
    menu->setGrid(0, 0);
    EXPECT_FALSE(menu->doDrawItem(*event));
    // Every code has its picture but the actor motion.
    for (int32_t kind = 0; kind <= 12; ++kind)
        EXPECT_EQ(TapeObjectMenu::pictureOfKind(kind) != 0, kind != TapeObject::kActorMotion) << kind;
    EXPECT_EQ(TapeObjectMenu::pictureOfKind(13), 0);
    EXPECT_EQ(TapeObjectMenu::pictureOfKind(-1), 0);
}

}
