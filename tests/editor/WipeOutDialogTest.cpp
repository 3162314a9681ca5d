#include "ElementDialogFixture.h"

#include "app/dialogs/WipeOutDialog.h"
#include "app/tape/Stroke.h"
#include "app/tape/WipeOut.h"
#include "controls/KNativeControlWin32.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "graphics/KImage.h"
#include "platform/GraphicDevice.h"
#include "platform/Input.h"
#include "platform/Menus.h"
#include "platform/NativeValueControls.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "widgets/KColorMenu.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace elementtest;
namespace fs = std::filesystem;

namespace {

std::string textOf(const KString& S) { return S.getText() ? S.getText() : ""; }

uint32_t rgbOf(const KColor& C)
{
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
}

KColor colorOf(uint32_t Rgb)
{
    return KColor(uint16_t(((Rgb >> 16) & 0xFF) * 0x101), uint16_t(((Rgb >> 8) & 0xFF) * 0x101),
        uint16_t((Rgb & 0xFF) * 0x101));
}

// The page transition editor as the user reaches it: a new transition
// through the Items menu, the current one through Edit > Modify, in a
// project whose "Media" folder each test fills.
class WipeOutDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        WipeOutDialog::rememberedFrame().forget();
        useFolder("wipeout");
        fs::create_directories(folder / "outside");
        makeProject(folder.string());
        media = std::string(TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText());
    }
    void TearDown() override
    {
        platform::setPopupMenuAnswerer({});
        ElementDialogFixture::TearDown();
    }

public:
    // Cell 20 of the colour menu a plain click on the button opens.
    static KColor pickColor(WipeOutDialog& D)
    {
        KColor wanted;
        EXPECT_TRUE(KColorMenu::tableColor(1, 20, wanted));
        platform::setPopupMenuAnswerer([](platform::MenuHandle menu) { return platform::getMenuEntry(menu, 20).id; });
        clickMiddle(D.getColorButton(), true);
        platform::setPopupMenuAnswerer({});
        return wanted;
    }
    static WipeOutDialog& insertWipe() { return opened<WipeOutDialog>(toolbox(), ItemsMenu::PageTransitionID); }
    static WipeOutDialog& modify() { return ElementDialogFixture::modify<WipeOutDialog>(); }
    // A BMP picture in "Media": its left half Left, its right half Right.
    void writePicture(const std::string& Name, uint32_t Left, uint32_t Right) const
    {
        KImagePtr picture(new KImage());
        picture->create(KGraphicSize(40, 30));
        KGraphicDevice& device = picture->getGraphicDevice();
        device.paintRectangle(KGraphicRectangle(0, 0, 20, 30), colorOf(Left));
        device.paintRectangle(KGraphicRectangle(20, 0, 20, 30), colorOf(Right));
        KPath path;
        path.setFromNativeString(KString((media / Name).string().c_str()));
        picture->writeToImageFile(path, KFileTypeHandler::getAssociation(KString("BMP")));
        ASSERT_TRUE(fs::exists(media / Name)) << Name;
    }
    void writeBytes(const std::string& Name, const std::string& Bytes) const
    {
        std::ofstream(media / Name, std::ios::binary) << Bytes;
    }
    KFileReference mediaFile(const std::string& Name) const
    {
        KPath path;
        path.setFromNativeString(KString((media / Name).string().c_str()));
        return KFileReference(path);
    }
    // What the preview shows on the screen at (X, Y), as 0xRRGGBB.
    static uint32_t shown(WipeOutDialog& D, int32_t X, int32_t Y)
    {
        D.getPreview().draw();
        pump();
        const platform::ColorRef c
            = platform::DeviceContext::createForWindow(getControlHWNDWin32(D.getPreview()))->getPixel(X, Y);
        return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
    static std::string fileName(const KFileReference& F) { return textOf(F.getPath().getName()); }

    fs::path media;
};

