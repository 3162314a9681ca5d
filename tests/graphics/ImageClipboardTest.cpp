/*
 * Sends a picture through the clipboard manager to the system clipboard and back, and checks that
 * an equal but separate image returns. The fixture installs the picture support before creating
 * the manager and takes both down in the opposite order.
 */
#include "ImageTestSupport.h"

#include "graphics/KImageClipboard.h"
#include "kernel/KClipboardManager.h"

#include <gtest/gtest.h>

using namespace imagetest;

namespace {

class ImageClipboardTest : public ImageTestBase {
protected:
    void SetUp() override
    {
        ImageTestBase::SetUp();
        installImageClipboardPictures();
        KClipboardManager::createClipboardManager();
    }
    void TearDown() override
    {
        KClipboardManager::destroyClipboardManager();
        setClipboardPictures(nullptr);
        ImageTestBase::TearDown();
    }
};

}

TEST_F(ImageClipboardTest, APictureGoesOutAndComesBackAsACopy)
{
    KImagePtr image(new KImage());
    paint(image.getObject(), 5, 3, gradient);
    KClipboardManager& clipboard = KClipboardManager::getClipboardManager();
    clipboard.setObject(image.getObject());
    clipboard.putToSystem();
    // Empties the manager, so that the picture must come from the system.
    clipboard.resetObject();
    clipboard.getFromSystem();
    ASSERT_TRUE(clipboard.hasObject());
    KThing& got = clipboard.getObject();
    ASSERT_TRUE(got.isEqualOrSubClass("KImage"));
    EXPECT_NE(&got, image.getObjectPointer()) << "the clipboard hands over a copy";
    expectPixels(static_cast<KImage&>(got), 5, 3, gradient);
}
