/*
 * Plays generated movies on both engines and judges them by the pixels they leave in an offscreen
 * bitmap. Every frame of a generated movie has a known colour, so a sampled pixel can be turned
 * back into a frame number. A test creates a movie with a target and bounds, loads and plays it,
 * then drives the media manager by hand until a condition holds or the movie ends. The fixture
 * opens movie support first and closes all media before support goes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "SoundFixture.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/NativeDeviceWin32.h"
#include "multimedia/KMovie.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/win32/QuickTimeEngine.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "support/MessageBoxAnswerer.h"
#include "support/MovieFixtures.h"

namespace {

// An offscreen device over a white 32-bit bitmap, read back pixel by pixel.
struct Offscreen {
    Offscreen(int16_t w, int16_t h)
    {
        platform::BitmapInfoHeader header;
        header.width = w;
        // A negative height makes the rows run from top to bottom, so that at() can index them as
        // y * width + x.
        header.height = -h;
        header.bitCount = 32;
        bitmap = platform::Bitmap::createDIBSection(header, &bits);
        dc = platform::DeviceContext::createMemory();
        dc->selectBitmap(bitmap.get());
        for (int i = 0; i < w * h; ++i)
            static_cast<uint32_t*>(bits)[i] = 0xFFFFFF;
        device.setObject(new KGraphicDevice(kGraphicDeviceImage));
        // Wraps the memory context, which by now has the bitmap selected, so drawing lands
        // directly in the pixels behind bits.
        device->setNativeDevice(createAndInitNativeDeviceWin32(dc.get()));
        device->setBounds(KGraphicRectangle(0, 0, w, h));
        width = w;
    }
    // The native device was made from the raw context pointer, so it is let go here, while the
    // context and the bitmap still exist.
    ~Offscreen() { device->disposeNativeDevice(); }
    // The mask drops the top byte of the 32-bit pixel, which carries no colour.
    uint32_t at(int x, int y) const { return static_cast<const uint32_t*>(bits)[y * width + x] & 0xFFFFFF; }

    // Members are destroyed in reverse order, so the context goes before the bitmap selected into
    // it.
    std::unique_ptr<platform::Bitmap> bitmap;
    std::unique_ptr<platform::DeviceContext> dc;
    KGraphicDevicePtr device;
    void* bits = nullptr;
    int width = 0;
};

// Returns the frame number, 0 to 7, or -1 for a colour that belongs to no frame. The match is
// exact, which is why tests that count frames use the lossless ffv1 and png codecs.
int frameOf(uint32_t colour)
{
    for (int i = 0; i < 8; ++i)
        if (moviefixtures::colourOf(i) == colour)
            return i;
    return -1;
}

class MovieTest : public ::testing::Test, public SoundFixture {
public:
    MovieTest()
    {
        KMovieSupport::createMovieSupport();
        // The engines are bits: 1 is QuickTime, 2 the movie streams, and 3 asks for both.
        KMovieSupport::getMovieSupport().setEngines(3);
        KMovieSupport::getMovieSupport().open();
    }
    ~MovieTest()
    {
        // Movies must let go of their engine before support closes it.
        manager().closeAllMedia();
        KMovieSupport::getMovieSupport().close();
        KMovieSupport::releaseMovieSupport();
    }
    // Returns a new movie that is not yet loaded; callers hand it to a KMoviePtr. The movie refers
    // to the target's device without copying it, so tests declare the Offscreen first and it
    // outlives the movie.
    KMovie* movie(const std::string& path, Offscreen& target, KGraphicRectangle bounds)
    {
        auto* m = new KMovie();
        KPath p;
        p.setFromNativeString(KString(path.c_str()));
        m->createFromFile(KFileReference(p));
        m->setTargetDevice(*target.device);
        m->setBounds(bounds);
        return m;
    }
    // A null audio codec makes a movie without sound.
    std::string movieFile(const char* name, const char* video, const char* audio, int frames, int fps = 25)
    {
        std::string path = (folder / name).string();
        EXPECT_TRUE(moviefixtures::writeMovie(path, moviefixtures::colours(video, audio, frames, fps)));
        return path;
    }
    // The manager's passes, as the run loop makes them, until the movie
    // has been stopped at its end or the check is true.
    template<typename Check>
    bool runUntil(KMovie& m, Check check)
    {
        // False means that ten seconds passed. True means that the check held or that the movie
        // stopped, so callers who need to know which must look again afterwards.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m.isPlaying() && !check()) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            pump(static_cast<uint32_t>(m.getUpdateInterval()));
            manager().idle();
        }
        return true;
    }
};

TEST_F(MovieTest, SupportOpensBothEngines)
{
    KMovieSupport& support = KMovieSupport::getMovieSupport();
    EXPECT_EQ(support.getOpenEngines(), 3u);
    EXPECT_TRUE(support.isEngineAvailable(2));
    EXPECT_TRUE(support.isEngineAvailable(1));
    support.close();
    EXPECT_EQ(support.getOpenEngines(), 0u);
    EXPECT_FALSE(support.isEngineAvailable(2));
    // With the streams refused the other bit remains, so the next open yields 1; with both refused
    // it yields 0.
    setMediaEngineRefused(KMediaEngine::MovieStreams, true);
    support.open();
    EXPECT_EQ(support.getOpenEngines(), 1u);
    support.close();
    setMediaEngineRefused(KMediaEngine::QuickTime, true);
    support.open();
    EXPECT_EQ(support.getOpenEngines(), 0u);
    setMediaEngineRefused(KMediaEngine::MovieStreams, false);
    setMediaEngineRefused(KMediaEngine::QuickTime, false);
    support.open();
    KBag kinds;
    support.getFileExtensions(kinds);
    EXPECT_EQ(kinds.getSize(), 6);
}

TEST_F(MovieTest, MovFilesLoadOnTheMovieToolboxAndOtherKindsOnTheStreams)
{
    struct Kind {
        const char* file;
        const char* video;
        const char* audio;
    };
    const Kind kinds[] = {{"a.mov", "png", "pcm_s16le"},
                          {"a.avi", "ffv1", "pcm_s16le"},
                          {"a.mpg", "mpeg1video", "mp2"},
                          {"a.wmv", "wmv2", "wmav2"},
                          {"a.mp4", "mpeg4", "aac"}};
    Offscreen target(80, 60);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.file);
        KMoviePtr m(movie(movieFile(k.file, k.video, k.audio, 3), target, KGraphicRectangle(0, 0, 64, 48)));
        m->load();
        EXPECT_EQ(m->getState(), KAbstractMedia::Loaded);
        // With both engines open, the file name decides the engine: .mov goes to QuickTime and the
        // other four kinds go to the streams.
        const bool mov = std::string(k.file) == "a.mov";
        EXPECT_EQ(m->getEngineKind(), mov ? KMovie::kQuickTimeRecord : KMovie::kStreamRecord);
        EXPECT_EQ(m->getNaturalSize().getWidth(), 64);
        EXPECT_EQ(m->getNaturalSize().getHeight(), 48);
        EXPECT_EQ(m->getDuration(), 0.0);
        m->unload();
        EXPECT_EQ(m->getNativeHandle(), nullptr);
    }
    KMovieSupport& support = KMovieSupport::getMovieSupport();
    const std::string avi = movieFile("only.avi", "ffv1", nullptr, 2);
    const std::string mov = movieFile("only.mov", "png", nullptr, 2);
    struct Open {
        uint32_t engines;
        const std::string& file;
        uint32_t kind;
    };
    // With one engine open the kind of file no longer decides: the .avi plays on QuickTime and the
    // .mov on the streams.
    for (const Open& o : {Open {1, avi, KMovie::kQuickTimeRecord}, Open {2, mov, KMovie::kStreamRecord}}) {
        support.close();
        support.setEngines(o.engines);
        support.open();
        KMoviePtr m(movie(o.file, target, KGraphicRectangle(0, 0, 8, 8)));
        m->load();
        EXPECT_EQ(m->getEngineKind(), o.kind) << o.file << " with engines " << o.engines;
    }
    support.close();
    // Choosing engines does not open them, so the next movie finds none.
    support.setEngines(3);
    KMoviePtr none(movie(movieFile("b.avi", "ffv1", nullptr, 2), target, KGraphicRectangle(0, 0, 8, 8)));
    none->load();
    EXPECT_EQ(none->getState(), KAbstractMedia::Closed) << "no engine open";
    none->play();
    // A movie that could not load has to count as done, or a caller waiting for its end would wait
    // for good.
    EXPECT_TRUE(none->isDonePlaying());
}

class MovieOnEachEngine : public MovieTest, public ::testing::WithParamInterface<const char*> {
public:
    // Appends the suffix under test, so "c" becomes c.avi in one run and c.mov in the other.
    std::string fileName(const char* stem) const { return std::string(stem) + GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Kinds, MovieOnEachEngine, ::testing::Values(".avi", ".mov"));

TEST_P(MovieOnEachEngine, FramesLandInTheBoundsAndTheEndStopsTheMovie)
{
    Offscreen target(100, 80);
    // Six frames at 50 a second last 0.12 seconds. The bounds cover x from 10 to 41 and y from 20
    // to 43.
    KMoviePtr m(movie(movieFile(fileName("c").c_str(), "ffv1", "pcm_s16le", 6, 50), target,
                      KGraphicRectangle(10, 20, 32, 24)));
    m->load();
    m->setVolume(0.5);
    m->play();
    ASSERT_TRUE(m->isPlaying());
    std::vector<int> seen;
    // Notes a frame once when it first appears and skips the blank page, which gives -1. It
    // returns false so that runUntil goes on to the end of the movie.
    auto look = [&] {
        int f = frameOf(target.at(20, 30));
        if (f >= 0 && (seen.empty() || seen.back() != f))
            seen.push_back(f);
        return false;
    };
    ASSERT_TRUE(runUntil(*m, look));
    // The pass that saw the end may have shown the last picture.
    look();
    EXPECT_EQ(m->getState(), KAbstractMedia::Loaded) << "stopped at its end by the manager";
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 5);
    // Frames may be skipped when a pass comes late, but none may repeat or run backwards.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
    // Inside the bounds the frame, outside the white page.
    EXPECT_EQ(target.at(10, 20), moviefixtures::colourOf(5));
    // The last pixel inside is at 10 + 32 - 1 and 20 + 24 - 1. The two points after it lie just
    // outside, to the left and beyond the lower right corner.
    EXPECT_EQ(target.at(41, 43), moviefixtures::colourOf(5));
    EXPECT_EQ(target.at(9, 20), 0xFFFFFFu);
    EXPECT_EQ(target.at(42, 44), 0xFFFFFFu);
}

TEST_P(MovieOnEachEngine, BoundsMoveAPlayingMovieAtOnce)
{
    Offscreen target(100, 80);
    KMoviePtr m(movie(movieFile(fileName("d").c_str(), "ffv1", nullptr, 8, 25), target, KGraphicRectangle(0, 0, 16, 16)));
    m->load();
    m->play();
    ASSERT_TRUE(runUntil(*m, [&] { return frameOf(target.at(4, 4)) >= 1; }));
    m->setBounds(KGraphicRectangle(50, 40, 20, 20));
    // The point (60, 50) was outside the old bounds and still white, so any frame colour there was
    // drawn after the move.
    ASSERT_TRUE(runUntil(*m, [&] { return frameOf(target.at(60, 50)) >= 0; }));
    EXPECT_GE(frameOf(target.at(60, 50)), 2) << "later frames in the new place";
    m->stop();
}

TEST_F(MovieTest, PausedMovieShowsItsPausePositionAndResumesThere)
{
    Offscreen target(64, 48);
    // At 10 frames a second each picture stands for 100 milliseconds, long enough for the passes
    // to catch single frames.
    KMoviePtr m(movie(movieFile("e.avi", "ffv1", "pcm_s16le", 8, 10), target, KGraphicRectangle(0, 0, 64, 48)));
    m->load();
    m->play();
    ASSERT_TRUE(runUntil(*m, [&] { return frameOf(target.at(5, 5)) >= 2; }));
    m->pause();
    ASSERT_TRUE(m->isPaused());
    const int pausedAt = frameOf(target.at(5, 5));
    Offscreen still(16, 16);
    ASSERT_TRUE(m->drawFrame(*still.device, KGraphicRectangle(0, 0, 16, 16)));
    // One frame of difference is allowed, as the pause may fall close to a change of picture.
    EXPECT_NEAR(frameOf(still.at(8, 8)), pausedAt, 1) << "the still at the pause position";
    m->resume();
    ASSERT_TRUE(runUntil(*m, [&] { return frameOf(target.at(5, 5)) > pausedAt; }));
    EXPECT_EQ(frameOf(target.at(5, 5)), pausedAt + 1) << "on from where it paused";
    m->stop();
    // A stopped movie plays again from its start.
    Offscreen first(16, 16);
    // Drawing a still after stop shows the position the movie went back to, without playing it.
    ASSERT_TRUE(m->drawFrame(*first.device, KGraphicRectangle(0, 0, 16, 16)));
    EXPECT_EQ(frameOf(first.at(8, 8)), 0);
}

TEST_F(MovieTest, QuickTimeMoviePausesWhereItStopsAndFreesItsPicture)
{
    Offscreen target(64, 48);
    KMoviePtr m(movie(movieFile("p.mov", "png", nullptr, 8, 10), target, KGraphicRectangle(0, 0, 64, 48)));
    m->load();
    ASSERT_EQ(m->getEngineKind(), KMovie::kQuickTimeRecord);
    // The handle has this type only on the QuickTime engine, so the engine must be checked before
    // the cast.
    auto* r = static_cast<qt6MovieRecord*>(m->getNativeHandle());
    m->play();
    EXPECT_NE(r->offscreenBitmap, nullptr);
    ASSERT_TRUE(runUntil(*m, [&] { return frameOf(target.at(5, 5)) >= 2; }));
    m->pause();
    ASSERT_TRUE(m->isPaused());
    EXPECT_EQ(r->offscreenBitmap, nullptr) << "stopping frees the picture";
    const int pausedAt = frameOf(target.at(5, 5));
    Offscreen still(16, 16);
    // drawFrameAt counts from 1 and frameOf from 0, so pausedAt + 1 names the frame on the screen.
    ASSERT_TRUE(m->drawFrameAt(*still.device, KGraphicRectangle(0, 0, 16, 16), pausedAt + 1));
    EXPECT_EQ(frameOf(still.at(8, 8)), pausedAt) << "the numbered frame";
    // On this engine drawFrame gives the poster even while paused, unlike the .avi test above,
    // where it gives the pause position.
    ASSERT_TRUE(m->drawFrame(*still.device, KGraphicRectangle(0, 0, 16, 16)));
    EXPECT_EQ(frameOf(still.at(8, 8)), 0) << "the poster is the first frame";
    m->resume();
    // Keeps what every pass showed, so a short jump back to frame 0 on resuming would be found.
    std::vector<int> seen;
    ASSERT_TRUE(runUntil(*m, [&] {
        seen.push_back(frameOf(target.at(5, 5)));
        return seen.back() > pausedAt;
    }));
    for (int f : seen)
        EXPECT_GE(f, pausedAt) << "on from where it paused, not from the beginning";
    m->stop();
    EXPECT_EQ(r->offscreenBitmap, nullptr);
    // A stopped movie plays again from its start.
    m->play();
    // The target still shows a later frame until the new run draws, so waiting for a smaller
    // number proves the restart.
    ASSERT_TRUE(runUntil(*m, [&] { return frameOf(target.at(5, 5)) < pausedAt; }));
    EXPECT_EQ(frameOf(target.at(5, 5)), 0);
    m->unload();
    EXPECT_EQ(m->getNativeHandle(), nullptr);
}

TEST_F(MovieTest, TargetCannotChangeWhileLoaded)
{
    Offscreen target(64, 48);
    Offscreen other(8, 8);
    KMoviePtr m(movie(movieFile("f.avi", "ffv1", nullptr, 2), target, KGraphicRectangle(0, 0, 64, 48)));
    m->load();
    // Has to exist before the refused call, so that it answers the message box.
    MessageBoxAnswerer boxes;
    m->setTargetDevice(*other.device);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "void KMovie::setTargetDevice(KGraphicDevice& Dev)");
    EXPECT_EQ(boxes.boxes()[0].text, "unload first");
    // Compares addresses: the refused call must leave the very same device in place.
    EXPECT_EQ(&m->getTargetDevice(), &*target.device);
    m->unload();
    m->setTargetDevice(*other.device);
    EXPECT_EQ(&m->getTargetDevice(), &*other.device);
}

TEST_F(MovieTest, DamagedMoviesStayClosedOrEnd)
{
    Offscreen target(64, 48);
    file("text.avi", wavebytes::Bytes(500, 'x'));
    KMoviePtr text(movie((folder / "text.avi").string(), target, KGraphicRectangle(0, 0, 64, 48)));
    text->play();
    text->load();
    EXPECT_EQ(text->getState(), KAbstractMedia::Closed);
    std::string whole = movieFile("g.avi", "ffv1", "pcm_s16le", 8);
    std::filesystem::copy_file(whole, folder / "cut.avi");
    // Keeps the first two thirds of the file, so its end is missing.
    std::filesystem::resize_file(folder / "cut.avi", std::filesystem::file_size(whole) * 2 / 3);
    KMoviePtr cut(movie((folder / "cut.avi").string(), target, KGraphicRectangle(0, 0, 64, 48)));
    cut->load();
    // Refusing the cut file and loading it are both accepted. Once loaded, it has to reach an end
    // within the ten seconds of runUntil.
    if (cut->getState() == KAbstractMedia::Loaded) {
        cut->play();
        EXPECT_TRUE(runUntil(*cut, [] { return false; })) << "a cut movie ends";
    }
}

}
