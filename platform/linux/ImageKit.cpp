/*
 * Decodes PNG, JPEG, GIF and TIFF files into 32-bit bitmaps, then draws them or hands them over.
 * The constructor picks one decoder by the format number; each decoder opens the path, checks the
 * size, allocates the shared Picture and fills it with premultiplied pixels. On success the bitmap
 * and its alpha flag move into the image object; after a failure the object stays empty, reports a
 * size of 0 by 0 and draws nothing. Drawing uses the alpha flag to choose between blending and a
 * plain copy. Handing the bitmap over empties the object again.
 */
#include "platform/ImageKit.h"
#include "platform/File.h"
#include "platform/GraphicDevice.h"
#include "platform/Text.h"
#include "platform/linux/BitmapImpl.h"

#include <gif_lib.h>
#include <png.h>
#include <tiffio.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// Needs <cstdio> before it.
#include <jpeglib.h>

namespace platform {

namespace {

    // Zero sides are refused. The sides are bounded before they are multiplied, so the product is
    // only formed from values already within the side limit.
    bool acceptableSize(uint64_t w, uint64_t h)
    {
        return w > 0 && h > 0 && w <= uint64_t(kMaxImageSide) && h <= uint64_t(kMaxImageSide)
            && w * h <= uint64_t(kMaxImagePixels);
    }

    // Decoded pixels, top row first: premultiplied 0xAARRGGBB, straight in
    // the bitmap that keeps them, so that a picture costs one copy.
    struct Picture {
        int32_t width = 0;
        int32_t height = 0;
        // Points into the bits of bitmap, so it is usable only while that bitmap lives. Null means
        // nothing has been allocated yet, which readGifImage tests.
        uint32_t* px = nullptr;
        std::unique_ptr<Bitmap> bitmap;
        // True once a pixel is not fully opaque; draw() then blends instead of copying.
        bool hasAlpha = false;

        // Only once the sides are within the budget.
        bool allocate(uint64_t w, uint64_t h)
        {
            if (!acceptableSize(w, h))
                return false;
            BitmapInfoHeader header;
            header.width = int32_t(w);
            // A negative height asks for a top-down section, so row y starts at px + y * width in
            // each decoder.
            header.height = -int32_t(h);
            header.bitCount = 32;
            void* bits = nullptr;
            bitmap = Bitmap::createDIBSection(header, &bits);
            if (!bitmap || !bits)
                return false;
            width = int32_t(w);
            height = int32_t(h);
            px = static_cast<uint32_t*>(bits);
            return true;
        }
        size_t count() const { return size_t(width) * size_t(height); }
    };

    // Only a regular file, opened without blocking: a FIFO under a picture's
    // name would hold the reader for ever.
    FILE* openPicture(const char* path)
    {
        FileHandle fd = kNoFile;
        if (openFile(path, FileAccess::Read, fd) != 0)
            return nullptr;
        // On success the stream owns the descriptor and fclose closes both. When fdopen fails the
        // descriptor is still ours, hence the close below.
        FILE* file = ::fdopen(fd, "rb");
        if (!file)
            closeFile(fd);
        return file;
    }

    // Adding 127 before the division rounds to nearest: 3 at alpha 128 gives 384 + 127 = 511, and
    // 511 / 255 = 2, where plain division would give 1. A channel of 255 comes out as exactly the
    // alpha, so no colour exceeds it, and alpha 0 gives a zero word.
    uint32_t premultiplied(uint32_t r, uint32_t g, uint32_t b, uint32_t a)
    {
        if (a != 255) {
            r = (r * a + 127) / 255;
            g = (g * a + 127) / 255;
            b = (b * a + 127) / 255;
        }
        return (a << 24) | (r << 16) | (g << 8) | b;
    }

