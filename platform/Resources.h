#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class Bitmap;

// One picture built into the programs: the bytes of a PNG file, found by
// its resource number. Button pictures and their transparency masks are
// both pictures (a mask is black where opaque, white where transparent).
struct PictureResource {
    int32_t number = 0;
    const unsigned char* bytes = nullptr;
    size_t size = 0;
};

// The artwork compiled into both programs, in number order.
std::span<const PictureResource> builtInPictures();

// The picture of that number as a display-compatible bitmap; transparent
// parts of the file come out over black. Null for a number the programs
// carry no picture for, and for bytes that do not decode.
std::unique_ptr<Bitmap> loadPictureResource(int32_t number);
bool hasPictureResource(int32_t number);

// Tests make their own artwork: the pixels (0x00RRGGBB, rows top first) are
// encoded as a built-in picture is and found under that number before the
// built-in table, replacing an earlier test picture of the number. Raw
// bytes are taken as they are, so that a damaged picture can be tried.
void addTestPictureResource(int32_t number, int32_t width, int32_t height, const uint32_t* pixels);
void addTestPictureResourceBytes(int32_t number, const unsigned char* bytes, size_t size);
void removeTestPictureResources();

}
