/*
 * Drives the image dialog from the menus to its OK, Cancel or close box and checks the tape, the
 * element and the preview pixels. The pictures are BMP and PNG files built byte by byte here and
 * written to the project's Media folder before the dialog opens, so that its list finds them.
 * insertImage() and modifyImage() return the frontmost dialog, or null, which the tests assert
 * first. The dialog works on proposed values, and the element and the tape change only on OK. The
 * last released threshold is shared by all image dialogs, so SetUp resets it.
 */
#include "ElementDialogFixture.h"

#include "app/dialogs/ImageDialog.h"
#include "app/dialogs/MediaLibrary.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalImage.h"
#include "controls/KNativeControlWin32.h"
#include "controls/KSliderControl.h"
#include "core/KFileSystem.h"
#include "platform/Input.h"
#include "platform/NativeValueControls.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace elementtest;

// Rectangles print as their numbers.
inline void PrintTo(const KGraphicRectangle& R, std::ostream* Out)
{
    *Out << "(" << R.getX() << ", " << R.getY() << ", " << R.getWidth() << " x " << R.getHeight() << ")";
}
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using Painter = std::function<uint32_t(int32_t X, int32_t Y)>; // 0xRRGGBB

// In the same 0xRRGGBB order that painters return and rgb8() gives back, so they compare directly
// with preview pixels.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0x000000;

// Low byte first, as BMP wants it: 0x1234 becomes 34 12. Bits above the sixteenth are dropped.
void put16(Bytes& B, uint32_t V)
{
    B.push_back(uint8_t(V));
    B.push_back(uint8_t(V >> 8));
}
// The low half goes first, which keeps the whole number little-endian.
void put32(Bytes& B, uint32_t V)
{
    put16(B, V & 0xFFFF);
    put16(B, V >> 16);
}

// A 24-bit BMP, bottom-up: its colours come back exactly.
Bytes bmp(int32_t W, int32_t H, const Painter& Paint)
{
    // BMP rows are filled up to a multiple of four bytes: 321 pixels take 963 bytes and so a row
    // of 964, while 100 pixels take 300 and need no filling.
    const uint32_t row = (uint32_t(W) * 3 + 3) & ~3u;
    Bytes b { 'B', 'M' };
    // The pixels start after 14 bytes of file header and 40 of picture header, hence 54 here and
    // in the offset below. A 100 x 100 picture has 54 + 300 * 100 = 30054 bytes.
    put32(b, 54 + row * uint32_t(H));
    put32(b, 0);
    put32(b, 54);
    put32(b, 40);
    put32(b, uint32_t(W));
    put32(b, uint32_t(H));
    put16(b, 1);
    put16(b, 24);
    // The remaining header fields; zero means uncompressed, with no palette and no stated
    // resolution.
    for (int i = 0; i < 6; ++i)
        put32(b, 0);
    // A positive height in the header means that the bottom row comes first, so y runs downwards
    // from H - 1.
    for (int32_t y = H - 1; y >= 0; --y) {
        for (int32_t x = 0; x < W; ++x) {
            const uint32_t c = Paint(x, y);
            // The channels are stored blue, green, red, so the lowest byte of 0xRRGGBB goes first.
            b.push_back(uint8_t(c));
            b.push_back(uint8_t(c >> 8));
            b.push_back(uint8_t(c >> 16));
        }
        b.resize(b.size() + (row - uint32_t(W) * 3), 0);
    }
    return b;
}

// One even grey, for the tests where only the picture's size matters.
Bytes plain(int32_t W, int32_t H)
{
    return bmp(W, H, [](int32_t, int32_t) { return 0x808080u; });
}

