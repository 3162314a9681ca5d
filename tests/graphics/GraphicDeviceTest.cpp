/*
 * Drives KGraphicDevice against an in-memory device context and checks what reaches that context:
 * pen, brush, raster operation, text colour, clip region and pixels. Most device tests change the
 * device through its setters, call updateNativeState where the context must catch up, and then
 * read the context itself. A device without a context is checked as well, since it has to keep its
 * state and yet draw nothing. The last part stores a KGraphicObject in a temporary file and
 * compares the bytes with blocks built by hand, then reads such blocks back, so that writer and
 * reader are each held to the layout and not merely to each other.
 */
#include "DeviceSurface.h"

#include "core/KComparable.h"
#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KStringBag.h"
#include "graphics/KGraphicObject.h"
#include "graphics/NativeDeviceWin32.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Colour references hold red in the low byte and blue in the third, the reverse of the 0xRRGGBB
// order, hence 0x000000FF for red.
constexpr platform::ColorRef kWhite = 0x00FFFFFF;
constexpr platform::ColorRef kBlack = 0;
constexpr platform::ColorRef kRed = 0x000000FF;
constexpr platform::ColorRef kBlue = 0x00FF0000;

KColor red() { return KColor(kColorRed); }

TEST(GraphicDeviceTest, DeviceWithoutContextStoresButDrawsNothing)
{
    KGraphicDevice device;
    EXPECT_FALSE(device.hasNativeDevice());
    EXPECT_EQ(device.getKind(), kGraphicDeviceOther);
    device.setForeColor(red());
    device.setPenMode(kPenModeInvert);
    device.setPenSize(4);
    EXPECT_EQ(device.getForeColor(), red());
    EXPECT_EQ(device.getState().getPenMode(), kPenModeInvert);
    EXPECT_EQ(device.getState().getPenSize(), 4);
    // Black, not an unreadable pixel.
    EXPECT_EQ(device.getPixel(0, 0), KColor());

    // setClipRegion changes nothing, but clipping to a rectangle narrows.
    device.setClipRectangle(KGraphicRectangle(0, 0, 10, 10));
    EXPECT_TRUE(device.getClipRegion().isEmpty());
    device.setBounds(KGraphicRectangle(0, 0, 20, 20));
    // Rectangles are given as position and size. The clip asked for runs from 5 to 55, the bounds
    // end at 20, so 5 to 20 is left: a rectangle at (5, 5) of 15 by 15.
    device.clipToRectangle(KGraphicRectangle(5, 5, 50, 50));
    EXPECT_EQ(device.getClipRegion(), KGraphicRegion(KGraphicRectangle(5, 5, 15, 15)));

    // Neither as source nor as destination does it copy or draw.
    DeviceSurface surface(8, 8);
    // Filled with red first, so that black or white pixels written by mistake would change the
    // snapshot.
    surface.dc->fillRect({ 0, 0, 8, 8 }, platform::Brush::solid(kRed));
    const std::string before = surface.snapshot();
    device.copyBits(surface.device, KGraphicPoint(0, 0));
    surface.device.copyBits(device, KGraphicPoint(0, 0));
    device.paintRectangle(KGraphicRectangle(0, 0, 8, 8));
    EXPECT_EQ(surface.snapshot(), before);
}

TEST(GraphicDeviceTest, RecordFollowsTheContext)
{
    auto dc = platform::DeviceContext::createMemory();
    // A dotted blue pen and a red brush differ from what the device selects for itself, so the
    // checks at the end can tell restored objects from ones left behind.
    dc->selectPen(platform::Pen { platform::PenStyle::Dot, 1, kBlue });
    dc->selectBrush(platform::Brush::solid(kRed));
    NativeDeviceWin32* record = createAndInitNativeDeviceWin32(dc.get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->initialPen.style, platform::PenStyle::Dot);
    EXPECT_EQ(record->initialBrush, platform::Brush::solid(kRed));
    // Creating the record only notes what the context had selected. The fore pen is made when the
    // record is given to a device, as checked further down.
    EXPECT_FALSE(record->forePen.has_value());

    {
        // The device lives in a block of its own while the context is declared outside it. The
        // context thus outlives the device and can still be examined after the device has let go.
        KGraphicDevice device;
        device.setNativeDevice(record);
        EXPECT_EQ(getHDCWin32(device), dc.get());
        // Bounds, depth and resolution come from the context's caps.
        EXPECT_EQ(device.getBounds().getWidth(), dc->getDeviceCaps(platform::DeviceCap::HorzRes));
        EXPECT_EQ(device.getBounds().getHeight(), dc->getDeviceCaps(platform::DeviceCap::VertRes));
        EXPECT_EQ(device.getColorDepth(), dc->getDeviceCaps(platform::DeviceCap::BitsPixel));
        EXPECT_EQ(device.getPixelsPerInchY(), dc->getDeviceCaps(platform::DeviceCap::LogPixelsY));
        ASSERT_TRUE(record->forePen.has_value());
        EXPECT_EQ(record->forePen->style, platform::PenStyle::InsideFrame);
        EXPECT_EQ(record->backBrush, platform::Brush::solid(kWhite));

        // The clip must be smaller than the bounds here: one equal to them would leave the context
        // without a clip region, and the check below would fail.
        device.setClipRectangle(KGraphicRectangle(0, 0, 3, 3));
        device.updateNativeState();
        EXPECT_TRUE(dc->hasClipRegion());
        EXPECT_EQ(dc->pen().color, kBlack);
        // The device lets go of the record at its end: clip removed, the
        // context's own pen and brush back.
    }
    EXPECT_FALSE(dc->hasClipRegion());
    EXPECT_EQ(dc->pen().style, platform::PenStyle::Dot);
    EXPECT_EQ(dc->brush(), platform::Brush::solid(kRed));
}

