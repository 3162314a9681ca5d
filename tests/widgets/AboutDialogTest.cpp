// The framework's about box opened over a running program's main window:
// its layout from the picture it is given, its credit lines, and what each
// way of closing it leaves behind.
#include "support/ErrorRecorder.h"
#include "support/ProgramFixture.h"

#include "platform/Resources.h"
#include "ui/KScreenFit.h"
#include "widgets/KAboutDialog.h"
#include "widgets/KTextDisplayControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace programtest;

namespace {

std::string text(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

uint32_t rgb(const KColor& C)
{
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

constexpr int16_t kPicture = 30111;
constexpr int16_t kPictureWidth = 300;
constexpr int16_t kPictureHeight = 100;

class AboutDialogTest : public ::testing::Test, public ProgramFixture {
protected:
    AboutDialogTest()
    {
        if (!KClass::isRegistered("KTextDisplayControl"))
            KTextDisplayControl::registerClass("KTextDisplayControl", KControl::getStaticClass(), 1);
        if (!KClass::isRegistered("KAboutDialog"))
            KAboutDialog::registerClass("KAboutDialog", KDialog::getStaticClass(), 1);
        // Red on the left half, blue on the right.
        std::vector<uint32_t> pixels(size_t(kPictureWidth) * kPictureHeight);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x)
                pixels[size_t(y) * kPictureWidth + x] = x < kPictureWidth / 2 ? 0xFF0000 : 0x0000FF;
        platform::addTestPictureResource(kPicture, kPictureWidth, kPictureHeight, pixels.data());
        KAboutDialog::rememberedFrame() = KGraphicRectangle(100, 100, 420, 300);
    }
    ~AboutDialogTest() override { platform::removeTestPictureResources(); }

    // A box made by its registered name, as the programs make it.
    static KAboutDialogPtr made()
    {
        KThingPtr thing(KClass::findClass("KAboutDialog")->createObject());
        return KAboutDialogPtr(dynamic_cast<KAboutDialog*>(thing.getObjectPointer()));
    }
};

}

TEST_F(AboutDialogTest, TheBoxIsLaidOutFromItsPictureWithTheCreditsScrollingBelowIt)
{
    ErrorRecorder errors;
    KAboutDialogPtr about = made();
    about->setTitle(KString("About It"));
    about->setPictureNumber(kPicture);
    for (const char* line : { "first", "", "third" })
        about->addCreditLine(KString(line));
    about->open(OpenHidden);
    pump();

    EXPECT_TRUE(about->isVisible()) << "opens shown whatever the mode";
    EXPECT_EQ(text(about->getTitle()), "About It");
    // Sized from the picture, on the screen (the run's first box centred).
    const KGraphicRectangle frame = about->getFrameRectangle();
    EXPECT_EQ(frame.getWidth(), kPictureWidth);
    EXPECT_EQ(frame.getHeight(), kPictureHeight + KAboutDialog::kTextHeight + KAboutDialog::kButtonStrip);
    EXPECT_TRUE(KScreenFit::liesOnScreen(frame));
    EXPECT_EQ(about->getStandardButtons(), int32_t(KDialog::OKButton));
    EXPECT_TRUE(about->hasOKButton());
    EXPECT_FALSE(about->hasCancelButton());

    KTextDisplayControl& credits = about->getTextDisplay();
    EXPECT_EQ(credits.getFrame(), KGraphicRectangle(0, kPictureHeight, kPictureWidth, KAboutDialog::kTextHeight));
    EXPECT_FALSE(credits.isFramed());
    EXPECT_TRUE(credits.isScrolling());
    EXPECT_TRUE(credits.getScrollTimer().isRunning());
    ASSERT_EQ(credits.getLineCount(), 3);
    // The empty line is kept, as one blank.
    EXPECT_EQ(text(static_cast<const KString&>(about->getCreditLines().getAt(1))), " ");
    EXPECT_TRUE(about->containsControl(credits));

    // The picture is drawn at its own size at the top left.
    about->refresh();
    pump();
    EXPECT_EQ(rgb(about->getPixel(10, 10)), 0xFF0000u);
    EXPECT_EQ(rgb(about->getPixel(kPictureWidth - 10, kPictureHeight - 10)), 0x0000FFu);
    about->close();
    pump();
    EXPECT_TRUE(errors.codes().empty());
}

// The bag keeps every line in order; the display keeps only its own
// maximum, the newest.
TEST_F(AboutDialogTest, MoreCreditLinesThanTheDisplayKeeps)
{
    KAboutDialogPtr about = made();
    about->setPictureNumber(kPicture);
    const int32_t count = 150;
    for (int32_t i = 0; i < count; ++i)
        about->addCreditLine(KString(std::to_string(i).c_str()));
    ASSERT_EQ(about->getCreditLines().getSize(), count);
    EXPECT_EQ(text(static_cast<const KString&>(about->getCreditLines().getAt(count - 1))), "149");
    about->open(OpenAndShow);
    pump();
    EXPECT_EQ(about->getTextDisplay().getLineCount(), KTextDisplayControl::LogLimit + 1);
    const std::string shown = text(about->getTextDisplay().getText());
    EXPECT_EQ(shown.substr(0, shown.find(' ')), std::to_string(count - KTextDisplayControl::LogLimit - 1));
    about->close();
    pump();
}

// Only OK remembers the frame; every way of closing stops the credits'
// timer and lets the box go.
TEST_F(AboutDialogTest, EachWayOfClosingStopsTheCreditsAndOnlyOKRemembersTheFrame)
{
    const struct {
        const char* how;
        std::function<void(KAboutDialog&)> close;
        bool remembers;
    } rows[] = {
        { "OK pressed", [](KAboutDialog& D) { click(dynamic_cast<KControl&>(D.getOKButton())); }, true },
        { "closed by the program", [](KAboutDialog& D) { D.close(); }, false },
        { "close box", [](KAboutDialog& D) { platform::synthetic::sendClose(D.getNativeWindow()); }, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        KAboutDialog::rememberedFrame() = KGraphicRectangle(100, 100, 420, 300);
        KAboutDialogPtr about = made();
        about->setPictureNumber(kPicture);
        about->addCreditLine(KString("line"));
        about->open(OpenAndShow);
        pump();
        // Opening sized the remembered frame from the picture, in place.
        const KGraphicRectangle sized = about->getFrameRectangle();
        EXPECT_EQ(KAboutDialog::rememberedFrame(), sized);
        KGraphicRectangle moved = sized;
        moved.setX(static_cast<int16_t>(moved.getX() + 40));
        moved.setY(static_cast<int16_t>(moved.getY() + 20));
        about->setFrame(moved);
        pump();
        KTextDisplayControlPtr credits(about->getTextDisplay());

        row.close(*about);
        pump();
        EXPECT_FALSE(about->isOpen());
        EXPECT_FALSE(credits->isScrolling());
        EXPECT_FALSE(credits->getScrollTimer().isRunning());
        EXPECT_FALSE(credits->getScrollTimer().hasTarget());
        EXPECT_EQ(KAboutDialog::rememberedFrame(), row.remembers ? moved : sized);
        // Nothing but the test holds the box.
        EXPECT_EQ(about->getReferenceCount(), 2);

        // The next box opens at the remembered place, sized from its own
        // picture.
        KAboutDialogPtr next = made();
        next->setPictureNumber(kPicture);
        next->open(OpenAndShow);
        EXPECT_EQ(next->getFrameRectangle().getOrigin(), KAboutDialog::rememberedFrame().getOrigin());
        EXPECT_EQ(next->getFrameRectangle().getWidth(), kPictureWidth);
        next->close();
        pump();
    }
}