// What the user does before OK, and the element it leaves.
using Action = std::function<void(WipeOutDialogTest&, WipeOutDialog&)>;

struct Existing {
    int32_t effect;
    int32_t withKind;
    uint32_t color;
    const char* image; // in "Media", or null
};

}

// Each choice of the dialog as OK writes it, for a new transition and for
// one already in the tape. "Media" holds Apple.bmp and berry.bmp.
TEST_F(WipeOutDialogTest, OKWritesTheEffectTheKindTheColourAndThePicture)
{
    writePicture("Apple.bmp", 0xFF0000, 0x0000FF);
    writePicture("berry.bmp", 0x00FF00, 0xFFFF00);
    KColor menuColor;
    ASSERT_TRUE(KColorMenu::tableColor(1, 20, menuColor));
    const KColor black(kColorBlack);
    const Existing none { -1, 0, 0, nullptr };
    struct Case {
        const char* what;
        Existing before; // effect -1: a new transition
        Action act;
        int32_t effect, withKind;
        KColor color;
        const char* image; // the element's image file after OK, or empty
    } cases[] = {
        { "new, untouched", none, nullptr, 0, 0, black, "" },
        { "new, the first effect", none, [](auto&, auto& D) { choose(D.getEffectList(), 1); }, 0, 0, black, "" },
        { "new, the last effect", none, [](auto&, auto& D) { choose(D.getEffectList(), 10); }, 9, 0, black, "" },
        { "new, a colour from the menu", none, [](auto&, auto& D) { pickColor(D); }, 0, 0, menuColor, "" },
        { "new, the image item takes the first listed picture", none,
            [](auto&, auto& D) { choose(D.getWithList(), 2); }, 0, 1, black, "Apple.bmp" },
        { "new, another picture from the list", none,
            [](auto&, auto& D) {
                choose(D.getWithList(), 2);
                choose(D.getImageList(), 2);
            },
            0, 1, black, "berry.bmp" },
        // The picture chosen stays while the colour is shown, and is written.
        { "new, a picture then back to the colour", none,
            [](auto&, auto& D) {
                choose(D.getWithList(), 2);
                choose(D.getImageList(), 2);
                choose(D.getWithList(), 1);
                pickColor(D);
            },
            0, 0, menuColor, "berry.bmp" },
        { "edited, untouched keeps everything", { 3, 1, 0x804020, "berry.bmp" }, nullptr, 3, 1, colorOf(0x804020),
            "berry.bmp" },
        { "edited, only the effect", { 3, 0, 0x804020, nullptr },
            [](auto&, auto& D) { choose(D.getEffectList(), 9); }, 8, 0, colorOf(0x804020), "" },
        { "edited picture to colour keeps its file", { 5, 1, 0x102030, "berry.bmp" },
            [](auto&, auto& D) { choose(D.getWithList(), 1); }, 5, 0, colorOf(0x102030), "berry.bmp" },
        // A file gone from "Media" is not written over the element's.
        { "edited colour, its file gone, then a picture", { 2, 0, 0, "Gone.png" },
            [](auto&, auto& D) { choose(D.getWithList(), 2); }, 2, 1, black, "Apple.bmp" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        story().clear();
        twoStrokes();
        MessageBoxAnswerer boxes;
        const bool existing = c.before.effect >= 0;
        WipeOutPtr old;
        WipeOutDialog* dialog = nullptr;
        if (existing) {
            old.setObject(new WipeOut());
            old->setEffect(c.before.effect);
            old->setWithKind(c.before.withKind);
            old->setColor(colorOf(c.before.color));
            if (c.before.image)
                old->setImageFile(mediaFile(c.before.image));
            old->setStartsNewPage(false);
            story().insertTapeObject(*old);
            story().clearFlag(Tape::kModified);
            dialog = &modify();
        } else {
            dialog = &insertWipe();
        }
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->isEditing(), existing);
        WipeOutPtr wipe;
        ASSERT_TRUE(dialog->getWipeOut(wipe));
        if (c.act)
            c.act(*this, *dialog);
        clickMiddle(dialog->getOKButton(), true);
        EXPECT_EQ(front<WipeOutDialog>(), nullptr);
        EXPECT_TRUE(boxes.boxes().empty());
        EXPECT_EQ(wipe->getEffect(), c.effect);
        EXPECT_EQ(wipe->getWithKind(), c.withKind);
        EXPECT_EQ(wipe->getColor(), c.color);
        if (*c.image) {
            EXPECT_EQ(std::string(wipe->getImageFile().getNativeText()), (media / c.image).string());
        } else {
            EXPECT_TRUE(wipe->getImageFile().getPath().isEmpty()) << wipe->getImageFile().getNativeText();
        }
        // The page is drawn again with what OK wrote.
        uint32_t page = rgbOf(c.color);
        if (c.withKind == 1)
            page = std::string(c.image) == "Apple.bmp" ? 0xFF0000u : 0x00FF00u;
        EXPECT_EQ(pixel(10, 10), page);
        // The dialog leaves the new-page flag alone.
        EXPECT_EQ(wipe->startsNewPage(), !existing);
        // A new transition enters once, at the position; an edited one stays.
        ASSERT_EQ(story().getSize(), 3);
        EXPECT_EQ(&story().getTapeObjectAt(1), wipe.getObjectPointer());
        EXPECT_EQ(story().getPosition(), 2);
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
    }
}