TEST(GraphicDeviceTest, MissingRecordOrContextIsReported)
{
    // The recorder has to exist before the calls whose reports it collects. The expected list also
    // fixes their number: setHDCWin32 with a null context gives one report under its own
    // signature, not a second one from the creating function.
    ErrorRecorder errors;
    EXPECT_EQ(createAndInitNativeDeviceWin32(nullptr), nullptr);
    KGraphicDevice device;
    setHDCWin32(device, nullptr);
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> {
            { 90, "NativeDeviceWin32* createAndInitNativeDeviceWin32(HDC hDc)" },
            { 90, "void setHDCWin32(KGraphicDevice& GD, HDC hDc)" } }));
    EXPECT_EQ(getHDCWin32(device), nullptr);
    EXPECT_EQ(getCurrentBrushWin32(device), nullptr);
    // There is nothing to compare here; the call passes by returning normally when given null.
    disposeNativeDeviceWin32(nullptr);
}

TEST(GraphicDeviceTest, PenModeSelectsPenBrushAndRasterOperation)
{
    DeviceSurface s(4, 4);
    s.device.setForeColor(red());
    s.device.setBackColor(KColor(kColorBlue));
    // The pen column also serves as the expected brush colour, since both follow the mode: erase
    // takes the back colour for the two of them, copy and invert the fore colour. Invert differs
    // from copy in the raster operation alone.
    struct Case {
        int32_t mode;
        platform::ColorRef pen;
        int rop2;
    } cases[] = {
        { kPenModeCopy, kRed, platform::kR2CopyPen },
        { kPenModeInvert, kRed, platform::kR2Not },
        { kPenModeErase, kBlue, platform::kR2CopyPen },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        s.device.setPenMode(c.mode);
        // The context is examined only after this call, which brings its pen, brush and raster
        // operation in line with the mode.
        s.device.updateNativeState();
        EXPECT_EQ(s.dc->pen().color, c.pen);
        EXPECT_EQ(s.dc->brush(), platform::Brush::solid(c.pen));
        EXPECT_EQ(s.dc->rop2(), c.rop2);
    }
    // An unknown mode selects nothing: the remade pens leave the initial pen.
    s.device.setPenMode(kPenModeInvert);
    // The loop ended in erase mode, whose raster operation is the copying one. Going back to
    // invert first gives the context a distinct value, so the last check shows that mode 7 left it
    // alone.
    s.device.updateNativeState();
    s.device.setPenMode(7);
    s.device.updateNativeState();
    EXPECT_EQ(s.dc->pen(), s.device.getNativeDevice()->initialPen);
    EXPECT_EQ(s.dc->rop2(), platform::kR2Not);
}

TEST(GraphicDeviceTest, NewPenSizeGivesWiderPens)
{
    DeviceSurface s(4, 4);
    s.device.updateNativeState();
    EXPECT_EQ(s.dc->pen().width, 1);
    s.device.setPenSize(5);
    // The selected pen was put back to the initial one before it was remade.
    EXPECT_EQ(s.dc->pen(), s.device.getNativeDevice()->initialPen);
    s.device.updateNativeState();
    EXPECT_EQ(s.dc->pen().width, 5);
    EXPECT_EQ(s.dc->pen().style, platform::PenStyle::InsideFrame);
}

