/*
 * Writes a movie file frame by frame through the movie toolbox. beginMovie checks the destination
 * and size, makes the frame image and opens the build record; addFrame, addStill and the fades
 * append while the movie is open, and endMovie closes it. Frames added while no movie is open are
 * dropped without a report. Each fade composes its pictures in memory and sends them through
 * addFrame. A failed begin or end is reported as a recoverable error and leaves no movie open.
 */
#include "multimedia/KMovieCreation.h"

#include <algorithm>
#include <cerrno>

#include "core/KError.h"
#include "core/KFileReference.h"
#include "core/KMemory.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KGraphicPoint.h"
#include "graphics/KGraphicRectangle.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/win32/QuickTimeMovieCreation.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/MovieWriter.h"

K_DEFINE_CLASS(KMovieCreation)

namespace {

constexpr const char* kBeginSignature
    = "void KMovieCreation::beginMovie(const KFileReference&, const KGraphicSize&, int32_t)";
constexpr const char* kEndSignature = "void KMovieCreation::endMovie()";

bool isQuickTimeOpen()
{
    return KMovieSupport::hasMovieSupport()
        && (KMovieSupport::getMovieSupport().getOpenEngines() & KMovieSupport::QuickTimeEngine) != 0;
}

// The framework's code for a system error while writing.
int32_t writeErrorCode(int error)
{
    if (error == EINVAL)
        return 6;
    const int32_t code = mapNativeError(platform::systemErrorCode(error, true));
    // A 0 would read as no error, so it is reported as 37, and so is 41.
    return code == 0 || code == 41 ? 37 : code;
}

// Why the destination cannot take a movie, before any frame is made: 0
// when it can be tried.
int32_t destinationProblem(const std::string& path)
{
    if (path.empty() || path.back() == '/')
        return 47;
    if (path.size() > platform::kMaxPathLength)
        return 39;
    // "out/clip.mov" splits into the folder "out/" and the name "clip.mov"; a bare "clip.mov"
    // belongs to the folder ".".
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!platform::isSafeLeafName(name))
        return 39;
    if (!platform::isFolder(folder))
        return 42;
    return qt6CheckMovieDestination(path.c_str()) == 0 ? 0 : 39;
}

// The overlay and the composite of a transition, blank at the size.
struct TransitionImages {
    KAlphaImagePtr overlay;
    KImagePtr composite;
    KGraphicRectangle bounds;

    // Both pictures take the size of the first image, and the transitions draw within its bounds.
    explicit TransitionImages(KImage& first)
        : overlay(new KAlphaImage())
        , composite(new KImage())
        , bounds(first.getGraphicDevice().getBounds())
    {
        overlay->create(first.getSize());
        composite->create(first.getSize());
        overlay->setAlphaMode(1);
    }
};

}

KMovieCreation::KMovieCreation()
{
    // Should the allocation give null, beginMovie returns without opening.
    buildRecord = static_cast<qt6BuildRecord*>(KMemory::allocate(uint32_t(qt6GetBuildRecordSize()), true));
}

KMovieCreation::~KMovieCreation()
{
    // A movie never ended is abandoned, not closed; that needs the record, so it comes before the
    // dispose.
    if (open)
        qt6CreateMovieAbandon(buildRecord);
    open = false;
    if (buildRecord)
        KMemory::dispose(buildRecord);
    buildRecord = nullptr;
    frameImage.releaseObject();
}

void KMovieCreation::setFrameImage(KImage& Image) { frameImage.setObject(Image); }

void KMovieCreation::resetFrameImage() { frameImage.releaseObject(); }

KImage& KMovieCreation::getFrameImage() const
{
    if (!frameImage.hasObject())
        reportError(18, "KImage& KMovieCreation::getFrameImage() const");
    return frameImage.getObject();
}

bool KMovieCreation::getFrameImage(KImagePtr& Image) const
{
    // Released first, so the caller's pointer is empty when the answer is false.
    Image.releaseObject();
    if (!frameImage.hasObject())
        return false;
    Image = frameImage;
    return true;
}

void KMovieCreation::beginMovie(const KFileReference& Destination, const KGraphicSize& Size, int32_t)
{
    // These cases return without a report, and a movie already being written goes on undisturbed.
    if (!isQuickTimeOpen() || open || !buildRecord)
        return;
    const std::string destination = Destination.getNativeText();
    if (const int32_t problem = destinationProblem(destination)) {
        reportRecoverableError(problem, kBeginSignature);
        return;
    }
    // No frame picture is made at a size no movie can have.
    if (Size.getWidth() <= 0 || Size.getHeight() <= 0 || Size.getWidth() > platform::kMaxMovieSide
        || Size.getHeight() > platform::kMaxMovieSide) {
        reportRecoverableError(6, kBeginSignature);
        return;
    }
    KImagePtr image(new KImage());
    setFrameImage(*image);
    frameImage->create(Size);
    const platform::Bitmap* bitmap = frameImage->hasBitmap() ? frameImage->getNativeImage()->bitmap : nullptr;
    if (!qt6CreateMovieOpenWin32(
            buildRecord, destination.c_str(), Size.getWidth(), Size.getHeight(), 1, nullptr, bitmap)) {
        // The frame image goes with the failed open, so getFrameImage does not offer a picture for
        // a movie that was not begun.
        resetFrameImage();
        reportRecoverableError(writeErrorCode(buildRecord->lastError), kBeginSignature);
        return;
    }
    buildRecord->engineKind = kQuickTimeRecord;
    open = true;
}