    // Uses libpng's simplified API in two steps: the header gives the size, then the pixels are
    // decoded directly into the bitmap and premultiplied in place.
    bool readPng(const char* path, Picture& out)
    {
        png_image image;
        std::memset(&image, 0, sizeof image);
        // The library checks this field first and refuses the image if it is not set.
        image.version = PNG_IMAGE_VERSION;
        FILE* file = openPicture(path);
        if (!file)
            return false;
        // The library closes only files it opened itself.
        struct Closer {
            FILE* f;
            ~Closer() { std::fclose(f); }
        } closer { file };
        if (!png_image_begin_read_from_stdio(&image, file))
            return false;
        // Between the two read steps the image holds decoder state, so leaving here has to free
        // it. A failed begin has already released its own.
        if (!out.allocate(image.width, image.height)) {
            png_image_free(&image);
            return false;
        }
        // Bytes B, G, R, A: the pixel words, straight.
        image.format = PNG_FORMAT_BGRA;
        // The stride is positive, which puts the top row first, and counts components, four to a
        // pixel. No background is needed because the format keeps alpha.
        if (!png_image_finish_read(&image, nullptr, out.px, png_int_32(out.width) * 4, nullptr)) {
            png_image_free(&image);
            return false;
        }
        for (size_t i = 0; i < out.count(); ++i) {
            const uint32_t p = out.px[i];
            const uint32_t a = p >> 24;
            out.px[i] = premultiplied((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, a);
            out.hasAlpha |= a != 255;
        }
        return true;
    }

    // The manager must stay the first member: libjpeg passes back only a pointer to it, and
    // jpegFail casts that pointer to the whole struct.
    struct JpegError {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
    };

    // libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
    // readJpeg.
    void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

    // Replaces the default output to stderr; warnings about damaged data stay silent and decoding
    // goes on.
    void jpegQuiet(j_common_ptr) { }

    bool readJpeg(const char* path, Picture& out)
    {
        FILE* file = openPicture(path);
        if (!file)
            return false;
        jpeg_decompress_struct info;
        JpegError error;
        std::vector<uint8_t> row;
        // jpeg_std_error fills in every handler, so the two replacements must come after it. All
        // of them must be in place before the decompressor is created, since creation can itself
        // report an error.
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = jpegFail;
        error.manager.output_message = jpegQuiet;
        // Returns 0 on the direct call and 1 when jpegFail jumps back, so a fatal libjpeg error
        // further down ends here. The file pointer does not change after this point, so it still
        // holds its value for the close.
        if (setjmp(error.jump)) {
            jpeg_destroy_decompress(&info);
            std::fclose(file);
            return false;
        }
        jpeg_create_decompress(&info);
        // A progressive file holds its whole picture while decoding: no
        // more than the budget's worth.
        info.mem->max_memory_to_use = long(kMaxImagePixels) * 4;
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        // libjpeg turns YCCK into CMYK but neither into RGB, so these two are asked for as CMYK
        // and converted in the loop below.
        const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        // Fills in the output size early, so that an oversized picture is turned away before
        // jpeg_start_decompress sets up its working buffers.
        jpeg_calc_output_dimensions(&info);
        if (!acceptableSize(info.output_width, info.output_height)) {
            jpeg_destroy_decompress(&info);
            std::fclose(file);
            return false;
        }
        jpeg_start_decompress(&info);
        // The component count is checked because the loop steps through the row by a fixed 3 or 4
        // bytes a pixel.
        if (info.output_components != (cmyk ? 4 : 3) || !out.allocate(info.output_width, info.output_height)) {
            jpeg_destroy_decompress(&info);
            std::fclose(file);
            return false;
        }
        row.resize(size_t(out.width) * size_t(info.output_components));
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = { row.data() };
            // Taken before the read, which advances output_scanline.
            const int32_t y = int32_t(info.output_scanline);
            if (jpeg_read_scanlines(&info, rows, 1) != 1)
                break;
            uint32_t* o = out.px + size_t(y) * size_t(out.width);
            for (int32_t x = 0; x < out.width; ++x) {
                if (cmyk) {
                    // Stored inverted, as the usual writers leave it.
                    const uint8_t* p = row.data() + 4 * x;
                    // Being inverted, 255 means no ink, so each colour is just scaled by black:
                    // 128 with k = 128 gives 16384 / 255 = 64, and k = 0 gives black.
                    uint32_t k = p[3];
                    o[x] = premultiplied(p[0] * k / 255, p[1] * k / 255, p[2] * k / 255, 255);
                } else {
                    const uint8_t* p = row.data() + 3 * x;
                    o[x] = premultiplied(p[0], p[1], p[2], 255);
                }
            }
        }
        // Raises an error if rows are still missing, so leaving the loop early ends in the setjmp
        // branch and not in success.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        return true;
    }