TEST(GraphicDeviceTest, ForeColorSetsTheTextColorEveryTime)
{
    DeviceSurface s(4, 4);
    s.device.setForeColor(red());
    EXPECT_EQ(s.dc->textColor(), kRed);
    // The context is changed without the device knowing. Setting the same fore colour again must
    // still reach it; a shortcut for unchanged colours would leave the text blue.
    s.dc->setTextColor(kBlue);
    s.device.setForeColor(red());
    EXPECT_EQ(s.dc->textColor(), kRed);
}

TEST(GraphicDeviceTest, SavedStatesComeBackWithTheirPens)
{
    DeviceSurface s(4, 4);
    s.device.setForeColor(red());
    // Mode, colour and size are all changed after this point, so each of them has to come back
    // from the saved state.
    s.device.saveState();
    s.device.setPenMode(kPenModeInvert);
    s.device.setForeColor(KColor(kColorGreen));
    s.device.setPenSize(3);
    s.device.updateNativeState();
    EXPECT_EQ(s.dc->rop2(), platform::kR2Not);

    // No updateNativeState follows: restoring must by itself bring the pen and the raster
    // operation of the saved state into the context.
    s.device.restoreState();
    EXPECT_EQ(s.device.getState().getPenMode(), kPenModeCopy);
    EXPECT_EQ(s.device.getForeColor(), red());
    EXPECT_EQ(s.device.getState().getPenSize(), 1);
    EXPECT_EQ(s.dc->rop2(), platform::kR2CopyPen);
    EXPECT_EQ(s.dc->pen().color, kRed);
    EXPECT_EQ(s.dc->pen().width, 1);

    s.device.setPenSize(2);
    s.device.restoreState(); // nothing saved any more
    EXPECT_EQ(s.device.getState().getPenSize(), 2);
}

TEST(GraphicDeviceTest, ClipRegionFollowsBoundsAndStack)
{
    DeviceSurface s(20, 20);
    EXPECT_FALSE(s.dc->hasClipRegion());
    // A clip that covers the whole surface restricts nothing, so the context is expected to carry
    // no region at all rather than one of full size.
    s.device.setClipRectangle(KGraphicRectangle(0, 0, 20, 20));
    EXPECT_FALSE(s.dc->hasClipRegion());

    s.device.setClipRectangle(KGraphicRectangle(2, 2, 5, 5));
    EXPECT_TRUE(s.dc->hasClipRegion());
    s.device.saveClipRegion();
    // Clipping narrows the present clip instead of replacing it. The present one spans 2 to 7 and
    // the new one 4 to 14, which leaves 4 to 7. The platform rectangle names its edges, whereas
    // KGraphicRectangle names position and size.
    s.device.clipToRectangle(KGraphicRectangle(4, 4, 10, 10));
    EXPECT_EQ(s.dc->clipRegion(), platform::Region(platform::Rect { 4, 4, 7, 7 }));
    s.device.restoreClipRegion();
    EXPECT_EQ(s.dc->clipRegion(), platform::Region(platform::Rect { 2, 2, 7, 7 }));
    s.device.restoreClipRegion(); // empty stack
    EXPECT_EQ(s.dc->clipRegion(), platform::Region(platform::Rect { 2, 2, 7, 7 }));

    // New bounds always remove the clip.
    s.device.setBounds(KGraphicRectangle(0, 0, 10, 10));
    EXPECT_FALSE(s.dc->hasClipRegion());
    EXPECT_EQ(s.device.getClipRegion(), KGraphicRegion(KGraphicRectangle(0, 0, 10, 10)));
}

// A 4 by 4 source whose pixel (x, y) has red x * 60 and green y * 60.
void paintGradient(DeviceSurface& s)
{
    // The largest value is 3 * 60 = 180, which fits a byte, and every pixel gets a colour of its
    // own, so a shifted or swapped copy shows.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            s.dc->setPixel(x, y, platform::rgb(uint8_t(x * 60), uint8_t(y * 60), 0));
}

