/*
 * Builds the surroundings that the text tests run in. The block builders nest like the stored
 * format: font and colour make a style, a style and a length make a run, and runs go through a bag
 * into a line, as lines do into a text block. ScratchFile carries such bytes to and from a KFile,
 * and HeapSurface gives drawing code a bitmap whose pixels can be read back. Call
 * registerTextClasses before using code that looks classes up by name.
 */
#pragma once

// Shared by the styled-text tests: the classes they store, stored layouts
// built byte by byte, a scratch file per test, devices on the heap, and
// fonts that are sure to be installed.
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KFile.h"
#include "core/KFlagSet.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KImage.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "graphics/KTextStyle.h"
#include "graphics/KTextStyleRun.h"
#include "graphics/NativeDeviceWin32.h"
#include "platform/GraphicDevice.h"
#include "support/StoredBytes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace texttest {

using namespace storedbytes;

// Classes already registered are passed over, so each test's SetUp may call this again.
inline void registerTextClasses()
{
    // The parent is looked up at the moment of registering, so a parent has to stand above its
    // subclasses in the list below. KTextStyleRun, for example, must follow KTextStyle, and KBag
    // must follow KArray.
    auto reg = [](const char* name, auto registerProc, const char* parent) {
        if (!KClass::isRegistered(name))
            registerProc(name, parent ? KClass::findClass(parent) : nullptr, 1);
    };
    reg("KThing", &KThing::registerClass, nullptr);
    reg("KComparable", &KComparable::registerClass, "KThing");
    reg("KString", &KString::registerClass, "KComparable");
    reg("KFlagSet", &KFlagSet::registerClass, "KThing");
    reg("KArray", &KArray::registerClass, "KThing");
    reg("KBag", &KBag::registerClass, "KArray");
    reg("KColor", &KColor::registerClass, "KThing");
    reg("KFont", &KFont::registerClass, "KThing");
    reg("KGraphicPoint", &KGraphicPoint::registerClass, "KThing");
    reg("KGraphicSize", &KGraphicSize::registerClass, "KThing");
    reg("KGraphicRectangle", &KGraphicRectangle::registerClass, "KThing");
    reg("KGraphicObject", &KGraphicObject::registerClass, "KThing");
    reg("KTextStyle", &KTextStyle::registerClass, "KThing");
    reg("KTextStyleRun", &KTextStyleRun::registerClass, "KTextStyle");
    reg("KTextLine", &KTextLine::registerClass, "KThing");
    reg("KTextBlock", &KTextBlock::registerClass, "KThing");
    reg("KTextLineObject", &KTextLineObject::registerClass, "KGraphicObject");
    reg("KTextBlockObject", &KTextBlockObject::registerClass, "KGraphicObject");
}

// The order inside the section is name, size, platform and then the style flags, which are a whole
// KFlagSet block of their own rather than a bare number.
inline Bytes fontBlock(const std::string& name, double size, int16_t platform, uint32_t style)
{
    return block("KFont",
        { section(1,
            cat({ stringBlock(name), doubleBE(size), shortBE(platform),
                block("KFlagSet", { section(1, longBE(int32_t(style))) }) })) });
}

// The cast to int16_t keeps the 16 bits of a component as they are: 0xFF00 becomes -256 and is
// stored with the same bits. The transparency follows the three components as a double.
inline Bytes colorBlock(uint16_t r, uint16_t g, uint16_t b, double t = 0.0)
{
    return block("KColor",
        { section(1, cat({ shortBE(int16_t(r)), shortBE(int16_t(g)), shortBE(int16_t(b)), doubleBE(t) })) });
}

inline Bytes styleBlock(const Bytes& font, const Bytes& colour)
{
    return block("KTextStyle", { section(1, cat({ font, colour })) });
}

inline Bytes runBlock(const Bytes& style, int32_t length)
{
    return block("KTextStyleRun", { section(1, cat({ style, longBE(length) })) });
}

