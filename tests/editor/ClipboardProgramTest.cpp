// The clipboard in a program started as the programs start: a picture that
// another program puts on the system clipboard reaches the clipboard
// manager through the main window's viewer chain, and the next paste writes
// it into the project's "Media" folder.

#include "support/ProgramFixture.h"

#include "animation/KAnimationClassBinding.h"
#include "app/document/TumbalActions.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalPause.h"
#include "core/KFileType.h"
#include "graphics/KImage.h"
#include "kernel/KClipboardManager.h"
#include "multimedia/KMediaClassRegistration.h"
#include "platform/Clipboard.h"
#include "support/MessageBoxAnswerer.h"
#include "widgets/KWidgetClassBinding.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The media and tape layers are bound before the program starts, so that
// its start registers them with the rest.
struct MediaLayersBound {
    MediaLayersBound()
    {
        bindWidgetClasses();
        bindMultimediaClasses();
        bindAnimationClasses();
    }
};

// The main window's page display is not this test's: a refresh does
// nothing.
class PageWindow : public TumbalWindow {
public:
    void refreshCurrentElement(bool) override { }
};

class ClipboardProgramTest : public testing::Test {
protected:
    void SetUp() override
    {
        registerMediaClasses();
        registerTapeClasses();
        if (!KFileTypeHandler::hasAssociation(KString("BMP")))
            KFileTypeHandler::makeAssociation(KString("BMP"), KString("????"), KString("????"), KString("BMP"));
        TumbalClipboard::registerClass("TumbalClipboard", KClass::findClass("KThing"), 1);
        folder = fs::temp_directory_path() / ("kelvaro-clipboard-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Story" / "Media");
        TumbalActions::createTumbalActions();
        TumbalProjectPtr project(new TumbalProject());
        story = new Tape();
        project->setTape(*story);
        KPath doc;
        doc.setFromNativeString(KString((folder / "Story" / "Story.TPD").string().c_str()));
        KFileReferencePtr ref(new KFileReference(doc));
        project->setFileReference(*ref);
        TumbalActions::getTumbalActions().setProject(*project);
        new PageWindow();
        TumbalWindow::getTumbalWindow().setTape(*story);
        TumbalClipboard::createTumbalClipboard();
    }
    void TearDown() override
    {
        TumbalClipboard::destroyTumbalClipboard();
        TumbalWindow::releaseTumbalWindow();
        story.releaseObject();
        TumbalActions::destroyTumbalActions();
        fs::remove_all(folder);
    }

    MediaLayersBound bound;
    programtest::ProgramFixture program;
    fs::path folder;
    TapePtr story;
};

TEST_F(ClipboardProgramTest, APictureFromAnotherProgramIsPastedAsAPictureFile)
{
    ASSERT_TRUE(KClipboardManager::hasClipboardManager());
    TumbalPausePtr pause(new TumbalPause());
    story->insertTapeObject(*pause);
    platform::ClipboardImage picture;
    picture.width = 2;
    picture.height = 2;
    picture.pixels = { 0xFF00FF00, 0xFF00FF00, 0xFF0000FF, 0xFF0000FF };
    ASSERT_TRUE(platform::openClipboard(nullptr));
    platform::emptyClipboard();
    ASSERT_TRUE(platform::setClipboardImage(picture));
    platform::closeClipboard();
    program.pump();
    KThingPtr held;
    ASSERT_TRUE(KClipboardManager::getClipboardManager().getObject(held));
    ASSERT_NE(dynamic_cast<KImage*>(&held.getObject()), nullptr);
    // What the application's clipboard handler does with a picture.
    TumbalClipboard::getTumbalClipboard().setPictureAvailable(true);
    MessageBoxAnswerer boxes;
    TumbalClipboard::getTumbalClipboard().pasteDefault();
    const fs::path written = folder / "Story" / "Media" / "Picture-1.BMP";
    ASSERT_TRUE(fs::exists(written));
    ASSERT_EQ(story->getSize(), 2);
    auto* image = dynamic_cast<TumbalImage*>(&story->getTapeObjectAt(1));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getFileReference().getNativeText(), written.string());
    KImagePtr back(new KImage());
    KPath path;
    path.setFromNativeString(KString(written.string().c_str()));
    back->createFromFile(path);
    ASSERT_EQ(back->getSize().getWidth(), 2);
    uint16_t r = 0, g = 0, b = 0;
    back->getGraphicDevice().getPixel(0, 1).getRGB(r, g, b);
    EXPECT_EQ(b >> 8, 0xFF);
    EXPECT_EQ(g >> 8, 0);
}

}