TEST(GraphicDeviceTest, CopyBitsCopiesOrStretches)
{
    DeviceSurface source(4, 4);
    paintGradient(source);

    DeviceSurface same(10, 10);
    // Source and destination have the same size, so the pixels are moved one to one: (1, 1) goes
    // to (5, 6) and (2, 2) to (6, 7). The neighbours in columns 4 and 7 must stay white, and the
    // stretch mode must not have been switched to halftone.
    source.device.copyBits(same.device, KGraphicRectangle(1, 1, 2, 2), KGraphicRectangle(5, 6, 2, 2));
    EXPECT_EQ(same.at(5, 6), platform::rgb(60, 60, 0));
    EXPECT_EQ(same.at(6, 7), platform::rgb(120, 120, 0));
    EXPECT_EQ(same.at(4, 6), kWhite);
    EXPECT_EQ(same.at(7, 6), kWhite);
    EXPECT_NE(same.dc->stretchMode(), platform::kHalftone);

    DeviceSurface stretched(10, 10);
    // Doubling the size takes the stretching path, which sets halftone mode on the destination.
    // Column 8 is the first one outside the target rectangle. Halftone may mix neighbouring
    // pixels, so further in only the direction of the gradient is checked.
    source.device.copyBits(stretched.device, KGraphicRectangle(0, 0, 4, 4), KGraphicRectangle(0, 0, 8, 8));
    EXPECT_EQ(stretched.dc->stretchMode(), platform::kHalftone);
    EXPECT_EQ(stretched.at(0, 0), platform::rgb(0, 0, 0));
    EXPECT_EQ(stretched.at(8, 0), kWhite);
    // Darker to the left, lighter to the right, as the source.
    EXPECT_LT(platform::redOf(stretched.at(1, 3)), platform::redOf(stretched.at(6, 3)));

    // The destination's clip limits what changes.
    DeviceSurface clipped(10, 10);
    // Two columns wide, so of the four columns copied only 0 and 1 may arrive.
    clipped.device.setClipRectangle(KGraphicRectangle(0, 0, 2, 10));
    source.device.copyBits(clipped.device, KGraphicPoint(0, 0));
    EXPECT_EQ(clipped.at(1, 1), platform::rgb(60, 60, 0));
    EXPECT_EQ(clipped.at(2, 1), kWhite);
}

TEST(GraphicDeviceTest, CopyBitsAtAPointTakesTheWholeSurfaceFromItsOrigin)
{
    DeviceSurface source(4, 4);
    paintGradient(source);
    source.device.setBounds(KGraphicRectangle(2, 2, 4, 4)); // an origin of its own
    DeviceSurface target(30, 30);
    // The source is read from the surface's own corner, not from its bounds. Pixel (0, 0), black,
    // has to arrive at (10, 20); starting at the bounds' origin (2, 2) would put rgb(120, 120, 0)
    // there. All four columns and rows come across, so (3, 3) lands at (13, 23).
    source.device.copyBits(target.device, KGraphicPoint(10, 20));
    EXPECT_EQ(target.at(10, 20), platform::rgb(0, 0, 0));
    EXPECT_EQ(target.at(13, 23), platform::rgb(180, 180, 0));
    EXPECT_EQ(target.at(14, 23), kWhite);
    EXPECT_EQ(target.at(9, 20), kWhite);

    DeviceSurface into(30, 30);
    // The overload with a single rectangle also ignores the shifted origin: source pixel (3, 0),
    // with red 180 and no green, appears at (3, 0).
    source.device.copyBits(into.device, KGraphicRectangle(0, 0, 4, 4));
    EXPECT_EQ(into.at(3, 0), platform::rgb(180, 0, 0));
}

TEST(GraphicDeviceTest, FontFamilyNamesAreCollectedOnce)
{
    // The bag compares by class.
    if (!KClass::isRegistered("KThing"))
        KThing::registerClass("KThing", nullptr, 1);
    // A parent is looked up by name, so the classes must be registered from the root downwards.
    // The registry is shared by the whole test process, hence the check before each registration.
    if (!KClass::isRegistered("KComparable"))
        KComparable::registerClass("KComparable", KClass::findClass("KThing"), 1);
    if (!KClass::isRegistered("KString"))
        KString::registerClass("KString", KClass::findClass("KComparable"), 1);
    KStringBag names;
    platform::LogFont font;
    font.faceName = "DejaVu Sans";
    // The function has the form of a font enumeration callback, where a non-zero result asks for
    // the next font. It must therefore return 1 for a name already in the bag as well, or the
    // enumeration would stop at the first duplicate.
    EXPECT_EQ(addFontFamilyNameWin32(font, nullptr, 4, &names), 1);
    EXPECT_EQ(addFontFamilyNameWin32(font, nullptr, 4, &names), 1);
    font.faceName = "Liberation Serif";
    addFontFamilyNameWin32(font, nullptr, 4, &names);
    ASSERT_EQ(names.getSize(), 2);
    EXPECT_TRUE(names.has("DejaVu Sans"));
    EXPECT_TRUE(names.has("Liberation Serif"));
}

}

namespace {

using Bytes = std::vector<uint8_t>;

// The highest byte comes first. Shifting is done on the unsigned value so that negative numbers
// give their two's complement bytes: -2 becomes FF FF FF FE.
Bytes longBE(int32_t v)
{
    const uint32_t u = static_cast<uint32_t>(v);
    return { uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u) };
}

