// The program's own about boxes, made through the class registry and opened
// over the editor's main window: the layout from the picture, the sliding
// banner, and what closing leaves running.
#include "MenuFixture.h"

#include "app/dialogs/TumbalAboutDialog.h"
#include "app/dialogs/ZAboutDialog.h"
#include "kernel/KNativeDisplay.h"
#include "platform/Resources.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"

#include <functional>
#include <vector>

namespace {

using namespace menutest;

uint32_t rgb(const KColor& C)
{
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

// Each column of the test strip has its own colour.
uint32_t stripColour(int32_t X) { return 0x400000u | uint32_t(X & 0xFF) << 8 | uint32_t(X >> 8); }

void addPicture(int16_t Number, int32_t Width, int32_t Height, const std::function<uint32_t(int32_t, int32_t)>& Colour)
{
    std::vector<uint32_t> pixels(size_t(Width) * size_t(Height));
    for (int32_t y = 0; y < Height; ++y)
        for (int32_t x = 0; x < Width; ++x)
            pixels[size_t(y) * size_t(Width) + size_t(x)] = Colour(x, y);
    platform::addTestPictureResource(Number, Width, Height, pixels.data());
}

class AboutDialogsTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        ZAboutDialog::rememberedFrame().forget();
        TumbalAboutDialog::rememberedFrame().forget();
    }
    void TearDown() override
    {
        for (KDialog* open = front<KDialog>(); open; open = front<KDialog>()) {
            open->close();
            pump();
        }
        platform::removeTestPictureResources();
        MenuFixture::TearDown();
    }
    template <class T> static KPtrOf<T, KDialogPtr> made(const char* Name)
    {
        KThingPtr thing(KClass::findClass(Name)->createObject());
        return KPtrOf<T, KDialogPtr>(dynamic_cast<T*>(thing.getObjectPointer()));
    }
    static void click(KControl& Button)
    {
        namespace s = platform::synthetic;
        platform::WindowHandle h = getControlHWNDWin32(Button);
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
        pump();
    }
    static void tick(TumbalAboutDialog& D, int Times)
    {
        for (int i = 0; i < Times; ++i)
            D.handleTimer(D.getBannerTimer());
    }
    // What the window shows at the banner's first row, column C.
    static uint32_t bannerShows(TumbalAboutDialog& D, int16_t C)
    {
        return rgb(D.getPixel(static_cast<int16_t>(TumbalAboutDialog::kBannerX + C), TumbalAboutDialog::kBannerY));
    }
};

}

TEST_F(AboutDialogsTest, BothClassesAreRegisteredAndMadeByName)
{
    const struct {
        const char* name;
        const char* parent;
        int32_t version;
    } rows[] = { { "ZAboutDialog", "KDialog", 2 }, { "TumbalAboutDialog", "ZAboutDialog", 1 } };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(KClass::isRegistered(row.name));
        const KClass* record = KClass::findClass(row.name);
        EXPECT_STREQ(record->getSuperClass()->getName(), row.parent);
        EXPECT_EQ(record->getVersion(), row.version);
        KThingPtr thing(record->createObject());
        ASSERT_TRUE(thing.hasObject());
        EXPECT_EQ(thing->getClass(), record);
    }
    // The create procedure's box shows the program's picture.
    auto box = made<ZAboutDialog>("ZAboutDialog");
    ASSERT_TRUE(box->hasPicture());
    EXPECT_EQ(box->getPicture().getSize(), KGraphicSize(400, 220));
    EXPECT_EQ(box->getStandardButtons(), 0);
}

// The layout size is the picture's, raised to 220 x 150; the window is 40
// pixels lower without its OK button.
TEST_F(AboutDialogsTest, TheLayoutFollowsThePictureRaisedToItsLeastSize)
{
    const struct {
        int16_t number;
        int16_t width, height;
        int16_t W, H;
    } rows[] = {
        { 30201, 100, 80, 220, 150 },
        { 30202, 300, 100, 300, 150 },
        { 30203, 200, 400, 220, 400 },
        { 30204, 400, 220, 400, 220 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.number);
        addPicture(row.number, row.width, row.height, [](int32_t, int32_t) { return 0x00A000u; });
        for (bool withOK : { true, false }) {
            SCOPED_TRACE(withOK);
            ZAboutDialog::rememberedFrame().forget();
            ZAboutDialogPtr box(new ZAboutDialog(row.number));
            const int16_t W = row.W, H = row.H;
            EXPECT_EQ(box->getLayoutSize(), KGraphicSize(W, H));
            EXPECT_EQ(box->getOwnOKButton().getFrame(), KGraphicRectangle(W / 2 - 40, H + 62, 80, 20));
            EXPECT_EQ(text(box->getOwnOKButton().getTitle()), "OK");
            EXPECT_EQ(box->getLine(4).getFrame(), KGraphicRectangle(2, H + 4, (2 * W) / 3, 48));
            EXPECT_EQ(box->getLine(4).getAlignment(), kTextAlignLeft);
            for (int16_t n = 1; n <= 3; ++n) {
                EXPECT_EQ(box->getLine(n).getFrame(), KGraphicRectangle(2 * (W / 3), H + 4 + (n - 1) * 12, W / 3, 48));
                EXPECT_EQ(box->getLine(n).getAlignment(), kTextAlignRight);
            }

            box->open(withOK);
            pump();
            ASSERT_TRUE(box->isOpen());
            KGraphicRectangle expected(0, 0, W + 4, H + (withOK ? 92 : 52));
            expected.centerIn(KGraphicRectangle(
                0, 0, static_cast<int16_t>(knsGetScreenWidth()), static_cast<int16_t>(knsGetScreenHeight())));
            EXPECT_EQ(box->getFrameRectangle(), expected);
            // The button stays from construction on; without it shown it lies
            // below the window's lower edge.
            EXPECT_TRUE(box->containsControl(box->getOwnOKButton()));
            EXPECT_EQ(box->getOwnOKButton().getFrame().getY() + 20 <= box->getFrameRectangle().getHeight(), withOK);
            EXPECT_FALSE(box->hasOKButton()) << "no standard buttons";

            // The whole picture fills the frame's inside, stretched when small.
            box->refresh();
            pump();
            EXPECT_EQ(rgb(box->getPixel(2, 2)), 0x00A000u);
            EXPECT_EQ(rgb(box->getPixel(W + 1, H + 1)), 0x00A000u);
            EXPECT_NE(rgb(box->getPixel(W + 2, H + 2)), 0x00A000u) << "the sunken frame round it";
            box->close();
            pump();
        }
    }
}