// A bag of objects filled by appending, so that its slots are its items:
// the array block of the slots, then item count, grow size 1, minimum 0.
inline Bytes bagBlock(const std::vector<std::pair<const char*, Bytes>>& elements)
{
    std::vector<Bytes> slots;
    // Each slot is the id of the element's class followed by the element's own block, which lets a
    // reader know what kind of object to create.
    for (const auto& e : elements)
        slots.push_back(cat({ longBE(idOf(e.first)), e.second }));
    // The number of elements is stored twice. With two runs, the array block starts with 2 as its
    // slot count and the bag block repeats 2 as its item count.
    const Bytes array
        = block("KArray", { section(1, cat({ longBE(int32_t(elements.size())), Bytes { 0 }, cat(slots) })) });
    return block(
        "KBag", { section(1, cat({ array, longBE(int32_t(elements.size())), longBE(1), longBE(0) })) });
}

inline Bytes lineBlock(const std::string& text, const std::vector<Bytes>& runs)
{
    // The builder labels each element with its class name, and bagBlock turns that name into the
    // stored id. A text block does the same with its lines.
    std::vector<std::pair<const char*, Bytes>> elements;
    for (const Bytes& r : runs)
        elements.push_back({ "KTextStyleRun", r });
    return block("KTextLine", { section(1, cat({ stringBlock(text), bagBlock(elements) })) });
}

inline Bytes textBlockBlock(const std::vector<Bytes>& lines, int16_t alignment)
{
    std::vector<std::pair<const char*, Bytes>> elements;
    for (const Bytes& l : lines)
        elements.push_back({ "KTextLine", l });
    return block("KTextBlock", { section(1, cat({ bagBlock(elements), shortBE(alignment) })) });
}

// The default style's stored form: standard font 1 on Windows, black.
inline Bytes defaultStyleBlock() { return styleBlock(fontBlock("Arial", 11.0, 2, 0), colorBlock(0, 0, 0)); }

// A file of its own for each test, removed afterwards.
class ScratchFile {
public:
    ScratchFile()
    {
        // The running test supplies the folder name, so a ScratchFile can be made only while a
        // test is current, such as in a fixture member. Outside a test this pointer is null.
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Names of parameterized tests contain slashes, which would otherwise create subfolders.
        // The cast is needed because isalnum is undefined for negative char values.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        folder
            = std::filesystem::temp_directory_path() / ("kelvaro-text-" + std::to_string(::getpid())) / name;
        // Clears what an earlier round left behind, for instance when the process id is used
        // again.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        file = folder / "text.bin";
    }
    ~ScratchFile()
    {
        // With an error code these calls report failure instead of throwing, which matters in a
        // destructor. The plain remove below deletes just empty folders, so the shared parent
        // stays while another test still has a folder in it.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        // The per-run folder goes with its last test.
        std::filesystem::remove(folder.parent_path(), ignored);
    }

