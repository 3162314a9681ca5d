/*
 * Builds a movie file frame by frame and copies an existing movie under a name the user picks. A
 * build runs through one caller-owned record: the open step makes the temporary file, the frame
 * buffer and the writer, each added frame is drawn into that buffer and handed to the writer, and
 * the close step finishes, verifies and copies the result. A non-null movie handle in the record
 * marks a build as running, and adding, closing and abandoning all test it. When opening or
 * closing fails with the temporary file already recorded, dropBuild brings the record back to
 * idle.
 */
#include "multimedia/win32/QuickTimeMovieCreation.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KImage.h"
#include "graphics/NativeDeviceWin32.h"
#include "platform/Bitmap.h"
#include "platform/File.h"
#include "platform/GraphicDevice.h"
#include "platform/Text.h"
#include "ui/KDialogHandler.h"

using namespace platform;

namespace {

constexpr int32_t kInvalidMovie = -2010;
constexpr int32_t kIoError = -36;

// Of these, only the codec type, time scale and key frame rate are passed to the writer. At time
// scale 25 a frame lasts 1/25 s, so 50 frames play for 2 s.
qt6CompressionSettings settings = {
    fourCharCode("rpza"), // codec type
    0, // any codec of the type
    0x200, // normal spatial quality
    0, // temporal quality
    32, // depth
    25, // time scale
    25, // key frame rate
};

// Refuses an empty text as well as one that leaves no room for its terminator; the target is then
// untouched.
bool copyText(char* to, const char* from)
{
    const std::size_t length = std::strlen(from);
    if (length == 0 || length >= kBuildPathCapacity)
        return false;
    std::memcpy(to, from, length + 1);
    return true;
}

void releaseFrameBuffer(qt6BuildRecord* r)
{
    if (r->frameDC) {
        // The bitmap is deselected and the device deleted first, so that no device is left holding
        // a deleted bitmap. Both pointers end null, which makes the second call, from dropBuild
        // after a failed finish, do nothing.
        r->frameDC->selectBitmap(nullptr);
        delete r->frameDC;
        r->frameDC = nullptr;
    }
    delete r->frameBitmap;
    r->frameBitmap = nullptr;
}

// What a failed step leaves: no compressor, no frame buffer, no temporary
// file.
void dropBuild(qt6BuildRecord* r, int error)
{
    // The writer is given up before the file it writes into is removed. When qt6CreateMovieClose
    // has already finished the writer, the handle is null here.
    discardMovieWriter(r->movie);
    r->movie = nullptr;
    releaseFrameBuffer(r);
    if (r->tempFile[0])
        removeFile(r->tempFile);
    r->tempFile[0] = '\0';
    r->lastError = error;
}

}

int qt6CheckMovieDestination(const char* destination)
{
    if (!destination || !*destination)
        return ENOENT;
    if (!pathExists(destination))
        return 0;
    if (!isRegularFile(destination))
        return EISDIR;
    // A file its owner made read-only is not replaced behind his back.
    FileHandle probe = kNoFile;
    // The open is itself the test: nothing is written, the handle is closed at once, and the errno
    // value of the open is the answer.
    const int error = openFile(destination, FileAccess::ReadWrite, probe);
    if (error == 0)
        closeFile(probe);
    return error;
}

const qt6CompressionSettings& qt6GetCompressionSettings() { return settings; }

std::size_t qt6GetBuildRecordSize() { return sizeof(qt6BuildRecord); }

// The record has to come in zero-filled, because a stray value in movie would be taken for a
// running build. The destination is only noted here; whether it can be written is asked in
// qt6CreateMovieClose.
bool qt6CreateMovieOpenWin32(qt6BuildRecord* r, const char* destination, int16_t width, int16_t height,
    int32_t, WindowHandle, const Bitmap* frameImageBitmap)
{
    if (!r)
        return false;
    // A record still building is not begun over: its movie would be lost.
    if (r->movie)
        return false;
    r->lastError = 0;
    if (!destination || !copyText(r->destination, destination)) {
        r->lastError = ENAMETOOLONG;
        return false;
    }
    if (!frameImageBitmap || width <= 0 || height <= 0) {
        r->lastError = EINVAL;
        return false;
    }
    std::string folder;
    if (!getTemporaryFolder(folder)) {
        r->lastError = ENOENT;
        return false;
    }
    std::string temporary;
    FileHandle file = kNoFile;
    int error = createTemporaryFile(folder, "SFTmp", ".mov", temporary, file);
    if (error != 0) {
        r->lastError = error;
        return false;
    }
    if (!copyText(r->tempFile, temporary.c_str())) {
        // The record does not name the file yet, so dropBuild could not remove it; it is closed
        // and deleted by hand.
        closeFile(file);
        removeFile(temporary);
        r->lastError = ENAMETOOLONG;
        return false;
    }
    r->width = width;
    r->height = height;

    // The frame buffer: a top-down section the frames are drawn into.
    BitmapInfoHeader header;
    header.width = width;
    // A negative height makes the section top-down: row 0 of the bits is the top row of the frame.
    header.height = -height;
    header.bitCount = 32;
    void* bits = nullptr;
    // The record holds plain pointers, so ownership passes to it here and ends in
    // releaseFrameBuffer.
    r->frameBitmap = Bitmap::createDIBSection(header, &bits).release();
    r->frameDC = r->frameBitmap ? DeviceContext::createMemory().release() : nullptr;
    if (!r->frameBitmap || !r->frameDC || !r->frameDC->selectBitmap(r->frameBitmap)) {
        // No writer has been given the file yet, so it is closed here before dropBuild removes it.
        closeFile(file);
        dropBuild(r, ENOMEM);
        return false;
    }

    MovieCompression compression;
    compression.codecType = settings.codecType;
    compression.timeScale = settings.timeScale;
    compression.keyFrameRate = settings.keyFrameRate;
    r->movie = createMovieWriter(file, width, height, compression);
    if (!r->movie) {
        dropBuild(r, EINVAL);
        return false;
    }
    r->dataSize = 0;
    return true;
}