// A PNG whose header claims Side x Side pixels and that holds no rows.
Bytes claimingPng(uint32_t Side)
{
    // PNG numbers are big-endian, the other way round from put32().
    auto be32 = [](Bytes& B, uint32_t V) {
        for (int s = 24; s >= 0; s -= 8)
            B.push_back(uint8_t(V >> s));
    };
    Bytes out { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    // The length counts the data alone, while the checksum covers the type and the data; that is
    // why the two are joined before crc32() runs. The checksums are right, so a reader can't turn
    // the file down for those and has to deal with the size it claims.
    auto chunk = [&](const char* Type, const Bytes& Data) {
        Bytes typed(Type, Type + 4);
        typed.insert(typed.end(), Data.begin(), Data.end());
        be32(out, uint32_t(Data.size()));
        out.insert(out.end(), typed.begin(), typed.end());
        be32(out, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
    };
    Bytes header;
    be32(header, Side);
    be32(header, Side);
    // Eight bits a channel, three channels, not interlaced: each claimed pixel stands for three
    // bytes.
    header.insert(header.end(), { 8, 2, 0, 0, 0 });
    chunk("IHDR", header);
    chunk("IEND", {});
    return out;
}

// The largest difference of the two colours' channels.
int32_t distance(uint32_t A, uint32_t B)
{
    // Red against blue gives 255, and 0x020102 against black gives 2. The channels are made signed
    // before subtracting, or a smaller one minus a larger would wrap round.
    int32_t most = 0;
    for (int s = 0; s <= 16; s += 8)
        most = std::max(most, std::abs(int32_t((A >> s) & 0xFF) - int32_t((B >> s) & 0xFF)));
    return most;
}

uint32_t rgb8(const KColor& C)
{
    // KColor gives sixteen bits a channel; the high byte of each is kept, so 0xFFFF becomes 0xFF.
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

// The image editor as the user reaches it: a new element through the Items
// menu, the current one through Edit > Modify, driven by the layer's clicks
// and keys, on pictures the test lays in the project's "Media" folder.
class ImageDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        // The remembered frame and the last threshold outlive a dialog. Without the reset, a test
        // would depend on the ones run before it.
        ImageDialog::rememberedFrame().forget();
        ImageDialog::lastThreshold() = 0;
        useFolder("imagedialog");
        // Beside the projects and not in any Media folder, for a picture that has to be imported
        // first.
        fs::create_directories(folder / "outside");
        project(KGraphicSize(640, 480));
    }
    // A new project with that page, each in a folder of its own.
    void project(const KGraphicSize& Page)
    {
        // The count gives p1, p2 and so on, so a second project in the same test starts with a
        // Media folder free of the earlier pictures.
        const fs::path at = folder / ("p" + std::to_string(++projects));
        fs::create_directories(at);
        ASSERT_TRUE(TumbalActions::getTumbalActions().createProject(KString(at.string().c_str()), KString("Story"), Page));
        window().showProject();
        // Read again for every project: inMedia() writes to the latest one. Pictures must
        // therefore be laid after project(), not before.
        media = TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText();
    }

public:
    static void write(const fs::path& P, const Bytes& B)
    {
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before a dialog reads it. An empty vector still creates the file.
        std::ofstream(P, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
    }
    void inMedia(const std::string& Name, const Bytes& B) const { write(fs::path(media) / Name, B); }
    // A key on the slider itself, as when it has the focus.
    static void slide(ImageDialog& D, uint32_t VK)
    {
        // The key goes to the native slider inside the control. VK_HOME takes it to 0 and VK_END
        // to 255; while the slider is disabled the key has no effect.
        const platform::WindowHandle h = getControlHWNDWin32(D.getThresholdSlider().getSliderControl());
        platform::setFocus(h);
        key(h, VK);
        pump();
    }
    static void choose(ImageDialog& D, const char* Name)
    {
        // This overload hides the fixture's choose() for lists, which is why that one is called by
        // its qualified name. The index found is handed on as it is, counted from 1.
        long index = 0;
        ASSERT_TRUE(D.getImageList().findItem(KString(Name), index));
        ElementDialogFixture::choose(D.getImageList(), index, 8);
    }
    static ImageDialog* insertImage()
    {
        pick(toolbox(), ItemsMenu::ImageID);
        return front<ImageDialog>();
    }
    static ImageDialog* modifyImage()
    {
        pick(edit(), EditMenu::ModifyID);
        return front<ImageDialog>();
    }
    // An image element in the tape at the position, on a picture of Media.
    TumbalImagePtr placed(const char* Name, const KGraphicRectangle& Bounds)
    {
        // After twoStrokes() the position is 1, so the image lands at index 1, between the
        // strokes, and becomes the current element that Edit > Modify opens. The file is looked up
        // in the current project's Media folder.
        TumbalImagePtr image(new TumbalImage());
        image->setFileReference(KFileReference(MediaLibrary::pathOf(KString(Name))));
        image->setBounds(Bounds);
        story().insertTapeObject(*image);
        // Inserting is only preparation here; a flag found later must come from the dialog.
        story().clearFlag(Tape::kModified);
        return image;
    }
    static uint32_t previewAt(ImageDialog& D, int16_t X, int16_t Y)
    {
        // Coordinates are those of the 310 x 206 preview, not of the picture. The preview must
        // have an image.
        return rgb8(D.getPreview().getImage().getGraphicDevice().getPixel(X, Y));
    }

    std::string media;
    int projects = 0;
};

}

// A new element on one picture of Media, the user's changes, then OK: the
// bounds proposed for each shape of picture and page, the slider's ends and
// the boxes, as the element stores them.
TEST_F(ImageDialogTest, ANewImagesFieldsAfterOKFollowThePictureThePageAndTheControls)
{
    using Act = std::function<void(ImageDialog&)>;
    // An empty function, tested before the call, stands for a user who goes straight to OK.
    const Act none;
    const Act transparentThen = [](ImageDialog& D) { click(D.getTransparentBox()); };
    // The proposal is at most 320 x 240 whatever the page, keeps the proportions and is centred.
    // 1000 x 300 shrinks to 320 x 96 at y (480 - 96) / 2 = 192; 300 x 1000 to 72 x 240 at x (640 -
    // 72) / 2 = 284. 321 x 240 gives a height of 239.25, cut to 239, and the 120.5 above it
    // becomes 121.
    struct Case {
        const char* what;
        int16_t w, h;
        KGraphicSize page;
        Act act;
        // False where the proposal already has the picture's own size, as for 200 x 100 or exactly
        // 320 x 240.
        bool ownSizeOffered; // at open
        KGraphicRectangle bounds;
        // The slider has 256 steps for a sixteen-bit threshold. Left alone it stores 254 * 256 =
        // 65024; the top step stores 65535 and not 255 * 256 = 65280, and the bottom one 0.
        int32_t threshold;
        bool transparent, blur;
    } cases[] = {
        { "smaller keeps its size", 200, 100, { 640, 480 }, none, false, { 220, 190, 200, 100 }, 65024, false, true },
        { "exactly the fit", 320, 240, { 640, 480 }, none, false, { 160, 120, 320, 240 }, 65024, false, true },
        { "a pixel too wide", 321, 240, { 640, 480 }, none, true, { 160, 121, 320, 239 }, 65024, false, true },
        { "twice the fit", 640, 480, { 640, 480 }, none, true, { 160, 120, 320, 240 }, 65024, false, true },
        { "wide", 1000, 300, { 640, 480 }, none, true, { 160, 192, 320, 96 }, 65024, false, true },
        { "tall", 300, 1000, { 640, 480 }, none, true, { 284, 120, 72, 240 }, 65024, false, true },
        { "centred on a larger page", 640, 480, { 800, 600 }, none, true, { 240, 180, 320, 240 }, 65024, false, true },
        { "centred on a smaller page", 200, 100, { 320, 200 }, none, false, { 60, 50, 200, 100 }, 65024, false, true },
        { "own size, centred where it was", 640, 480, { 800, 600 },
            [](ImageDialog& D) { click(D.getOriginalSizeButton()); }, true, { 80, 60, 640, 480 }, 65024, false,
            true },
        { "transparent, slider at the top", 200, 100, { 640, 480 },
            [&](ImageDialog& D) {
                // Transparency comes first: until it is on, the slider is disabled and would
                // ignore the key.
                transparentThen(D);
                slide(D, platform::VK_END);
            },
            false, { 220, 190, 200, 100 }, 65535, true, true },
        { "transparent, slider at the bottom, hard edge", 200, 100, { 640, 480 },
            [&](ImageDialog& D) {
                transparentThen(D);
                slide(D, platform::VK_HOME);
                click(D.getBlurBox());
            },
            false, { 220, 190, 200, 100 }, 0, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A project for each row has the row's page and a Media folder with just the one picture,
        // which the dialog then selects by itself.
        project(c.page);
        inMedia("picture.bmp", plain(c.w, c.h));
        twoStrokes(true);
        MessageBoxAnswerer boxes;
        ImageDialog* dialog = insertImage();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isEditing());
        // The new element is not in the tape until OK.
        EXPECT_EQ(story().getSize(), 2);
        EXPECT_EQ(text(dialog->getImageList().getSelectedItem()), "picture.bmp");
        EXPECT_EQ(dialog->getOriginalSizeButton().isEnabled(), c.ownSizeOffered);
        // The proposal is centred already, so there is nothing for this button to do.
        EXPECT_FALSE(dialog->getCenterButton().isEnabled());
        // Off until transparency is asked for.
        EXPECT_FALSE(dialog->getBlurBox().isEnabled());
        EXPECT_FALSE(dialog->getThresholdSlider().isEnabled());
        if (c.act)
            c.act(*dialog);
        // The handle is taken while the dialog is open, so that the element can still be read once
        // the dialog is gone.
        TumbalImagePtr image;
        ASSERT_TRUE(dialog->getImage(image));
        click(dialog->getOKButton());
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(front<ImageDialog>(), nullptr);
        EXPECT_EQ(image->getRectangle(), c.bounds);
        EXPECT_EQ(image->getThreshold(), c.threshold);
        EXPECT_EQ(image->isTransparentWhite(), c.transparent);
        EXPECT_EQ(image->hasBlurFilter(), c.blur);
        EXPECT_FALSE(image->isFlippedHorizontally() || image->isFlippedVertically());
        EXPECT_EQ(image->getFileReference().getNativeText(), (fs::path(media) / "picture.bmp").string());
        ASSERT_EQ(story().getSize(), 3);
        // Addresses are compared: the tape must hold the very element the dialog worked on, at the
        // position between the strokes.
        EXPECT_EQ(&story().getTapeObjectAt(1), image.getObjectPointer());
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
    }
}

// Edit > Modify opens the editor on the element in the tape: its picture
// chosen in the list, its bounds, threshold and flips kept through OK; a
// different picture chosen refits the bounds even here.
TEST_F(ImageDialogTest, AnEditedImageKeepsItsValuesUnlessAnotherPictureIsChosen)
{
    inMedia("big.bmp", plain(640, 480));
    inMedia("small.bmp", plain(200, 100));
    // Both passes use one project; twoStrokes(true) empties the story, so the second starts with a
    // fresh element on the small picture.
    for (bool another : { false, true }) {
        SCOPED_TRACE(another ? "another picture chosen" : "untouched");
        twoStrokes(true);
        TumbalImagePtr old = placed("small.bmp", KGraphicRectangle(10, 20, 50, 40));
        old->setTransparentWhite(true);
        old->setBlurFilter(false);
        // The slider shows only the high byte, 0x12. OK writes back 0x1200, so the low byte 0x34
        // is lost even when the slider is never touched.
        old->setThreshold(0x1234);
        old->setFlipHorizontal(true);
        old->setFlipVertical(true);
        // The stroke after the image is marked as drawn, so that OK can be seen to clear the mark.
        story().getTapeObjectAt(2).setDrawn(true);
        ImageDialog* dialog = modifyImage();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isEditing());
        EXPECT_EQ(text(dialog->getImageList().getSelectedItem()), "small.bmp");
        EXPECT_EQ(dialog->getThresholdSlider().getValue(), 0x12);
        EXPECT_TRUE(dialog->getThresholdSlider().isEnabled());
        EXPECT_TRUE(dialog->getBlurBox().isEnabled());
        // Neither its own size nor centred.
        EXPECT_TRUE(dialog->getOriginalSizeButton().isEnabled());
        EXPECT_TRUE(dialog->getCenterButton().isEnabled());
        if (another)
            choose(*dialog, "big.bmp");
        click(dialog->getOKButton());
        EXPECT_EQ(front<ImageDialog>(), nullptr);
        ASSERT_EQ(story().getSize(), 3);
        // The element is changed in place: same object, same index, and the size stays 3.
        EXPECT_EQ(&story().getTapeObjectAt(1), old.getObjectPointer());
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
        // The other picture is 640 x 480, so the bounds are proposed as for a new element: 320 x
        // 240, centred on the page.
        EXPECT_EQ(old->getRectangle(), another ? KGraphicRectangle(160, 120, 320, 240) : KGraphicRectangle(10, 20, 50, 40));
        EXPECT_EQ(old->getFileReference().getPath().getName().getText(), std::string(another ? "big.bmp" : "small.bmp"));
        EXPECT_EQ(old->getThreshold(), 0x1200);
        EXPECT_TRUE(old->isTransparentWhite());
        EXPECT_FALSE(old->hasBlurFilter());
        EXPECT_TRUE(old->isFlippedHorizontally() && old->isFlippedVertically());
        // What follows it on the page is drawn again.
        EXPECT_FALSE(story().getTapeObjectAt(2).isDrawn());
    }
}

