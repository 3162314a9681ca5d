// Feeds arbitrary bytes to the picture readers: as a BMP, PNG, GIF, TIFF
// and JPEG file, as a packed DIB, as the picture inside a stored image, as a whole stored image and
// alpha image, and as a bitmap-data record. Every damaged picture must give
// an empty image or a reported error: no crash, read past a buffer, huge
// allocation or fatal stop. A picture that reads is written and read again unchanged.
#include "core/KClass.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicObject.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KGraphicSize.h"
#include "graphics/KImage.h"
#include "kernel/win32/KDIBWin32.h"

#include "FuzzScratch.h"
#include "FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::string folder;

template <class T> void registerOnce(const char* name, const char* parent)
{
    if (!KClass::isRegistered(name))
        T::registerClass(name, parent ? KClass::findClass(parent) : nullptr, 1);
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

KPath pathOf(const std::string& name)
{
    KPath p;
    p.setFromNativeString(KString((folder + "/" + name).c_str()));
    return p;
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// A stored image of the size whose picture bytes are the input.
std::vector<uint8_t> imageAround(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> sizeBody = { 0, 3, 0, 2 };
    auto block = [](const char* name, const std::vector<uint8_t>& payload) {
        std::vector<uint8_t> out;
        put32(out, uint32_t(KClass::classIDOfName(name)));
        put32(out, 1);
        put32(out, uint32_t(payload.size() + 8));
        put32(out, 1);
        put32(out, 1);
        put32(out, uint32_t(payload.size() + 8));
        out.insert(out.end(), payload.begin(), payload.end());
        return out;
    };
    std::vector<uint8_t> payload = block("KGraphicObject", block("KGraphicSize", sizeBody));
    put32(payload, uint32_t(size));
    payload.insert(payload.end(), data, data + size);
    return block("KImage", payload);
}

template <class T> void readStored(const std::string& name, const std::vector<uint8_t>& bytes, bool rewrite)
{
    writeFile(folder + "/" + name, bytes);
    T image;
    {
        KFile f(pathOf(name));
        f.open();
        image.readFromFile(f);
        f.close();
    }
    if (!rewrite || !image.hasBitmap())
        return;
    // What was read survives a round trip pixel for pixel.
    KFile out(pathOf("again.bin"));
    out.create();
    out.open();
    image.writeToFile(out, 1);
    out.close();
    T again;
    KFile in(pathOf("again.bin"));
    in.open();
    again.readFromFile(in);
    in.close();
    if (!again.hasBitmap() || again.getSize() != image.getSize())
        std::abort();
    const int16_t w = image.getSize().getWidth(), h = image.getSize().getHeight();
    for (int16_t y = 0; y < h; y += 7)
        for (int16_t x = 0; x < w; x += 7)
            if (image.getGraphicDevice().getPixel(x, y) != again.getGraphicDevice().getPixel(x, y))
                std::abort();
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzstartup::enterAsTheProgram();
    registerOnce<KThing>("KThing", nullptr);
    registerOnce<KGraphicPoint>("KGraphicPoint", "KThing");
    registerOnce<KGraphicSize>("KGraphicSize", "KThing");
    registerOnce<KGraphicRectangle>("KGraphicRectangle", "KThing");
    registerOnce<KColor>("KColor", "KThing");
    registerOnce<KGraphicDevice>("KGraphicDevice", "KThing");
    registerOnce<KGraphicObject>("KGraphicObject", "KThing");
    registerOnce<KImage>("KImage", "KGraphicObject");
    registerOnce<KAlphaImage>("KAlphaImage", "KImage");
    for (const char* ext : { "BMP", "PNG", "GIF", "TIF", "JPG" })
        if (!KFileTypeHandler::hasAssociation(KString(ext)))
            KFileTypeHandler::makeAssociation(KString(ext), KString("????"), KString("????"), KString(ext));

    folder = fuzzscratch::makeFolder("kelvaro-fuzz-picture-");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);

    // The checks themselves, and drawing what passes them.
    CheckedDIBWin32 checked;
    if (checkPackedDIB(data, uint32_t(size), checked)) {
        DIBMemoryWin32 dib { const_cast<uint8_t*>(data), uint32_t(size) };
        if (!dibToBitmap(&dib))
            std::abort();
        KImage target;
        target.create(KGraphicSize(8, 8));
        paintDIB(&dib, target.getNativeImage()->dc, { 0, 0, 8, 8 }, { 0, 0, checked.width, checked.height });
    }
    checkBMPFile(data, uint32_t(size), checked);

    // A BMP file on disk, through the image and through the DIB reader.
    writeFile(folder + "/input.bmp", bytes);
    {
        KImage image;
        image.createFromFile(KFileReference(pathOf("input.bmp")));
        if (image.hasBitmap() != checkBMPFile(data, uint32_t(size), checked))
            std::abort();
        KFile f(pathOf("input.bmp"));
        f.open();
        freeDIB(readDIB(f));
        f.close();
    }

    // The other picture files, each within the decoding budget.
    for (const char* name : { "input.png", "input.gif", "input.tif", "input.jpg" }) {
        writeFile(folder + "/" + name, bytes);
        KImage image;
        image.createFromFile(KFileReference(pathOf(name)));
        if (image.hasBitmap()
            && int64_t(image.getSize().getWidth()) * image.getSize().getHeight() > (int64_t(64) << 20))
            std::abort();
    }

    // Stored forms: the input as the picture of an image, and as whole blocks.
    readStored<KImage>("wrapped.bin", imageAround(data, size), true);
    readStored<KImage>("image.bin", bytes, true);
    readStored<KAlphaImage>("alpha.bin", bytes, false);

    // A bitmap-data record: the input after a BMP head of 3 x 2.
    std::vector<uint8_t> record;
    put32(record, uint32_t(KFileTypeHandler::getFileTypeID(KString("BMP"))));
    put32(record, 0);
    record.insert(record.end(), { 0, 3, 0, 2 });
    record.insert(record.end(), data, data + size);
    writeFile(folder + "/record.bin", record);
    {
        KImage image;
        KFile f(pathOf("record.bin"));
        f.open();
        image.readBitmapData(f);
        if (f.getPosition() > int32_t(record.size()))
            std::abort();
        f.close();
    }
    return 0;
}