    Bytes written(const std::function<void(KFile&)>& write) const
    {
        KFile f(path());
        f.create();
        f.open();
        // ASSERT_TRUE returns without a value and so cannot be used in a function that returns
        // one. A failed open is recorded and the function goes on.
        EXPECT_TRUE(f.isOpen());
        write(f);
        // The file is closed before it is read back through a separate stream, so that everything
        // written has reached it.
        f.close();
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Reads from the bytes; gives the position reading stopped at.
    int32_t read(const Bytes& bytes, const std::function<void(KFile&)>& readFrom) const
    {
        {
            // The inner scope closes the stream, and so flushes the bytes, before KFile opens the
            // same file.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        }
        KFile f(path());
        f.open();
        EXPECT_TRUE(f.isOpen());
        readFrom(f);
        const int32_t at = f.getPosition();
        f.close();
        return at;
    }

private:
    KPath path() const
    {
        KPath p;
        p.setFromNativeString(KString(file.string().c_str()));
        return p;
    }

    std::filesystem::path folder;
    std::filesystem::path file;
};

// A 32-bit memory picture, white unless told, under a graphic device made on the heap,
// as windows and images are, so that text objects may hold it.
struct HeapSurface {
    // Members are destroyed in reverse order, so the device context goes before the bitmap
    // selected into it. Keep the bitmap declared first.
    std::unique_ptr<platform::Bitmap> bitmap;
    std::unique_ptr<platform::DeviceContext> dc;
    KGraphicDevicePtr device;

    HeapSurface(int16_t w, int16_t h, platform::ColorRef background = 0x00FFFFFF)
        : bitmap(platform::Bitmap::createCompatible(w, h))
        , dc(platform::DeviceContext::createMemory())
        , device(new KGraphicDevice(kGraphicDeviceImage))
    {
        // The bitmap must be selected before the fill, or the background would not land in it. The
        // native device is then made from a context that is ready to draw.
        dc->selectBitmap(bitmap.get());
        dc->fillRect({ 0, 0, w, h }, platform::Brush::solid(background));
        device->setNativeDevice(createAndInitNativeDeviceWin32(dc.get()));
        device->setBounds(KGraphicRectangle(0, 0, w, h));
    }
    // The native device was made from dc, so it is disposed of while dc still exists; the members
    // are destroyed after this body.
    ~HeapSurface() { device->disposeNativeDevice(); }

    KGraphicDevice& gd() const { return *device; }

    // Coordinates outside the bitmap give kInvalidColor instead of reading past the row.
    platform::ColorRef at(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= bitmap->width() || y >= bitmap->height())
            return platform::kInvalidColor;
        platform::BitmapInfoHeader info;
        info.width = bitmap->width();
        // A negative height describes the rows as running from the top down, so y counts from the
        // top edge.
        info.height = -bitmap->height();
        info.bitCount = 32;
        std::vector<uint32_t> row(static_cast<size_t>(bitmap->width()));
        // One row is fetched for each pixel asked for, so scanning a large area with box() is
        // slow.
        platform::getDIBits(*bitmap, y, 1, row.data(), &info);
        const uint32_t v = row[static_cast<size_t>(x)];
        // A 32-bit pixel holds red in bits 16 to 23, while a ColorRef holds it in the low byte.
        // Pure red 0x00FF0000 therefore becomes 0x000000FF.
        return platform::rgb(uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v));
    }

    // The smallest box around the pixels Wanted accepts, within the given
    // area; empty (right <= left) when there are none.
    platform::Rect box(const std::function<bool(platform::ColorRef)>& wanted, int32_t x0 = 0, int32_t y0 = 0,
        int32_t w = -1, int32_t h = -1) const
    {
        // A negative width or height stands for the rest of the bitmap from the starting point.
        // Keep an explicit area inside the bitmap, because pixels beyond it reach the predicate as
        // kInvalidColor.
        if (w < 0)
            w = bitmap->width() - x0;
        if (h < 0)
            h = bitmap->height() - y0;
        // The box starts inside out, with left at the far edge and right at the near one, so it
        // stays empty unless a pixel matches. Right and bottom are exclusive: a single match at
        // (3, 4) gives 3, 4, 4, 5.
        platform::Rect r { x0 + w, y0 + h, x0, y0 };
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x)
                if (wanted(at(x, y))) {
                    r.left = std::min(r.left, x);
                    r.top = std::min(r.top, y);
                    r.right = std::max(r.right, x + 1);
                    r.bottom = std::max(r.bottom, y + 1);
                }
        return r;
    }
    platform::Rect inkBox(int32_t x0 = 0, int32_t y0 = 0, int32_t w = -1, int32_t h = -1) const
    {
        // Ink is whatever is not pure white, so this suits surfaces made with the default
        // background.
        return box([](platform::ColorRef c) { return c != 0x00FFFFFF; }, x0, y0, w, h);
    }
};

// Faces the machines have: the classic name measures as its stand-in.
inline KFont font(const char* name, double size, uint32_t style = 0)
{
    KFont f(KString(name), size, 2);
    f.getStyle().set(style);
    return f;
}

inline KTextStyle style(const char* name, double size, const KColor& colour = KColor(kColorBlack))
{
    return KTextStyle(font(name, size), colour);
}

inline std::string textOf(const KTextLine& line)
{
    // A null text gives an empty string. The stored length is used rather than a terminator, so
    // zero bytes inside the text are kept.
    const char* t = line.getText().getText();
    return t ? std::string(t, size_t(line.getText().getLength())) : std::string();
}

// Run lengths of a line, in order.
inline std::vector<int32_t> runLengths(const KTextLine& line)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < line.getStyleRuns().getSize(); ++i)
        out.push_back(line.getStyleRun(i).getLength());
    return out;
}

}