// The size buttons: own size, then centred, each switching itself off once
// done, for an element placed off centre.
TEST_F(ImageDialogTest, TheSizeButtonsMoveOnlyTheBoundsAndSwitchThemselvesOff)
{
    inMedia("big.bmp", plain(400, 300));
    twoStrokes(true);
    // Half the picture's size, in the page's corner, so that both buttons have something to do.
    TumbalImagePtr old = placed("big.bmp", KGraphicRectangle(0, 0, 200, 150));
    ImageDialog* dialog = modifyImage();
    ASSERT_NE(dialog, nullptr);
    // Holding the image keeps it alive, so the equal address further down really means that the
    // preview was not made again.
    KImagePtr shown;
    ASSERT_TRUE(dialog->getPreview().getImage(shown));
    click(dialog->getOriginalSizeButton());
    // Own size keeps the centre, which is (100, 75): 100 - 200 = -100 and 75 - 150 = -75. The
    // bounds may leave the page, and the picture is then off centre, so the other button is
    // offered.
    EXPECT_EQ(dialog->getProposedBounds(), KGraphicRectangle(-100, -75, 400, 300));
    EXPECT_FALSE(dialog->getOriginalSizeButton().isEnabled());
    EXPECT_TRUE(dialog->getCenterButton().isEnabled());
    click(dialog->getCenterButton());
    // Centred on 640 x 480: (640 - 400) / 2 = 120 and (480 - 300) / 2 = 90, with the size kept.
    EXPECT_EQ(dialog->getProposedBounds(), KGraphicRectangle(120, 90, 400, 300));
    EXPECT_FALSE(dialog->getCenterButton().isEnabled());
    // The preview shows the picture, not where it stands.
    EXPECT_EQ(&dialog->getPreview().getImage(), shown.getObjectPointer());
    // The element keeps its old bounds through both buttons; only OK hands it the proposal.
    EXPECT_EQ(old->getRectangle(), KGraphicRectangle(0, 0, 200, 150));
    click(dialog->getOKButton());
    EXPECT_EQ(old->getRectangle(), KGraphicRectangle(120, 90, 400, 300));
}