    // Decodes one image and places it on a picture the size of the GIF screen. The image may be
    // smaller than the screen or stick out of it; pixels outside are dropped. Pass -1 as
    // transparent when there is no such index.
    bool readGifImage(GifFileType* gif, int transparent, Picture& out)
    {
        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        const GifImageDesc& desc = gif->Image;
        // The image's own colour table takes precedence over the one for the whole file.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || desc.Width <= 0 || desc.Height <= 0 || !acceptableSize(desc.Width, desc.Height))
            return false;
        // A picture of no screen size takes its own.
        if (!out.px && !out.allocate(uint32_t(out.width > 0 ? out.width : desc.Width),
                uint32_t(out.height > 0 ? out.height : desc.Height)))
            return false;
        std::vector<GifPixelType> line(size_t(desc.Width));
        std::vector<int> order;
        // Interlaced rows arrive in four passes; order maps each arriving line to its row. For a
        // height of 8 that is 0, 4, 2, 6, 1, 3, 5, 7.
        if (desc.Interlace) {
            static const int start[4] = { 0, 4, 2, 1 }, step[4] = { 8, 8, 4, 2 };
            for (int pass = 0; pass < 4; ++pass)
                for (int y = start[pass]; y < desc.Height; y += step[pass])
                    order.push_back(y);
        } else {
            for (int y = 0; y < desc.Height; ++y)
                order.push_back(y);
        }
        size_t covered = 0;
        for (int y : order) {
            // Lines can only be read in sequence, so even one that falls outside the screen is
            // decoded before it is skipped.
            if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                return false;
            const int32_t cy = desc.Top + y;
            if (cy < 0 || cy >= out.height)
                continue;
            uint32_t* o = out.px + size_t(cy) * size_t(out.width);
            for (int x = 0; x < desc.Width; ++x) {
                const int32_t cx = desc.Left + x;
                const int index = line[size_t(x)];
                // Indexes run from 0 to 255, so a transparent value of -1 matches none. An index
                // past the end of the colour table leaves its pixel untouched.
                if (cx < 0 || cx >= out.width || index == transparent || index >= map->ColorCount)
                    continue;
                const GifColorType& c = map->Colors[index];
                o[cx] = premultiplied(c.Red, c.Green, c.Blue, 255);
                ++covered;
            }
        }
        // Each pixel is written at most once, so the count shows whether the whole screen was
        // covered: a 10 by 8 image on a 10 by 10 screen covers 80 of 100 and needs alpha.
        out.hasAlpha = covered < out.count();
        return true;
    }

    // Walks the records up to the first image or the terminator; reaching the terminator first, or
    // a read error, leaves the result false.
    bool readGif(const char* path, Picture& out)
    {
        int error = 0;
        FileHandle fd = kNoFile;
        if (openFile(path, FileAccess::Read, fd) != 0)
            return false;
        // Closes the descriptor, also when the open fails.
        GifFileType* gif = DGifOpenFileHandle(fd, &error);
        if (!gif)
            return false;
        bool ok = false;
        int transparent = -1;
        // A screen side of 0 passes as 1 here but is stored as 0 below, which makes readGifImage
        // use the image's own side.
        if (acceptableSize(uint32_t(std::max(gif->SWidth, 1)), uint32_t(std::max(gif->SHeight, 1)))) {
            out.width = std::max(gif->SWidth, 0);
            out.height = std::max(gif->SHeight, 0);
            // The first picture of the file, with its graphic control's transparency.
            for (bool done = false; !done;) {
                GifRecordType type;
                if (DGifGetRecordType(gif, &type) == GIF_ERROR)
                    break;
                if (type == EXTENSION_RECORD_TYPE) {
                    int code = 0;
                    GifByteType* ext = nullptr;
                    if (DGifGetExtension(gif, &code, &ext) == GIF_ERROR)
                        break;
                    // Byte 0 is the block's length, bit 0 of byte 1 says whether a transparent
                    // index is given, and byte 4 is that index. A later control block before the
                    // image replaces the earlier one.
                    if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4)
                        transparent = (ext[1] & 1) ? ext[4] : -1;
                    bool broken = false;
                    // The sub-blocks have to be read to their end, marked by a null pointer,
                    // before the next record type can be read.
                    while (ext) {
                        if (DGifGetExtensionNext(gif, &ext) == GIF_ERROR) {
                            broken = true;
                            break;
                        }
                    }
                    if (broken)
                        break;
                } else if (type == IMAGE_DESC_RECORD_TYPE) {
                    ok = readGifImage(gif, transparent, out);
                    done = true;
                } else if (type == TERMINATE_RECORD_TYPE) {
                    done = true;
                }
            }
        }
        DGifCloseFile(gif, &error);
        return ok;
    }