void KMovieCreation::addFrame(KImage& Image, int32_t)
{
    if (!open || !Image.hasNativeImage())
        return;
    qt6CreateMovieAddFrame(buildRecord, Image);
}

void KMovieCreation::endMovie()
{
    if (!open)
        return;
    // Cleared before the close, so that even a failed close allows a new beginMovie and the
    // destructor does not abandon the record.
    open = false;
    if (!qt6CreateMovieClose(buildRecord))
        reportRecoverableError(writeErrorCode(buildRecord->lastError), kEndSignature);
}

// The colour is laid over the image, less each frame.
void KMovieCreation::addFadeFromColor(const KColor& Color, KImage& Image, int16_t N)
{
    if (!open || N < 1)
        return;
    TransitionImages t(Image);
    t.overlay->getGraphicDevice().paintRectangle(t.bounds, Color);
    KGraphicDevice& composite = t.composite->getGraphicDevice();
    // With N = 4 the colour is drawn at transparencies 0, 0.25, 0.5 and 0.75: the first frame is
    // the plain colour and the last still carries some of it. A frame of the image alone has to be
    // added by the caller, for instance with addStill.
    const double step = 1.0 / N;
    double transparency = 0.0;
    for (int16_t i = 0; i < N; ++i) {
        // The image is drawn afresh each time, because the overlay painted in the last pass would
        // otherwise remain under the new one.
        Image.draw(composite, KGraphicPoint(0, 0));
        t.overlay->setTransparency(transparency);
        transparency = std::min(transparency + step, 1.0);
        t.overlay->draw(composite, KGraphicPoint(0, 0));
        addFrame(*t.composite, 0);
    }
}

// The image is laid over the colour, less each frame. Its transparency is
// set before each pass draws, so the frames run 0, 1/n, ... as the other
// transitions do rather than showing the image opaque twice.
void KMovieCreation::addFadeToColor(KImage& Image, const KColor& Color, int16_t N)
{
    if (!open || N < 1)
        return;
    TransitionImages t(Image);
    // The overlay keeps the image through the whole loop; only its transparency changes.
    Image.draw(t.overlay->getGraphicDevice(), t.bounds);
    KGraphicDevice& composite = t.composite->getGraphicDevice();
    const double step = 1.0 / N;
    double transparency = 0.0;
    for (int16_t i = 0; i < N; ++i) {
        composite.paintRectangle(t.bounds, Color);
        t.overlay->setTransparency(transparency);
        // The minimum keeps rounding in the repeated sum from carrying the transparency above 1.
        transparency = std::min(transparency + step, 1.0);
        t.overlay->draw(composite, KGraphicPoint(0, 0));
        addFrame(*t.composite, 0);
    }
}

// The first image is laid over the second, less each frame.
void KMovieCreation::addCrossFade(KImage& First, KImage& Second, int16_t N)
{
    if (!open || N < 1)
        return;
    TransitionImages t(First);
    KImagePtr back(new KImage());
    back->create(First.getSize());
    First.draw(t.overlay->getGraphicDevice(), t.bounds);
    // Drawn once into a picture of the first image's size, so each pass can lay it at the origin
    // and cover the whole composite.
    Second.draw(back->getGraphicDevice(), t.bounds);
    KGraphicDevice& composite = t.composite->getGraphicDevice();
    const double step = 1.0 / N;
    double transparency = 0.0;
    for (int16_t i = 0; i < N; ++i) {
        back->draw(composite, KGraphicPoint(0, 0));
        t.overlay->setTransparency(transparency);
        transparency = std::min(transparency + step, 1.0);
        t.overlay->draw(composite, KGraphicPoint(0, 0));
        addFrame(*t.composite, 0);
    }
}

void KMovieCreation::addStill(KImage& Image, int16_t N)
{
    // An N below 1 adds nothing, and without an open movie the loop does not start.
    for (int16_t i = 0; i < N && open; ++i)
        addFrame(Image, 0);
}

void KMovieCreation::askCompressionSettings(KImage& TestImage)
{
    // Needs no open movie; an image without a bitmap passes null.
    qt6AskCompressionSettings(TestImage.hasBitmap() ? TestImage.getNativeImage()->bitmap : nullptr);
}