// Without a picture in Media the list is off, the preview empty and OK is
// refused with the dialog left open; a picture imported from the user's
// pictures folder is then chosen, fitted and taken.
TEST_F(ImageDialogTest, OKIsRefusedUntilAPictureIsImported)
{
    twoStrokes(true);
    MessageBoxAnswerer boxes;
    ImageDialog* dialog = insertImage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getImageList().isEnabled());
    EXPECT_FALSE(dialog->getPreview().hasImage());
    TumbalImagePtr image;
    ASSERT_TRUE(dialog->getImage(image));
    // Remembered to show that the refused OK doesn't write the proposed bounds into the element
    // either.
    const KGraphicRectangle before = image->getRectangle();
    click(dialog->getOKButton());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
    EXPECT_EQ(boxes.boxes()[0].text, "Please Select An Image File.");
    // The same dialog must still be in front, so that the user can go on and import a picture in
    // it.
    ASSERT_EQ(front<ImageDialog>(), dialog);
    EXPECT_EQ(story().getSize(), 2);
    EXPECT_FALSE(story().hasFlag(Tape::kModified));
    EXPECT_EQ(image->getRectangle(), before);
    EXPECT_FALSE(image->getFileReference().doesExist());

    const fs::path outside = folder / "outside" / "Holiday.bmp";
    write(outside, plain(640, 480));
    // Set up before Import is clicked, because it has to answer the request for a file, here with
    // the picture outside the project.
    DialogAnswerer answerer({ true, outside.string(), 0, 0 });
    click(dialog->getImportButton());
    ASSERT_EQ(answerer.requests().size(), 1u);
    EXPECT_EQ(answerer.requests()[0].folder, KFileSystem::getFileSystem().getPicturesDirectory().getNativeText());
    // The import copies the picture into Media, where the list finds it under the same name.
    EXPECT_TRUE(fs::exists(fs::path(media) / "Holiday.bmp"));
    EXPECT_TRUE(dialog->getImageList().isEnabled());
    EXPECT_EQ(text(dialog->getImageList().getSelectedItem()), "Holiday.bmp");
    EXPECT_TRUE(dialog->getPreview().hasImage());
    EXPECT_EQ(dialog->getProposedBounds(), KGraphicRectangle(160, 120, 320, 240));
    // Imported, not yet taken.
    EXPECT_FALSE(image->getFileReference().doesExist());
    click(dialog->getOKButton());
    // Still the one box of the refusal above: the second OK goes through without a word.
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(front<ImageDialog>(), nullptr);
    EXPECT_EQ(story().getSize(), 3);
    EXPECT_EQ(image->getFileReference().getPath().getName().getText(), std::string("Holiday.bmp"));
}

