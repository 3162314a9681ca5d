/*
 * Moves pictures between a KImage and the clipboard as arrays of 32-bit pixels.
 * installImageClipboardPictures registers two callbacks under the class name "KImage": copyPicture
 * reads a bitmap out, makePicture builds a new image from pixels. Both describe the rows with the
 * same header, so a picture keeps its row order both ways.
 */
#include "graphics/KImageClipboard.h"

#include "graphics/KGraphicSize.h"
#include "graphics/KImage.h"
#include "kernel/KClipboardManager.h"
#include "platform/Bitmap.h"
#include "platform/Clipboard.h"

namespace {

// 32-bit rows, top row first: the clipboard's own order.
platform::BitmapInfoHeader topDownHeader(int32_t width, int32_t height)
{
    platform::BitmapInfoHeader info;
    info.width = width;
    // A negative height marks the rows as top-down; a positive one would mean bottom-up and turn
    // the picture over.
    info.height = -height;
    info.bitCount = 32;
    return info;
}

bool copyPicture(KThing& picture, platform::ClipboardImage& out)
{
    KImage& image = static_cast<KImage&>(picture);
    if (!image.hasBitmap())
        return false;
    const platform::Bitmap& bitmap = *image.getNativeImage()->bitmap;
    const int32_t width = bitmap.width(), height = bitmap.height();
    platform::BitmapInfoHeader info = topDownHeader(width, height);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Fewer rows than asked for count as failure. out is filled only after this, so a failed copy
    // leaves it unchanged.
    if (platform::getDIBits(bitmap, 0, height, pixels.data(), &info) != height)
        return false;
    // The bitmap keeps no alpha of its own: what goes out is opaque.
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    out.width = width;
    out.height = height;
    out.pixels = std::move(pixels);
    return true;
}

KThing* makePicture(const platform::ClipboardImage& in)
{
    // Beyond 32767 the int16_t casts below would wrap. The pixel count must match exactly, 6 for 2
    // by 3, because setDIBits reads that many from the array.
    if (in.width <= 0 || in.height <= 0 || in.width > 32767 || in.height > 32767
        || in.pixels.size() != static_cast<size_t>(in.width) * static_cast<size_t>(in.height))
        return nullptr;
    KImage* image = new KImage();
    image->create(KGraphicSize(static_cast<int16_t>(in.width), static_cast<int16_t>(in.height)));
    if (!image->hasBitmap()) {
        delete image;
        return nullptr;
    }
    const platform::BitmapInfoHeader info = topDownHeader(in.width, in.height);
    platform::setDIBits(*image->getNativeImage()->bitmap, 0, in.height, in.pixels.data(), &info);
    return image;
}

}

void installImageClipboardPictures()
{
    KClipboardPictures pictures;
    pictures.className = "KImage";
    pictures.copyPicture = &copyPicture;
    pictures.makePicture = &makePicture;
    setClipboardPictures(&pictures);
}