namespace {

// Which of the colour and picture controls the user can reach.
struct Reach {
    bool colorLabel, colorButton, importButton, imageList;
    bool operator==(const Reach&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Reach& r)
{
    return os << "colour label " << r.colorLabel << ", colour button " << r.colorButton << ", import "
              << r.importButton << ", image list " << r.imageList;
}

Reach reachOf(const WipeOutDialog& D)
{
    return { D.getColorLabel().isEnabled(), D.getColorButton().isEnabled(), D.getImportButton().isEnabled(),
        D.getImageList().isEnabled() };
}

}

// The with list switches between the colour state and the picture state;
// with no picture in "Media" the image list stays out of reach.
TEST_F(WipeOutDialogTest, TheWithListSwitchesBetweenTheColourAndThePictureControls)
{
    constexpr bool T = true, F = false;
    const Reach colour { T, T, F, F }, picture { F, F, T, T }, noPicture { F, F, T, F };
    struct Case {
        const char* what;
        bool pictures; // "Media" holds Apple.png
        Existing before; // effect -1: a new transition
        std::vector<long> withItems; // picked in order
        Reach reach;
        int32_t withKind;
        const char* chosen; // the dialog's chosen file
        const char* selected; // in the image list
        bool previewed;
    } cases[] = {
        { "new", T, { -1, 0, 0, nullptr }, {}, colour, 0, "", "Apple.bmp", T },
        { "new, picture", T, { -1, 0, 0, nullptr }, { 2 }, picture, 1, "Apple.bmp", "Apple.bmp", T },
        { "new, picture, colour", T, { -1, 0, 0, nullptr }, { 2, 1 }, colour, 0, "Apple.bmp", "Apple.bmp", T },
        { "new, picture without pictures", F, { -1, 0, 0, nullptr }, { 2 }, noPicture, 1, "", "", F },
        { "edited picture opens on it", T, { 4, 1, 0, "Apple.bmp" }, {}, picture, 1, "Apple.bmp", "Apple.bmp", T },
        { "edited picture, gone from Media", F, { 4, 1, 0, "Apple.bmp" }, {}, noPicture, 1, "Apple.bmp", "", F },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        story().clear();
        twoStrokes();
        std::error_code ignored;
        fs::remove(media / "Apple.bmp", ignored);
        if (c.pictures)
            writePicture("Apple.bmp", 0xFF0000, 0x0000FF);
        WipeOutPtr old(new WipeOut());
        const bool existing = c.before.effect >= 0;
        if (existing) {
            old->setEffect(c.before.effect);
            old->setWithKind(c.before.withKind);
            if (c.before.image)
                old->setImageFile(mediaFile(c.before.image));
            story().insertTapeObject(*old);
        }
        WipeOutDialog& D = existing ? modify() : insertWipe();
        for (long item : c.withItems)
            choose(D.getWithList(), item);
        EXPECT_EQ(reachOf(D), c.reach);
        EXPECT_EQ(D.getWithKind(), c.withKind);
        EXPECT_EQ(D.getWithList().getSelectedIndex(), c.withKind + 1);
        EXPECT_EQ(fileName(D.getChosenFile()), c.chosen);
        EXPECT_EQ(textOf(D.getImageList().getSelectedItem()), c.selected);
        EXPECT_EQ(D.getPreview().hasDisabledImage(), c.previewed);
        clickMiddle(D.getCancelButton(), true);
    }
}

// A new transition shows "Cut", "Color", black in the button and a black
// preview; the picture, once chosen, shows as it is.
TEST_F(WipeOutDialogTest, ThePreviewShowsTheColourOrThePicture)
{
    writePicture("Apple.bmp", 0xFF0000, 0x0000FF);
    twoStrokes();
    WipeOutDialog& D = insertWipe();
    EXPECT_EQ(textOf(D.getEffectList().getSelectedItem()), "Cut");
    EXPECT_EQ(textOf(D.getWithList().getSelectedItem()), "Color");
    EXPECT_EQ(D.getColorButton().getColor(), KColor(kColorBlack));
    const int32_t w = D.getPreview().getWidth(), h = D.getPreview().getHeight();
    const struct {
        int32_t x, y;
    } spots[] = { { w / 4, h / 2 }, { 3 * w / 4, h / 2 }, { 5, 5 }, { w - 6, h - 6 } };
    for (const auto& s : spots)
        EXPECT_EQ(shown(D, s.x, s.y), 0x000000u) << s.x << "," << s.y;

    const KColor wanted = pickColor(D);
    EXPECT_EQ(D.getColor(), wanted);
    EXPECT_EQ(D.getColorButton().getColor(), wanted);
    const uint32_t rgb = rgbOf(wanted);
    for (const auto& s : spots)
        EXPECT_EQ(shown(D, s.x, s.y), rgb) << s.x << "," << s.y;

    // The picture is stretched over the preview: red left, blue right.
    choose(D.getWithList(), 2);
    EXPECT_EQ(shown(D, w / 4, h / 2), 0xFF0000u);
    EXPECT_EQ(shown(D, 3 * w / 4, h / 2), 0x0000FFu);
    // Back to the colour.
    choose(D.getWithList(), 1);
    EXPECT_EQ(shown(D, 3 * w / 4, h / 2), rgb);
}

// OK with the picture item and no picture is refused with a message: the
// dialog stays open, usable, and the element and the tape as they were.
TEST_F(WipeOutDialogTest, OKWithThePictureItemAndNoPictureIsRefused)
{
    for (bool existing : { false, true }) {
        SCOPED_TRACE(existing ? "edited" : "new");
        story().clear();
        twoStrokes();
        WipeOutPtr old(new WipeOut());
        old->setEffect(6);
        old->setColor(colorOf(0x336699));
        if (existing) {
            // Its picture is no longer in "Media".
            old->setWithKind(1);
            old->setImageFile(mediaFile("Gone.png"));
            story().insertTapeObject(*old);
            story().clearFlag(Tape::kModified);
        }
        MessageBoxAnswerer boxes;
        WipeOutDialog& D = existing ? modify() : insertWipe();
        WipeOutPtr wipe;
        ASSERT_TRUE(D.getWipeOut(wipe));
        choose(D.getEffectList(), 3);
        choose(D.getWithList(), 2);
        EXPECT_FALSE(D.getImageList().isEnabled());
        EXPECT_FALSE(D.getPreview().hasDisabledImage());
        clickMiddle(D.getOKButton(), true);

        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
        EXPECT_EQ(boxes.boxes()[0].text, "Please Select An Image File.");
        ASSERT_EQ(front<WipeOutDialog>(), &D);
        EXPECT_EQ(wipe->getEffect(), existing ? 6 : 0);
        EXPECT_EQ(wipe->getWithKind(), existing ? 1 : 0);
        EXPECT_EQ(story().getSize(), existing ? 3 : 2);
        EXPECT_FALSE(story().hasFlag(Tape::kModified));

        // The colour needs no picture.
        choose(D.getWithList(), 1);
        clickMiddle(D.getOKButton(), true);
        EXPECT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(front<WipeOutDialog>(), nullptr);
        EXPECT_EQ(wipe->getEffect(), 2);
        EXPECT_EQ(wipe->getWithKind(), 0);
        EXPECT_EQ(story().getSize(), 3);
    }
}

// Cancel and the close box leave the tape and the element as they were,
// whatever was chosen.
TEST_F(WipeOutDialogTest, ClosedOtherwiseThanByOKChangesNothing)
{
    writePicture("Apple.bmp", 0xFF0000, 0x0000FF);
    const std::vector<std::pair<const char*, std::function<void(WipeOutDialog&)>>> closers = {
        { "Cancel", [](WipeOutDialog& D) { clickMiddle(D.getCancelButton(), true); } },
        { "close box",
            [](WipeOutDialog& D) { closeBox(D); } },
    };
    for (bool existing : { false, true }) {
        for (const auto& [what, closeIt] : closers) {
            SCOPED_TRACE(std::string(what) + (existing ? ", edited" : ", new"));
            story().clear();
            twoStrokes();
            WipeOutPtr old(new WipeOut());
            old->setEffect(4);
            if (existing) {
                story().insertTapeObject(*old);
                story().clearFlag(Tape::kModified);
            }
            WipeOutDialog& D = existing ? modify() : insertWipe();
            WipeOutPtr wipe;
            ASSERT_TRUE(D.getWipeOut(wipe));
            choose(D.getEffectList(), 8);
            pickColor(D);
            choose(D.getWithList(), 2);
            WipeOutDialogPtr held(D);
            closeIt(D);
            EXPECT_EQ(front<WipeOutDialog>(), nullptr);
            EXPECT_EQ(wipe->getEffect(), existing ? 4 : 0);
            EXPECT_EQ(wipe->getWithKind(), 0);
            EXPECT_EQ(wipe->getColor(), KColor(kColorBlack));
            EXPECT_TRUE(wipe->getImageFile().getPath().isEmpty());
            EXPECT_EQ(story().getSize(), existing ? 3 : 2);
            EXPECT_FALSE(story().hasFlag(Tape::kModified));
            EXPECT_FALSE(held->hasWipeOut());
        }
    }
}

// The plain open refuses; the preview is two thirds as high as the
// controls above it are wide.
TEST_F(WipeOutDialogTest, ThePlainOpenRefusesAndThePreviewSpansTheControls)
{
    WipeOutDialogPtr dialog(new WipeOutDialog());
    ASSERT_NO_FATAL_FAILURE(expectPlainOpenRefused(*dialog, "WipeOutDialog::open()", "Please Use WipeOutDialog::open(const WipeOut& W)!"));

    EXPECT_EQ(textOf(dialog->getTitle()), "Page Transition");
    EXPECT_EQ(dialog->getEffectList().getNumberOfItems(), 10);
    const KControl& import = dialog->getImportButton();
    EXPECT_EQ(import.getLeft() + import.getWidth(), 16 + 339);
    EXPECT_EQ(dialog->getPreview().getFrame().getWidth(), 339);
    EXPECT_EQ(dialog->getPreview().getFrame().getHeight(), 226);
    EXPECT_EQ(dialog->getPreview().getLeft(), 16);
    EXPECT_EQ(dialog->getIcon().getSize(), KGraphicSize(48, 48));
}

// Import starts in the user's pictures folder; the copy is listed,
// chosen and previewed. A clash changes nothing.
TEST_F(WipeOutDialogTest, AnImportedPictureIsChosenAndShown)
{
    writePicture("Apple.bmp", 0xFF0000, 0x0000FF);
    fs::copy_file(media / "Apple.bmp", folder / "outside" / "Apple.bmp");
    fs::remove(media / "Apple.bmp");
    writePicture("Zest.bmp", 0x00FF00, 0x00FF00);
    fs::rename(media / "Zest.bmp", folder / "outside" / "Zest.bmp");
    writePicture("Apple.bmp", 0x00FF00, 0x00FF00);
    twoStrokes();
    WipeOutDialog& D = insertWipe();
    choose(D.getWithList(), 2);
    ASSERT_EQ(fileName(D.getChosenFile()), "Apple.bmp");

    MessageBoxAnswerer boxes;
    DialogAnswerer answerer({ true, (folder / "outside" / "Apple.bmp").string(), 0, 0 });
    clickMiddle(D.getImportButton(), true);
    ASSERT_EQ(answerer.requests().size(), 1u);
    EXPECT_EQ(answerer.requests()[0].folder,
        std::string(KFileSystem::getFileSystem().getPicturesDirectory().getNativeText()));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "File Already in project");
    EXPECT_EQ(fileName(D.getChosenFile()), "Apple.bmp");
    const int32_t w = D.getPreview().getWidth(), h = D.getPreview().getHeight();
    EXPECT_EQ(shown(D, 3 * w / 4, h / 2), 0x00FF00u);