// An element whose picture left Media: OK refuses and changes nothing.
TEST_F(ImageDialogTest, AnEditedImageWhosePictureIsGoneIsNotChanged)
{
    inMedia("gone.bmp", plain(64, 48));
    // A second picture keeps the list from being empty. The dialog must not quietly take it in
    // place of the missing one.
    inMedia("other.bmp", plain(64, 48));
    twoStrokes(true);
    TumbalImagePtr old = placed("gone.bmp", KGraphicRectangle(5, 6, 70, 80));
    // Removed only after the element refers to it and before the dialog opens, so the dialog meets
    // a reference whose file is gone.
    fs::remove(fs::path(media) / "gone.bmp");
    MessageBoxAnswerer boxes;
    ImageDialog* dialog = modifyImage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->getPreview().hasImage());
    // A change waiting in the dialog, to show that a refused OK passes on none of it.
    click(dialog->getTransparentBox());
    click(dialog->getOKButton());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "Please Select An Image File.");
    ASSERT_EQ(front<ImageDialog>(), dialog);
    EXPECT_FALSE(old->isTransparentWhite());
    EXPECT_EQ(old->getRectangle(), KGraphicRectangle(5, 6, 70, 80));
    EXPECT_FALSE(story().hasFlag(Tape::kModified));
}