bool qt6CreateMovieAddFrame(qt6BuildRecord* r, KImage& image)
{
    if (!r || !r->movie || !r->frameDC || !r->frameBitmap)
        return false;
    KGraphicDevicePtr device(new KGraphicDevice(kGraphicDeviceImage));
    device->setNativeDevice(createAndInitNativeDeviceWin32(r->frameDC));
    image.draw(*device, KGraphicPoint(0, 0));
    device->disposeNativeDevice();
    device.releaseObject();
    const auto* pixels = static_cast<const uint32_t*>(r->frameBitmap->bits());
    // Rows of 32-bit pixels carry no padding, so the frame is one run of width * height values. A
    // refused frame leaves the build running, and dataSize keeps the size of the frame before.
    if (!addMovieWriterFrame(r->movie, pixels, r->width))
        return false;
    r->dataSize = getMovieWriterLastFrameSize(r->movie);
    return true;
}

bool qt6CreateMovieClose(qt6BuildRecord* r)
{
    if (!r || !r->movie)
        return false;
    int error = 0;
    const bool whole = finishMovieWriter(r->movie, error);
    // The writer is used up whether or not it finished whole; the null handle keeps dropBuild from
    // discarding it again.
    r->movie = nullptr;
    releaseFrameBuffer(r);
    if (!whole) {
        dropBuild(r, error);
        return false;
    }
    // Only a movie that opens again goes to the destination.
    MovieStreamHandle reopened = qt6OpenMovieFile(r->tempFile);
    if (!reopened) {
        dropBuild(r, EIO);
        return false;
    }
    closeMovieStream(reopened);
    // The copy is written beside the destination and renamed over it only
    // when complete.
    error = qt6CheckMovieDestination(r->destination);
    // A folder or a read-only file at the destination ends the build only now, with its errno
    // value, and the finished temporary movie is dropped.
    if (error != 0) {
        dropBuild(r, error);
        return false;
    }
    error = copyFile(r->tempFile, r->destination, true, LinkCopy::FollowLink);
    if (error != 0) {
        dropBuild(r, error);
        return false;
    }
    removeFile(r->tempFile);
    r->tempFile[0] = '\0';
    r->lastError = 0;
    return true;
}

// Does nothing after qt6CreateMovieClose, which leaves movie null on success and failure alike, so
// the lastError of a failed close survives.
void qt6CreateMovieAbandon(qt6BuildRecord* r)
{
    if (r && r->movie)
        dropBuild(r, 0);
}

MovieStreamHandle qt6OpenMovieFile(const char* path)
{
    if (!path || !*path || !isRegularFile(path))
        return nullptr;
    return openMovieStream(path);
}

int32_t qt6SaveMovieAs(const char* moviePath)
{
    // Opened only to prove that the file is a readable movie; the copy below works on the file
    // itself.
    MovieStreamHandle movie = qt6OpenMovieFile(moviePath);
    if (!movie)
        return kInvalidMovie;
    closeMovieStream(movie);
    if (!KDialogHandler::hasDialogHandler())
        return 0;
    KDialogHandler& dialogs = KDialogHandler::getDialogHandler();
    // The name is offered in the dialog's last folder, or the current one.
    KPath name;
    std::string current;
    if (dialogs.getDirectory().doesExist())
        name = dialogs.getDirectory().getPath();
    else if (getCurrentFolder(current))
        name.setFromNativeString(KString(utf8ToCp1252(current + "/").c_str()));
    name.setFileName(KString("prova"));
    name.setExtension(KString("MOV"));
    KFileReference reply(name);
    if (!dialogs.doSaveFileDialog(reply, KString("Save Movie as:")))
        return 0;
    // Whatever errno value the copy gives, the caller sees just the one toolbox code.
    return copyFile(moviePath, reply.getNativeText(), true, LinkCopy::FollowLink) == 0 ? 0 : kIoError;
}

int32_t qt6AskCompressionSettings(const Bitmap*) { return 0; }

bool qt6HasBMPExporter() { return false; }