TEST_F(AboutDialogsTest, ItsOwnOKClosesTheBoxWhichOpensAgainWhereItWasClosed)
{
    ErrorRecorder errors;
    auto box = made<ZAboutDialog>("ZAboutDialog");
    box->setInfoText(KString("Made with care"));
    EXPECT_EQ(text(box->getLine(4).getText()), "Made with care");
    box->open(true);
    pump();
    KGraphicRectangle moved = box->getFrameRectangle();
    moved.setX(static_cast<int16_t>(moved.getX() + 25));
    box->setFrame(moved);
    pump();
    click(box->getOwnOKButton());
    pump();
    EXPECT_FALSE(box->isOpen());
    EXPECT_FALSE(box->containsControl(box->getOwnOKButton()));
    EXPECT_EQ(ZAboutDialog::rememberedFrame().getFrame(), moved);

    // The same box again, with its button again; a new one opens there too.
    box->open(true);
    pump();
    EXPECT_EQ(box->getFrameRectangle(), moved);
    EXPECT_TRUE(box->containsControl(box->getOwnOKButton()));
    box->close();
    auto next = made<ZAboutDialog>("ZAboutDialog");
    next->open(false);
    EXPECT_EQ(next->getFrameRectangle(), moved);
    next->close();
    pump();
    EXPECT_TRUE(errors.codes().empty());
}

// The box keeps its border without a title bar, and opens where the plain
// about box was last closed; its own frame is only written by its close.
TEST_F(AboutDialogsTest, TheBannerBoxHasNoTitleBarAndOpensAtThePlainBoxsFrame)
{
    auto plain = made<ZAboutDialog>("ZAboutDialog");
    plain->open(true);
    pump();
    KGraphicRectangle there = plain->getFrameRectangle();
    there.setY(static_cast<int16_t>(there.getY() + 30));
    plain->setFrame(there);
    plain->close();
    pump();

    auto box = made<TumbalAboutDialog>("TumbalAboutDialog");
    // The product word as the test's language shows it, and the version.
    EXPECT_EQ(text(box->getLine(1).getText()), "Tessuma v3.3.4");
    EXPECT_FALSE(box->getStyleFlags().isSet(KWindow::CaptionStyle));
    EXPECT_TRUE(box->getStyleFlags().isSet(KWindow::BorderStyle));
    box->open(true);
    pump();
    ASSERT_TRUE(box->isOpen());
    EXPECT_EQ(box->getFrameRectangle(), there);
    EXPECT_EQ(platform::getWindowStyle(box->getNativeWindow()) & platform::WS_CAPTION, platform::WS_BORDER);
    EXPECT_EQ(platform::synthetic::desktopDecoration(box->getNativeWindow()),
        platform::synthetic::DesktopDecoration::Border);

    KGraphicRectangle moved = there;
    moved.setX(static_cast<int16_t>(moved.getX() - 50));
    box->setFrame(moved);
    click(box->getOwnOKButton());
    pump();
    EXPECT_FALSE(box->isOpen());
    EXPECT_EQ(TumbalAboutDialog::rememberedFrame().getFrame(), moved);
    EXPECT_EQ(ZAboutDialog::rememberedFrame().getFrame(), there);
}