// Cancel and the close box leave the tape and the element as they were,
// whatever was changed in the dialog.
TEST_F(ImageDialogTest, ClosedOtherwiseThanByOKChangesNothing)
{
    inMedia("a.bmp", plain(640, 480));
    inMedia("b.bmp", plain(100, 100));
    const std::vector<std::pair<const char*, std::function<void(ImageDialog&)>>> closers = {
        { "Cancel", [](ImageDialog& D) { click(D.getCancelButton()); } },
        { "close box",
            [](ImageDialog& D) { closeBox(D); } },
    };
    // Each way of closing is tried on a new element and on one in the tape, four runs in all.
    for (bool existing : { false, true }) {
        for (const auto& [what, closeIt] : closers) {
            SCOPED_TRACE(std::string(what) + (existing ? ", edited" : ", new"));
            twoStrokes(true);
            TumbalImagePtr old;
            if (existing)
                old = placed("a.bmp", KGraphicRectangle(1, 2, 30, 40));
            ImageDialog* dialog = existing ? modifyImage() : insertImage();
            ASSERT_NE(dialog, nullptr);
            TumbalImagePtr image;
            ASSERT_TRUE(dialog->getImage(image));
            // A different picture, transparency and the top of the slider are all set, so that any
            // value leaking into the element on closing shows in the checks below.
            choose(*dialog, "b.bmp");
            click(dialog->getTransparentBox());
            slide(*dialog, platform::VK_END);
            click(dialog->getOriginalSizeButton());
            // Keeps the dialog alive after it is closed, so that it can be asked below whether it
            // has let go of its element.
            ImageDialogPtr held(*dialog);
            closeIt(*dialog);
            EXPECT_EQ(front<ImageDialog>(), nullptr);
            // A new element never enters the tape: the two strokes remain, or three elements with
            // the edited image.
            EXPECT_EQ(story().getSize(), existing ? 3 : 2);
            EXPECT_FALSE(story().hasFlag(Tape::kModified));
            EXPECT_FALSE(image->isTransparentWhite());
            EXPECT_EQ(image->getThreshold(), TumbalImage::kDefaultThreshold);
            if (existing) {
                EXPECT_EQ(image->getRectangle(), KGraphicRectangle(1, 2, 30, 40));
                EXPECT_EQ(image->getFileReference().getPath().getName().getText(), std::string("a.bmp"));
            } else {
                EXPECT_FALSE(image->getFileReference().doesExist());
            }
            EXPECT_FALSE(held->hasImage());
        }
    }
}

// The plain open only says how the dialog is opened; the layout as built.
TEST_F(ImageDialogTest, ThePlainOpenRefusesAndTheLayoutIsAsBuilt)
{
    // Made directly and not through the menu, since it is the open without an element that is
    // tried.
    ImageDialogPtr dialog(new ImageDialog());
    // A fatal check inside the helper only returns from the helper; the macro carries the failure
    // here and ends the test.
    ASSERT_NO_FATAL_FAILURE(expectPlainOpenRefused(*dialog, "Tessuma", "ImageDialog::open(): Please Use ImageDialog::open(const TumbalImage& W)!"));

    EXPECT_EQ(text(dialog->getTitle()), "Image");
    EXPECT_EQ(text(dialog->getImageList().getLabel()), "Image:");
    EXPECT_EQ(text(dialog->getImportButton().getTitle()), "Import...");
    EXPECT_EQ(dialog->getImageList().getFrame().getX(), 16);
    EXPECT_EQ(dialog->getCenterButton().getLeft() + dialog->getCenterButton().getWidth(), 350);
    // 314 x 210 placed 50 to the right of the buttons, shrunk by 2 a side.
    const KGraphicRectangle preview = dialog->getPreview().getFrame();
    EXPECT_EQ(preview.getX(), 68);
    // The preview's image has this size too, and the pixel positions in the tests below are
    // counted in it.
    EXPECT_EQ(preview.getSize(), KGraphicSize(310, 206));
    EXPECT_EQ(dialog->getTransparentBox().getLeft(), 16);
    EXPECT_EQ(dialog->getThresholdSlider().getLeft(), 32);
    // One step for each high byte of the threshold, 0 to 255.
    EXPECT_EQ(dialog->getThresholdSlider().getMaximum(), 255);
    EXPECT_EQ(dialog->getIcon().getSize(), KGraphicSize(48, 48));
}

namespace {

// 100 x 100: blue top left, red bottom left, white on the right. In the
// 310 x 206 preview it fills 206 x 206 from x 52, black on either side.
uint32_t quarters(int32_t X, int32_t Y) { return X >= 50 ? kWhite : (Y < 50 ? kBlue : kRed); }

struct Probe {
    int16_t x, y;
};
// The picture is enlarged 2.06 times. x 103 shows column (103 - 52) / 2.06, about 24, and x 206
// about 74; y 51 shows row 24 and y 154 row 74. These lie well inside their areas, also when
// mirrored, so smoothing at the borders doesn't reach them. x 10 lies left of the picture.
constexpr Probe kTopLeft { 103, 51 }, kBottomLeft { 103, 154 }, kTopRight { 206, 51 }, kBottomRight { 230, 154 },
    kBeside { 10, 100 };

}