    answerer.setAnswer({ true, (folder / "outside" / "Zest.bmp").string(), 0, 0 });
    clickMiddle(D.getImportButton(), true);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(fs::exists(media / "Zest.bmp"));
    EXPECT_EQ(fileName(D.getChosenFile()), "Zest.bmp");
    EXPECT_EQ(textOf(D.getImageList().getSelectedItem()), "Zest.bmp");
    EXPECT_EQ(D.getImageList().getNumberOfItems(), 2);
    EXPECT_EQ(shown(D, w / 4, h / 2), 0x00FF00u);
    EXPECT_EQ(shown(D, 3 * w / 4, h / 2), 0x00FF00u);
    WipeOutPtr wipe;
    ASSERT_TRUE(D.getWipeOut(wipe));
    clickMiddle(D.getOKButton(), true);
    EXPECT_EQ(fileName(wipe->getImageFile()), "Zest.bmp");
}

// Files in "Media" named as pictures that are none leave the preview
// empty without a message each time it is loaded again; OK takes the file
// as the user chose it.
TEST_F(WipeOutDialogTest, DamagedPicturesLeaveThePreviewEmpty)
{
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        { "Notes.png", "this is only text, named as a picture\n" },
        { "Empty.bmp", "" },
        { "Short.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16) },
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        story().clear();
        twoStrokes();
        for (const auto& other : damaged)
            fs::remove(media / other.name);
        writeBytes(d.name, d.bytes);
        ErrorRecorder errors;
        WipeOutDialog& D = insertWipe();
        choose(D.getWithList(), 2);
        EXPECT_EQ(fileName(D.getChosenFile()), d.name);
        EXPECT_FALSE(D.getPreview().hasDisabledImage());
        // Shown as the empty preview, white.
        EXPECT_EQ(shown(D, D.getPreview().getWidth() / 2, D.getPreview().getHeight() / 2), 0xFFFFFFu);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.reports()[0].signature);
        WipeOutPtr wipe;
        ASSERT_TRUE(D.getWipeOut(wipe));
        // The page drawn with the transition may report the file; the
        // dialog does not.
        clickMiddle(D.getOKButton(), true);
        EXPECT_EQ(front<WipeOutDialog>(), nullptr);
        EXPECT_EQ(fileName(wipe->getImageFile()), d.name);
    }
}
