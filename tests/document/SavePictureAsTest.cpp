/*
 * Checks the command that saves the page as a picture: the name and folder it proposes, and the
 * pixels that reach the file. The fixture builds a small sprite system that draws a plain page and
 * a cursor sprite onto an image standing in for the screen. The command gets that system as its
 * page and the sprite as its pen preview. File dialogs are answered by the test, so nothing waits
 * for a user.
 */
#include "tape/PageFixture.h"

#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "app/document/TumbalActions.h"
#include "core/KFileSystem.h"
#include "support/DialogAnswerer.h"
#include "ui/KDialogHandler.h"

#include <cstdlib>

using namespace pagetest;

namespace {

// The two colours differ, so one pixel is enough to tell the page from the cursor.
constexpr uint32_t kPage = 0x3060C0;
constexpr uint32_t kCursor = 0xFF0000;

// The page on a screen image with the drawing tool's cursor sprite over
// it; the pictures folder is the one of a home of the test's own.
class SavePictureAsTest : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        if (const char* home = std::getenv("HOME"))
            oldHome = home;
        ::setenv("HOME", folder.string().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (folder / "config").string().c_str(), 1);
        // The home has been moved into the test's folder by now, ahead of the file system's
        // creation, so that a home looked up there is already the test's.
        std::filesystem::create_directories(pictures());
        KFileSystem::createFileSystem();
        KDialogHandler::createDialogHandler();
        TumbalActions::createTumbalActions();

        // The tape lets go of the base fixture's sprite system before that is replaced by the new
        // one below.
        tape->clearSpriteSystem();
        screen = new KImage();
        screen->create(KGraphicSize(64, 48));
        system = new KSpriteSystem();
        system->setSceneRectangle(KGraphicRectangle(0, 0, 64, 48));
        system->setDevice(&screen->getGraphicDevice());
        system->getBackground().getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 64, 48), colorOf(kPage));
        layer = new KSpriteLayer();
        system->addLayer(*layer);
        KImagePtr arrow(new KImage());
        arrow->create(KGraphicSize(8, 8));
        arrow->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 8, 8), colorOf(kCursor));
        cursor = new KSprite();
        cursor->addImage(*arrow);
        // Eight pixels from 10 on reach to 17 both ways, so 12,12 lies inside the cursor and 17,17
        // is its last pixel.
        cursor->setPosition(10, 10);
        cursor->setVisible(1);
        layer->addSprite(*cursor);
        system->redrawAll();
        actions().setPage(system.getObjectPointer());
        actions().setPenPreview(cursor.getObjectPointer());
    }
    void TearDown() override
    {
        // The actions were given plain pointers to the sprite and the system, so these are
        // withdrawn while both still exist.
        actions().setPenPreview(nullptr);
        actions().setPage(nullptr);
        TumbalActions::destroyTumbalActions();
        system->removeAllLayers();
        KDialogHandler::destroyDialogHandler();
        KFileSystem::destroyFileSystem();
        // An empty string stands for a HOME that was not set, so the variable is removed rather
        // than set to nothing.
        if (oldHome.empty())
            ::unsetenv("HOME");
        else
            ::setenv("HOME", oldHome.c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
        PageFixture::TearDown();
    }
    TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    std::filesystem::path pictures() const { return folder / "Pictures"; }
    uint32_t shown(int x, int y) { return rgbOf(screen->getGraphicDevice().getPixel(int16_t(x), int16_t(y))); }

    std::string oldHome;
    KImagePtr screen;
    KSpriteLayerPtr layer;
    KSpritePtr cursor;
};

}

TEST_F(SavePictureAsTest, TheNextFreePictureNameInThePicturesFolder)
{
    // Both cases share one folder, so the one that needs it empty comes first.
    struct Case {
        std::vector<const char*> present;
        const char* proposed;
    } cases[] = { { {}, "Picture-1.BMP" }, { { "Picture-1.BMP", "Picture-2.BMP" }, "Picture-3.BMP" } };
    for (const Case& c : cases) {
        for (const char* name : c.present)
            writePicture(std::string("Pictures/") + name, 2, 2, [](int, int) { return 0u; });
        DialogAnswerer dialogs; // cancels
        actions().savePictureAs();
        ASSERT_EQ(dialogs.requests().size(), 1u);
        const platform::StandardDialogRequest& r = dialogs.requests()[0];
        EXPECT_EQ(std::filesystem::path(r.fileName).filename().string(), c.proposed);
        // Joining an empty name adds a closing separator, and normalising keeps it, so the folder
        // in the request must end in one too.
        EXPECT_EQ(std::filesystem::path(r.folder).lexically_normal(), (pictures() / "").lexically_normal());
        EXPECT_EQ(r.title, "Save Picture As:");
        EXPECT_NE(r.filterList.find("*.bmp"), std::string::npos) << r.filterList;
    }
    // A cancel writes nothing.
    EXPECT_FALSE(std::filesystem::exists(pictures() / "Picture-3.BMP"));
}

TEST_F(SavePictureAsTest, ThePageIsSavedWithoutTheCursorWhichComesBack)
{
    EXPECT_EQ(shown(12, 12), kCursor);
    const std::filesystem::path chosen = pictures() / "Saved.BMP";
    DialogAnswerer dialogs(DialogAnswerer::Answer{ true, chosen.string() });
    actions().savePictureAs();
    ASSERT_TRUE(std::filesystem::exists(chosen));
    KImagePtr back(new KImage());
    back->createFromFile(referenceTo(chosen));
    ASSERT_EQ(back->getSize().getWidth(), 64);
    ASSERT_EQ(back->getSize().getHeight(), 48);
    // The first and last points are opposite corners of the page; the middle two lie where the
    // cursor was on the screen.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{ { 0, 0 }, { 12, 12 }, { 17, 17 }, { 63, 47 } })
        EXPECT_EQ(rgbOf(back->getGraphicDevice().getPixel(int16_t(x), int16_t(y))), kPage) << x << "," << y;
    EXPECT_TRUE(cursor->isVisible());
    // The flag alone would not do: the cursor must also have been drawn on the screen again.
    EXPECT_EQ(shown(12, 12), kCursor);
}