// What the preview shows: the picture fitted with its proportions, white
// let through when asked, and the element's flips.
TEST_F(ImageDialogTest, ThePreviewShowsThePictureWithItsTransparencyAndFlips)
{
    inMedia("quarters.bmp", bmp(100, 100, quarters));
    // White let through shows the black behind it. With both flips each corner shows the one
    // opposite: the top left gets the white side, now black, the top right the red and the bottom
    // right the blue.
    struct Case {
        const char* what;
        bool transparent, blur, flipH, flipV;
        uint32_t topLeft, bottomLeft, topRight, bottomRight;
    } cases[] = {
        { "as it is", false, false, false, false, kBlue, kRed, kWhite, kWhite },
        { "white let through", true, false, false, false, kBlue, kRed, kBlack, kBlack },
        { "white let through, soft edge", true, true, false, false, kBlue, kRed, kBlack, kBlack },
        { "flipped left to right", false, false, true, false, kWhite, kWhite, kBlue, kRed },
        { "flipped upside down", false, false, false, true, kRed, kBlue, kWhite, kWhite },
        { "both flips, white let through", true, false, true, true, kBlack, kBlack, kRed, kBlue },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        twoStrokes(true);
        TumbalImagePtr old = placed("quarters.bmp", KGraphicRectangle(0, 0, 100, 100));
        old->setTransparentWhite(c.transparent);
        old->setBlurFilter(c.blur);
        // Set by hand, so that the expected colours don't hang on the default threshold.
        old->setThreshold(TumbalImage::kOnlyPureWhite);
        old->setFlipHorizontal(c.flipH);
        old->setFlipVertical(c.flipV);
        ImageDialog* dialog = modifyImage();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->getPreview().hasImage());
        EXPECT_EQ(dialog->getPreview().getImage().getSize(), KGraphicSize(310, 206));
        // The soft mask leaves the faintest trace of the white.
        const int32_t slack = c.blur ? 2 : 0;
        EXPECT_LE(distance(previewAt(*dialog, kTopLeft.x, kTopLeft.y), c.topLeft), slack);
        EXPECT_LE(distance(previewAt(*dialog, kBottomLeft.x, kBottomLeft.y), c.bottomLeft), slack);
        EXPECT_LE(distance(previewAt(*dialog, kTopRight.x, kTopRight.y), c.topRight), slack);
        EXPECT_LE(distance(previewAt(*dialog, kBottomRight.x, kBottomRight.y), c.bottomRight), slack);
        EXPECT_EQ(previewAt(*dialog, kBeside.x, kBeside.y), kBlack);
        // The picture ends at x 52 + 206 = 258, so 309, the last column, lies beside it on the
        // right.
        EXPECT_EQ(previewAt(*dialog, 309, 100), kBlack);
        // The flips travel through the dialog unseen.
        EXPECT_TRUE(dialog->getTransparentBox().hasNativeControl());
        EXPECT_FALSE(dialog->getFlipVerticalBox().hasNativeControl());
        // The dialog is closed before the next row empties the story and lays a new image.
        click(dialog->getCancelButton());
    }
}

// The soft edge differs from the hard one only along the picture's edges,
// and toggling the boxes redraws the preview at once.
TEST_F(ImageDialogTest, TheBoxesRedrawThePreviewAndTheSoftEdgeBlends)
{
    inMedia("quarters.bmp", bmp(100, 100, quarters));
    twoStrokes(true);
    ImageDialog* dialog = insertImage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(previewAt(*dialog, kBottomRight.x, kBottomRight.y), kWhite);
    slide(*dialog, platform::VK_END); // off: nothing happens
    click(dialog->getTransparentBox());
    // The soft edge is on by default, so the first row of pixels taken below is the soft one.
    EXPECT_TRUE(dialog->getBlurBox().isSelected());
    // One line of the preview across the whole picture, 206 pixels, from the red half into the
    // white one. The two meet at x 52 + 103 = 155.
    auto row = [&] {
        std::vector<uint32_t> out;
        for (int16_t x = 52; x < 258; ++x)
            out.push_back(previewAt(*dialog, x, 154));
        return out;
    };
    // Kept before the box is clicked, since the click replaces the preview.
    const std::vector<uint32_t> soft = row();
    // The soft mask leaves the faintest trace of the white.
    EXPECT_LE(distance(previewAt(*dialog, kBottomRight.x, kBottomRight.y), kBlack), 2);
    click(dialog->getBlurBox());
    const std::vector<uint32_t> hard = row();
    EXPECT_EQ(previewAt(*dialog, kBottomRight.x, kBottomRight.y), kBlack);
    EXPECT_EQ(previewAt(*dialog, kBottomLeft.x, kBottomLeft.y), kRed);
    size_t differing = 0, farFromTheEdge = 0;
    // Differences of up to 8 are taken as the mask's faint trace. Larger ones must lie between x
    // 140 and 175, around the border at 155; index 103 of the row stands for x 155.
    for (size_t i = 0; i < soft.size(); ++i)
        if (distance(soft[i], hard[i]) > 8) {
            ++differing;
            const int32_t x = 52 + int32_t(i);
            if (x < 140 || x > 175)
                ++farFromTheEdge;
        }
    // Without this the test would also pass if the box changed nothing.
    EXPECT_GT(differing, 0u);
    EXPECT_EQ(farFromTheEdge, 0u);
    // Turning transparency off brings the white back and switches the soft edge box off with it.
    click(dialog->getTransparentBox());
    EXPECT_EQ(previewAt(*dialog, kBottomRight.x, kBottomRight.y), kWhite);
    EXPECT_FALSE(dialog->getBlurBox().isEnabled());
}