Bytes cat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// A class ID is the product of the name's characters, so "AB" gives 65 * 66 = 4290, and names made
// of the same letters share an ID. The product is unsigned because long names overflow and have to
// wrap modulo 2^32; characters above 127 enter as negative numbers.
int32_t idOf(const char* name)
{
    uint32_t product = 1;
    for (const char* p = name; *p; ++p)
        product *= static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    return static_cast<int32_t>(product);
}

// One block of one section: class ID, version, length after the count, the
// count, then the section's tag, its length from the tag on, its payload.
Bytes block(const char* className, int32_t tag, const Bytes& payload)
{
    // The section length includes the tag and the length field itself, hence the 8. For a payload
    // of 4 bytes it is 12, the length in the block's head is 12 too, and the whole block takes 16
    // + 12 = 28 bytes.
    const Bytes section = cat({ longBE(tag), longBE(int32_t(payload.size()) + 8), payload });
    return cat({ longBE(idOf(className)), longBE(1), longBE(int32_t(section.size())), longBE(1), section });
}

// Width, then height, each as 16 bits with the high byte first: 320 is stored as 01 40 and -2 as
// FF FE.
Bytes sizeBlock(int16_t w, int16_t h)
{
    return block(
        "KGraphicSize", 1, { uint8_t(uint16_t(w) >> 8), uint8_t(w), uint8_t(uint16_t(h) >> 8), uint8_t(h) });
}

// Registers the classes the stored blocks name and moves bytes through one temporary file. Tests
// either let an object write and look at the raw bytes, or lay down bytes and let an object read
// them.
class GraphicObjectStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Registration is skipped for classes already known to the process. The parent is found by
        // name, so the calls below have to name a parent before its children.
        auto reg = [](const char* name, auto registerProc, const char* parent) {
            if (!KClass::isRegistered(name))
                registerProc(name, parent ? KClass::findClass(parent) : nullptr, 1);
        };
        reg("KThing", &KThing::registerClass, nullptr);
        reg("KGraphicSize", &KGraphicSize::registerClass, "KThing");
        reg("KGraphicObject", &KGraphicObject::registerClass, "KThing");
        // The process ID in the name keeps test processes that run at the same time from using
        // each other's file.
        file = std::filesystem::temp_directory_path()
            / ("kelvaro-graphic-object-" + std::to_string(::getpid()) + ".bin");
    }
    void TearDown() override
    {
        // The overload with an error code does not throw, so a test that made no file can still be
        // torn down.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
    }
    KPath path() const
    {
        KPath p;
        p.setFromNativeString(KString(file.string().c_str()));
        return p;
    }
    Bytes written(KGraphicObject& object) const
    {
        KFile f(path());
        f.create();
        f.open();
        object.writeToFile(f, 1);
        // The file has to be closed before it is read through a second stream, or bytes still held
        // back might be missing.
        f.close();
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void read(const Bytes& bytes, KGraphicObject& object) const
    {
        {
            // The inner block ends the stream's life, which flushes and closes the file before
            // KFile opens it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        KFile f(path());
        f.open();
        object.readFromFile(f);
        f.close();
    }
    std::filesystem::path file;
};

TEST_F(GraphicObjectStoreTest, SizeIsStoredInItsOwnBlock)
{
    KGraphicObject object;
    EXPECT_EQ(object.getSize(), KGraphicSize(0, 0));
    object.setSize(KGraphicSize(320, -2));
    // The size is a complete block nested as the payload of section 1: 28 bytes inside a block of
    // 16 + 8 + 28 = 52. The negative height shows that the sign survives 16 bits.
    const Bytes expected = block("KGraphicObject", 1, sizeBlock(320, -2));
    EXPECT_EQ(written(object), expected);

    KGraphicObject back;
    // Reads the bytes built by hand, not those the object wrote, so an error shared by writer and
    // reader cannot cancel itself out.
    read(expected, back);
    EXPECT_EQ(back.getSize(), KGraphicSize(320, -2));
}

TEST_F(GraphicObjectStoreTest, OtherFirstTagLeavesTheSize)
{
    KGraphicObject object;
    object.setSize(KGraphicSize(7, 8));
    // The payload is a well-formed size, so the tag 2 is the one thing that can keep it from being
    // taken over.
    read(block("KGraphicObject", 2, sizeBlock(1, 1)), object);
    EXPECT_EQ(object.getSize(), KGraphicSize(7, 8));
}

}
