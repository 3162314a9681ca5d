/*
 * Saves a small project holding a wipe and a picture, opens it again through the shared
 * TumbalActions, plays it to the end and reads single pixels off the page. The fixture owns that
 * shared object: it is created and given the page before each test, and loses the page before it
 * is destroyed.
 */
#include "tape/PageFixture.h"

#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/WipeOut.h"
#include "platform/Screen.h"
#include "support/ErrorRecorder.h"

using namespace pagetest;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;

class PicturedProjectTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        platform::setScreenSizeForTest(1024, 768);
        TumbalActions::createTumbalActions();
        // The page has to be shown before the actions are handed the system object below. TearDown
        // goes the other way round, so the actions hold no page once the page goes.
        showPage(320, 240);
        TumbalActions::getTumbalActions().setPage(system.getObjectPointer());
    }
    void TearDown() override
    {
        TumbalActions::getTumbalActions().setPage(nullptr);
        TumbalActions::destroyTumbalActions();
        platform::setScreenSizeForTest(0, 0);
        PageFixture::TearDown();
    }
};

}

// Saved from elsewhere, its picture named by a Windows path: opened, the
// picture is found in Media and the story plays on the page.
TEST_F(PicturedProjectTest, AStoryOfPicturesAndTransitionsOpensAndPlays)
{
    fs::create_directories(folder / "Story" / "Media");
    const fs::path picture = writePicture("Pic.bmp", 4, 4, [](int, int) { return kGreen; });
    // Moved, not copied, so the picture can be found only in the Media folder beside the document.
    fs::rename(picture, folder / "Story" / "Media" / "Pic.bmp");

    TumbalProjectPtr made(new TumbalProject());
    Tape& story = made->getTape();
    story.setPageWidth(320);
    story.setPageHeight(240);
    WipeOutPtr cover(new WipeOut());
    cover->setEffect(WipeOut::kWipeLeft);
    cover->setColor(colorOf(kBlue));
    story.insertTapeObject(*cover);
    TumbalImagePtr image(new TumbalImage());
    KPath stored;
    stored.setFromString(KString("C:\\My Stories\\Media\\Pic.bmp"), KPath::FormWindows);
    image->setFileReference(KFileReference(stored));
    image->setBounds(KGraphicRectangle(100, 100, 40, 20));
    story.insertTapeObject(*image);
    KFileReferencePtr document(new KFileReference(nativePath(folder / "Story" / "Story.TPD")));
    ASSERT_TRUE(made->save(*document));

    ErrorRecorder errors;
    TumbalActions& actions = TumbalActions::getTumbalActions();
    ASSERT_TRUE(actions.openProject(*document));
    Tape& opened = actions.getProject().getTape();
    ASSERT_EQ(opened.getSize(), 2);
    EXPECT_EQ(static_cast<TumbalImage&>(opened.getTapeObjectAt(1)).getFileReference().getNativeText(),
        (folder / "Story" / "Media" / "Pic.bmp").string());

    actions.play(false, false, false);
    // At most 400 ticks, so a story that never ends fails below instead of hanging the run.
    for (int n = 0; n < 400 && opened.isPlaying(); ++n)
        tick();
    EXPECT_FALSE(opened.isPlaying());
    EXPECT_EQ(pixel(5, 5), kBlue);
    EXPECT_EQ(pixel(319, 239), kBlue);
    // The centre of the picture's bounds: 100 + 40 / 2 and 100 + 20 / 2. The corner pixels above
    // lie outside them and show the wipe's colour.
    EXPECT_EQ(pixel(120, 110), kGreen);
    EXPECT_TRUE(errors.codes().empty());
}