// The slider redraws the preview only when let go at a value other than the
// last one let go at, which all image dialogs share.
TEST_F(ImageDialogTest, TheSliderRedrawsOnlyOnANewReleasedValueSharedByAllDialogs)
{
    inMedia("quarters.bmp", bmp(100, 100, quarters));
    twoStrokes(true);
    ImageDialog* dialog = insertImage();
    ASSERT_NE(dialog, nullptr);
    click(dialog->getTransparentBox());
    // Compares which image object the preview holds, not its pixels: a redraw makes a new one. The
    // dialog is captured by reference, so after the second insertImage() this looks at the new
    // dialog.
    auto shown = [&] { return &dialog->getPreview().getImage(); };
    const KImage* before = shown();
    // SetUp left the shared value at 0, so letting go at 255 is new and redraws.
    slide(*dialog, platform::VK_END);
    EXPECT_EQ(dialog->getThresholdSlider().getValue(), 255);
    EXPECT_EQ(ImageDialog::lastThreshold(), 255);
    const KImage* atTop = shown();
    EXPECT_NE(atTop, before);
    // Let go at 255 again, the value last remembered, so the image stays the same object.
    slide(*dialog, platform::VK_END);
    EXPECT_EQ(shown(), atTop);
    slide(*dialog, platform::VK_HOME);
    EXPECT_NE(shown(), atTop);
    EXPECT_EQ(ImageDialog::lastThreshold(), 0);
    click(dialog->getCancelButton());

    // The shared value is still 0 from the cancelled dialog.
    dialog = insertImage();
    ASSERT_NE(dialog, nullptr);
    click(dialog->getTransparentBox());
    before = shown();
    // The new slider starts at 254 and does move to 0, but 0 is the value last let go at, so the
    // preview is not redrawn.
    slide(*dialog, platform::VK_HOME);
    EXPECT_EQ(dialog->getThresholdSlider().getValue(), 0);
    EXPECT_EQ(shown(), before);
}

// Damaged files in Media reach the dialog as pictures: they give an empty
// preview and the proposed size of a missing picture, and report nothing.
TEST_F(ImageDialogTest, DamagedPicturesGiveAnEmptyPreview)
{
    // The names pass for pictures, the contents don't. At three bytes a pixel, a side of 60000
    // claims 10.8 billion bytes, too many for 32 bits; 30000 claims 2.7 billion, which fits
    // unsigned but not signed 32-bit numbers.
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        { "notes.png", Bytes { 'J', 'u', 's', 't', ' ', 't', 'e', 'x', 't', '\n' } },
        { "empty.jpg", Bytes {} },
        { "huge.png", claimingPng(60000) },
        { "vast.png", claimingPng(30000) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A project for each row, so that the damaged file is the only one in the list and is
        // selected on opening.
        project(KGraphicSize(640, 480));
        inMedia(c.name, c.bytes);
        twoStrokes(true);
        // Both recorders stand before the dialog opens, because the file is first read then.
        ErrorRecorder errors;
        MessageBoxAnswerer boxes;
        ImageDialog* dialog = insertImage();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(text(dialog->getImageList().getSelectedItem()), c.name);
        EXPECT_FALSE(dialog->getPreview().hasImage());
        // With no size to go by, the whole 320 x 240 is proposed, centred on the page.
        EXPECT_EQ(dialog->getProposedBounds(), KGraphicRectangle(160, 120, 320, 240));
        EXPECT_FALSE(dialog->getOriginalSizeButton().isEnabled());
        // The button is disabled and the click must change nothing. Transparency then asks for a
        // new preview, which has to cope with the lack of a picture as well.
        click(dialog->getOriginalSizeButton());
        click(dialog->getTransparentBox());
        EXPECT_FALSE(dialog->getPreview().hasImage());
        EXPECT_EQ(dialog->getProposedBounds(), KGraphicRectangle(160, 120, 320, 240));
        // The first report is read only if there is one; it names the error in the failure
        // message.
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.reports()[0].signature);
        EXPECT_TRUE(boxes.boxes().empty());
        click(dialog->getCancelButton());
    }
}