// The banner: a 400-pixel window on the strip slides one pixel a tick to
// the strip's right end, turns, and slides back; other timers draw nothing.
TEST_F(AboutDialogsTest, TheBannerSlidesToTheStripsEndsAndBack)
{
    addPicture(TumbalAboutDialog::kBannerPicture, 1200, 113, [](int32_t x, int32_t) { return stripColour(x); });
    auto box = made<TumbalAboutDialog>("TumbalAboutDialog");
    KTimer& timer = box->getBannerTimer();
    // A box not yet open does not tick, nor does its timer hold it.
    EXPECT_FALSE(timer.isRunning());
    EXPECT_FALSE(timer.hasTarget());
    EXPECT_EQ(timer.getPeriod(), 30);
    EXPECT_EQ(timer.getMode(), int32_t(KTimer::BoundedCatchUp));
    EXPECT_EQ(timer.getCatchUpLimit(), 500);
    EXPECT_EQ(box->getBanner().getSize(), KGraphicSize(1200, 113));
    EXPECT_EQ(box->getBannerOffset(), 0);
    EXPECT_EQ(box->getBannerStep(), 1);
    box->open(true);
    pump();
    EXPECT_TRUE(timer.isRunning());
    EXPECT_EQ(&timer.getTarget(), box.getObjectPointer());
    // The test gives the ticks from here on.
    timer.stop();

    const struct {
        int ticks; // from the start
        int16_t offset;
        int16_t step;
    } rows[] = {
        { 1, 1, 1 },
        { 400, 400, 1 },
        { 800, 800, -1 },
        { 801, 799, -1 },
        { 1600, 0, -1 },
        { 1601, 0, 1 },
        { 1602, 1, 1 },
    };
    int done = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.ticks);
        tick(*box, row.ticks - done);
        done = row.ticks;
        EXPECT_EQ(box->getBannerOffset(), row.offset);
        EXPECT_EQ(box->getBannerStep(), row.step);
        for (int16_t c : { int16_t(0), int16_t(199), int16_t(399) })
            EXPECT_EQ(bannerShows(*box, c), stripColour(row.offset + c)) << c;
    }

    // Another timer's tick changes nothing.
    tick(*box, 799);
    ASSERT_EQ(box->getBannerOffset(), 800);
    EXPECT_EQ(bannerShows(*box, 399), stripColour(1199)) << "the strip's last column, nothing beyond";
    KTimerPtr other(new KTimer());
    box->handleTimer(*other);
    EXPECT_EQ(box->getBannerOffset(), 800);
    EXPECT_EQ(box->getBannerStep(), -1);
    box->close();
    pump();
}

// A strip shorter than the window's reach shows what it has and no more.
TEST_F(AboutDialogsTest, AShortStripShowsOnlyWhatItHas)
{
    ErrorRecorder errors;
    addPicture(TumbalAboutDialog::kBannerPicture, 500, 60, [](int32_t x, int32_t) { return stripColour(x); });
    auto box = made<TumbalAboutDialog>("TumbalAboutDialog");
    box->open(true);
    pump();
    box->getBannerTimer().stop();
    const uint32_t below = rgb(box->getPixel(TumbalAboutDialog::kBannerX, TumbalAboutDialog::kBannerY + 80));
    // At offset 100 the strip's last column shows at the window's last.
    tick(*box, 100);
    EXPECT_EQ(bannerShows(*box, 399), stripColour(499));
    tick(*box, 1);
    EXPECT_EQ(bannerShows(*box, 0), stripColour(101));
    EXPECT_EQ(bannerShows(*box, 398), stripColour(499));
    EXPECT_EQ(bannerShows(*box, 399), stripColour(499)) << "left as it was: the strip has nothing there";
    EXPECT_EQ(rgb(box->getPixel(TumbalAboutDialog::kBannerX, TumbalAboutDialog::kBannerY + 80)), below);
    tick(*box, 699);
    EXPECT_EQ(box->getBannerOffset(), 800);
    box->close();
    pump();
    EXPECT_TRUE(errors.codes().empty());
}

// Closed in any way, the box's timer stops and lets the box go; a box made
// and never opened stops at its first tick; one opened again slides again.
TEST_F(AboutDialogsTest, ClosingStopsTheBannerAndLetsTheBoxGo)
{
    const struct {
        const char* how;
        std::function<void(TumbalAboutDialog&)> close;
    } rows[] = {
        { "its OK", [](TumbalAboutDialog& D) { click(D.getOwnOKButton()); } },
        { "closed by the program", [](TumbalAboutDialog& D) { D.close(); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        auto box = made<TumbalAboutDialog>("TumbalAboutDialog");
        box->open(true);
        pump();
        ASSERT_TRUE(box->getBannerTimer().isRunning());
        row.close(*box);
        pump();
        EXPECT_FALSE(box->isOpen());
        EXPECT_FALSE(box->getBannerTimer().isRunning());
        EXPECT_FALSE(box->getBannerTimer().hasTarget());
        // Only the test holds it now.
        EXPECT_EQ(box->getReferenceCount(), 2);

        box->open(false);
        pump();
        EXPECT_TRUE(box->getBannerTimer().isRunning());
        box->close();
        pump();
    }

    auto unopened = made<TumbalAboutDialog>("TumbalAboutDialog");
    tick(*unopened, 1);
    EXPECT_FALSE(unopened->getBannerTimer().isRunning());
    EXPECT_FALSE(unopened->getBannerTimer().hasTarget());
    EXPECT_EQ(unopened->getReferenceCount(), 2);
}