    bool readTiff(const char* path, Picture& out)
    {
        // The handlers are global to the process, so a static initialiser sets them just once, on
        // the first TIFF.
        static const bool quiet = [] {
            TIFFSetErrorHandler(nullptr);
            TIFFSetWarningHandler(nullptr);
            return true;
        }();
        (void)quiet;
        // The library's own buffers stay within the budget too.
        TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
        TIFFOpenOptionsSetMaxSingleMemAlloc(options, tmsize_t(kMaxImagePixels) * 4);
        FileHandle fd = kNoFile;
        TIFF* tiff = nullptr;
        if (openFile(path, FileAccess::Read, fd) == 0) {
            // The TIFF takes over the descriptor only if the open succeeds; TIFFClose then closes
            // it.
            tiff = TIFFFdOpenExt(fd, path, "r", options);
            if (!tiff)
                closeFile(fd);
        }
        TIFFOpenOptionsFree(options);
        if (!tiff)
            return false;
        uint32_t w = 0, h = 0;
        // Asked for top row first; the colours come premultiplied.
        bool ok = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &w) && TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &h)
            && out.allocate(w, h)
            && TIFFReadRGBAImageOriented(tiff, w, h, out.px, ORIENTATION_TOPLEFT, 0) != 0;
        TIFFClose(tiff);
        if (!ok)
            return false;
        for (size_t i = 0; i < out.count(); ++i) {
            // libtiff packs red in the lowest byte and blue in the third, so the two trade places:
            // opaque red goes from 0xFF0000FF to 0xFFFF0000.
            const uint32_t p = out.px[i];
            const uint32_t a = TIFFGetA(p);
            out.px[i] = (a << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
            out.hasAlpha |= a != 255;
        }
        return true;
    }

}

struct ImageKitImage::Impl {
    // Null after a failed load and again once takeOpaqueBitmap has given it away.
    std::unique_ptr<Bitmap> bitmap; // a top-down 32-bit section
    bool hasAlpha = false;
};

// Failure is not thrown or returned: callers see it as a width and height of 0. The format number
// alone selects the decoder, and an unknown one leaves the image empty.
ImageKitImage::ImageKitImage(std::string_view path, int32_t format)
    : d(std::make_unique<Impl>())
{
    const std::string file = cp1252ToUtf8(path);
    Picture picture;
    bool ok = false;
    switch (format) {
    case kKitPng:
        ok = readPng(file.c_str(), picture);
        break;
    case kKitJpeg:
        ok = readJpeg(file.c_str(), picture);
        break;
    case kKitGif:
        ok = readGif(file.c_str(), picture);
        break;
    case kKitTiff:
        ok = readTiff(file.c_str(), picture);
        break;
    default:
        break;
    }
    if (!ok || !picture.bitmap)
        return;
    d->bitmap = std::move(picture.bitmap);
    d->hasAlpha = picture.hasAlpha;
}

ImageKitImage::~ImageKitImage() = default;

// Forces every alpha byte to 255 in place, so 0x80400000 becomes 0xFF400000, and passes ownership
// to the caller. Afterwards this object is empty, and a second call returns null.
std::unique_ptr<Bitmap> ImageKitImage::takeOpaqueBitmap()
{
    if (!d->bitmap)
        return nullptr;
    Bitmap::Impl& b = d->bitmap->impl();
    uint32_t* px = b.storage.get();
    // Premultiplied colours over black are the colours themselves.
    for (size_t i = 0, n = size_t(b.width) * size_t(b.height); i < n; ++i)
        px[i] = 0xFF000000u | (px[i] & 0x00FFFFFFu);
    b.section = false;
    b.alphaFill = 0xFF000000u;
    d->hasAlpha = false;
    return std::move(d->bitmap);
}

int32_t ImageKitImage::width() const { return d->bitmap ? d->bitmap->width() : 0; }
int32_t ImageKitImage::height() const { return d->bitmap ? d->bitmap->height() : 0; }

// Scales the whole picture into the given rectangle. The stretch mode, and the clip if one was
// passed, are put back before returning, whether or not the drawing succeeded.
bool ImageKitImage::draw(DeviceContext& dc, int32_t x, int32_t y, int32_t width, int32_t height,
    const Rect* clip, bool smooth) const
{
    if (!d->bitmap || width <= 0 || height <= 0)
        return false;
    auto source = DeviceContext::createMemory();
    source->selectBitmap(d->bitmap.get());
    const bool hadClip = dc.hasClipRegion();
    const Region oldClip = dc.clipRegion();
    if (clip) {
        // Intersecting with the present clip means the caller's rectangle can only narrow it.
        Region narrowed(*clip);
        narrowed.intersect(oldClip);
        dc.selectClipRegion(&narrowed);
    }
    const int oldMode = dc.setStretchMode(smooth ? kHalftone : kColorOnColor);
    bool ok;
    // The width and height parameters hide the methods of the same name, so the source size needs
    // this->.
    if (d->hasAlpha)
        ok = dc.alphaBlend(x, y, width, height, *source, 0, 0, this->width(), this->height(), { 255, true });
    else
        ok = dc.stretchBlt(x, y, width, height, *source, 0, 0, this->width(), this->height(), kSrcCopy);
    dc.setStretchMode(oldMode);
    // Without an earlier clip region, null is selected to return to the unclipped state.
    if (clip)
        dc.selectClipRegion(hadClip ? &oldClip : nullptr);
    // The bitmap still belongs to this object, so it is taken out before the memory context goes.
    source->selectBitmap(nullptr);
    return ok;
}

}
