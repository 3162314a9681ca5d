/*
 * Drives the QuickTime engine through its three uses: movies, PICT pictures and, as a last
 * fallback, sounds. The fixture opens the movie support, which starts the engine, and the movie
 * tests share one record that carries the movie, its target and its offscreen picture from call to
 * call. A movie is opened, given a window or a device as target, played, and then moved on by
 * repeated task calls. Movie frames are solid colours, so a single pixel read back from the target
 * tells which frame was drawn.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "SoundFixture.h"
#include "graphics/KImage.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/KSound.h"
#include "multimedia/win32/QuickTimeEngine.h"
#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/GraphicDevice.h"
#include "platform/Window.h"
#include "ui/KWindow.h"
#include "support/MovieFixtures.h"

using namespace platform;

namespace {

// The tests advance this by hand, so that the copy interval can be checked to the millisecond.
uint32_t frozenTicks = 1000;
uint32_t frozenClock()
{
    return frozenTicks;
}

// A ColorRef keeps red in its low byte, while the expected values are written 0xRRGGBB, so red and
// blue change places. For example rgb(200, 40, 90) is 0x5A28C8 and becomes 0xC8285A.
uint32_t rgbOf(ColorRef c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

// Gives the index of the fixture colour that matches exactly, or -1 for everything else, such as
// the white of an untouched target. Only eight colours exist, so frame 8 would be reported as 0.
int frameOf(uint32_t colour)
{
    for (int i = 0; i < 8; ++i)
        if (moviefixtures::colourOf(i) == colour)
            return i;
    return -1;
}

// A white 32-bit memory device.
struct Page {
    Page(int w, int h)
    {
        BitmapInfoHeader header;
        header.width = w;
        // A negative height makes the rows run from the top down.
        header.height = -h;
        header.bitCount = 32;
        void* bits = nullptr;
        bitmap = Bitmap::createDIBSection(header, &bits);
        dc = DeviceContext::createMemory();
        dc->selectBitmap(bitmap.get());
        dc->fillRect({0, 0, w, h}, Brush::solid(rgb(255, 255, 255)));
    }
    uint32_t at(int x, int y) const { return rgbOf(dc->getPixel(x, y)); }
    // The device is declared after the bitmap and is therefore destroyed first, while the bitmap
    // selected into it still exists.
    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<DeviceContext> dc;
};

class QuickTimeEngineTest : public ::testing::Test, public SoundFixture {
public:
    QuickTimeEngineTest()
    {
        KMovieSupport::createMovieSupport();
        // The value is a set of bits. Bit 1 is QuickTime: the first test refuses that engine and
        // sees 2 left open.
        KMovieSupport::getMovieSupport().setEngines(3);
        KMovieSupport::getMovieSupport().open();
    }
    ~QuickTimeEngineTest()
    {
        // Removes the frozen clock first, in case a test installed it, so that the closing calls
        // do not run on it.
        setTickSource(nullptr);
        // A failed assertion leaves a test early with its movie open. It is closed here while the
        // movie support is still there.
        if (record.movie)
            qt6CloseMovie(&record);
        manager().closeAllMedia();
        KMovieSupport::getMovieSupport().close();
        KMovieSupport::releaseMovieSupport();
    }
    // Writes a movie into the fixture's folder and returns its path. A failed write is only
    // recorded, and the path is returned all the same.
    std::string movieFile(const char* name, int frames, int fps = 25, const char* audio = nullptr)
    {
        std::string path = (folder / name).string();
        EXPECT_TRUE(moviefixtures::writeMovie(path, moviefixtures::colours("ffv1", audio, frames, fps)));
        return path;
    }
    // Tasks as the manager makes them until the check holds or the movie is
    // done (bounded, so that a fault fails instead of hanging).
    template<typename Check>
    bool taskUntil(Check check)
    {
        // The limit uses the steady clock, which goes on even when the engine's tick source is
        // frozen.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!check()) {
            // The check runs before this test on every round, so a condition met by the last frame
            // still counts although the movie is done by then.
            if (qt6IsMovieDone(&record) || std::chrono::steady_clock::now() > until)
                return false;
            pump(static_cast<uint32_t>(qt6MovieFrameInterval(&record)));
            qt6MovieTask(&record, 100);
        }
        return true;
    }

    // Zeroed from the start, so that a null movie means nothing is open, which the destructor
    // relies on.
    qt6MovieRecord record {};
};

TEST_F(QuickTimeEngineTest, StartsOnceAndARefusedStartLeavesItClosed)
{
    ASSERT_TRUE(qt6IsStarted()) << "the movie support started it";
    EXPECT_EQ(KMovieSupport::getMovieSupport().getOpenEngines(), 3u);
    EXPECT_TRUE(KMovieSupport::getMovieSupport().isEngineAvailable(1));
    EXPECT_EQ(pictReaderHook, &qt6ImportPICTFile);
    EXPECT_EQ(KWindow::movieWindowTest, &qt6IsStarted);
    // Starting an engine that already runs succeeds again.
    EXPECT_TRUE(qt6Start());
    KMovieSupport::getMovieSupport().close();
    EXPECT_FALSE(qt6IsStarted());
    EXPECT_FALSE(KWindow::movieWindowTest()) << "the hooks stay, inert";
    EXPECT_EQ(pictReaderHook, &qt6ImportPICTFile) << "nothing clears the picture reader";
    // Without a start every movie operation answers its closed value.
    EXPECT_FALSE(qt6OpenMovie(&record, movieFile("a.mov", 2).c_str()));
    EXPECT_TRUE(qt6IsMovieDone(&record));
    EXPECT_EQ(qt6GetFrameCount(&record), -1);

    // The refusal is set while the support is closed, because engines are started in open(). Of
    // the 3 asked for, 2 remain without QuickTime.
    setMediaEngineRefused(KMediaEngine::QuickTime, true);
    KMovieSupport::getMovieSupport().open();
    EXPECT_EQ(KMovieSupport::getMovieSupport().getOpenEngines(), 2u);
    EXPECT_FALSE(qt6IsStarted());
    setMediaEngineRefused(KMediaEngine::QuickTime, false);
    // Lifting the refusal changes nothing by itself; the support has to be closed and opened again
    // to start the engine.
    KMovieSupport::getMovieSupport().close();
    KMovieSupport::getMovieSupport().open();
    EXPECT_EQ(KMovieSupport::getMovieSupport().getOpenEngines(), 3u);
}

TEST_F(QuickTimeEngineTest, VolumesAndFrameTimes)
{
    // The volume is limited to the range 0 to 1 and scaled to 256 steps: 0.5 gives 128, while 1.7
    // ends at 256 and -0.2 at 0.
    const std::pair<double, int32_t> volumes[] = {{1.7, 256}, {-0.2, 0}, {0.5, 128}, {1.0, 256}, {0.0, 0}};
    for (auto [v, level] : volumes)
        EXPECT_EQ(qt6VolumeLevel(v), level) << v;
    struct Case {
        int32_t frame;
        int64_t duration;
        int32_t frames;
        int64_t time;
    };
    // Frames are numbered from 1, so the time is (frame - 1) * duration / frames: frame 3 of 10 in
    // 600 units starts at 2 * 600 / 10 = 120. Frame 0 and a movie without frames both give 0
    // instead of a negative time or a division by zero.
    const Case cases[] = {{3, 600, 10, 120}, {0, 600, 10, 0}, {1, 600, 10, 0}, {3, 600, 0, 0}, {10, 600, 10, 540}};
    for (const Case& c : cases)
        EXPECT_EQ(qt6FrameTime(c.frame, c.duration, c.frames), c.time) << c.frame << " of " << c.frames;
    // Without a sound the duration is a fixed 10000 and the sound counts as done, so a caller
    // waiting for its end does not wait forever.
    EXPECT_EQ(qt6SoundGetDuration(nullptr), 10000.0);
    EXPECT_TRUE(qt6SoundIsDone(nullptr));
}

TEST_F(QuickTimeEngineTest, TargetsExcludeEachOther)
{
    Page page(8, 8);
    // The record's address merely serves as a non-null handle, as the test only looks at which of
    // the two targets is kept.
    qt6SetMovieWindow(&record, reinterpret_cast<WindowHandle>(&record));
    qt6SetMovieDC(&record, page.dc.get());
    EXPECT_EQ(record.window, nullptr);
    EXPECT_EQ(record.targetDC, page.dc.get());
    qt6SetMovieWindow(&record, reinterpret_cast<WindowHandle>(&record));
    EXPECT_EQ(record.targetDC, nullptr);
}

TEST_F(QuickTimeEngineTest, DeviceModeCopiesTheNaturalPictureAtMostEvery40Ms)
{
    // Frozen before the movie opens, so that every time the engine notes comes from the
    // hand-driven clock.
    setTickSource(frozenClock);
    Page page(100, 80);
    const std::string path = movieFile("b.mov", 10);
    ASSERT_TRUE(qt6OpenMovie(&record, path.c_str()));
    EXPECT_EQ(record.movieBox[2], 64);
    EXPECT_EQ(record.movieBox[3], 48);
    EXPECT_EQ(qt6GetFrameCount(&record), 10);
    qt6SetMovieDC(&record, page.dc.get());
    // The target is 32 by 24, half the natural 64 by 48, so the copy to the page has to scale the
    // picture down.
    qt6SetMovieRect(&record, 10, 10, 42, 34);
    ASSERT_TRUE(qt6PlayMovie(&record));
    ASSERT_NE(record.offscreenBitmap, nullptr);
    EXPECT_EQ(record.offscreenBitmap->width(), 64) << "the picture keeps the natural size";
    // Frames reach the picture while the clock stands; the target waits.
    ASSERT_TRUE(taskUntil([&] { return frameOf(rgbOf(record.offscreenDC->getPixel(60, 40))) >= 0; }));
    EXPECT_EQ(page.at(20, 20), 0xFFFFFFu);
    frozenTicks += 30;
    qt6MovieTask(&record, 100);
    EXPECT_EQ(page.at(20, 20), 0xFFFFFFu) << "30 ms after the last copy";
    // Now 30 + 11 = 41 ms have passed since the last copy. The skipped task must not have
    // restarted the interval, or 11 ms would be too little.
    frozenTicks += 11;
    qt6MovieTask(&record, 100);
    const uint32_t shown = page.at(20, 20);
    EXPECT_GE(frameOf(shown), 0) << "41 ms after it";
    EXPECT_EQ(shown, rgbOf(record.offscreenDC->getPixel(60, 40)));
    // Right and bottom are exclusive: (41, 33) is the last pixel of the target and (42, 34) the
    // first one outside.
    EXPECT_EQ(page.at(41, 33), shown);
    EXPECT_EQ(page.at(42, 34), 0xFFFFFFu);
    EXPECT_EQ(page.at(9, 9), 0xFFFFFFu);

    // Stopping frees the picture; playing again makes a new one; closing
    // frees it too.
    qt6StopMovie(&record);
    EXPECT_EQ(record.offscreenBitmap, nullptr);
    EXPECT_EQ(record.offscreenDC, nullptr);
    EXPECT_EQ(record.offscreenWorld, nullptr);
    EXPECT_EQ(record.playing, 0);
    ASSERT_TRUE(qt6PlayMovie(&record));
    EXPECT_NE(record.offscreenBitmap, nullptr);
    qt6CloseMovie(&record);
    EXPECT_EQ(record.offscreenBitmap, nullptr);
    EXPECT_EQ(record.offscreenDC, nullptr);
    EXPECT_EQ(record.movie, nullptr);

    // A movie still open when the engine stops is closed all the same.
    ASSERT_TRUE(qt6OpenMovie(&record, path.c_str()));
    ASSERT_TRUE(qt6PlayMovie(&record));
    // The support closes under a playing movie, and the record must still let go of its movie and
    // picture afterwards.
    KMovieSupport::getMovieSupport().close();
    qt6CloseMovie(&record);
    EXPECT_EQ(record.movie, nullptr);
    EXPECT_EQ(record.offscreenBitmap, nullptr);
}

LResult plainProc(WindowHandle w, uint32_t m, WParam wp, LParam lp)
{
    return defaultWindowProc(w, m, wp, lp);
}

TEST_F(QuickTimeEngineTest, WindowModeDrawsIntoTheBackingImageUntilTheEnd)
{
    WindowClassInfo info;
    info.name = "QuickTimeTestWindow";
    info.proc = plainProc;
    info.background = 0x336699;
    // A window class outlives the test that registered it, so a repeated run in the same process
    // must not register it twice.
    if (!isWindowClassRegistered(info.name))
        registerWindowClass(info);
    WindowCreation c;
    c.className = info.name;
    c.title = "movie";
    c.style = WS_POPUP;
    c.width = 120;
    c.height = 90;
    WindowHandle window = createWindow(c);
    ASSERT_NE(window, nullptr);
    auto backing = DeviceContext::createForWindow(window);
    backing->fillRect({0, 0, 120, 90}, Brush::solid(rgb(255, 255, 255)));

    // Six frames at 50 a second last 120 ms. Being fewer than the eight colours, each frame has a
    // colour of its own.
    ASSERT_TRUE(qt6OpenMovie(&record, movieFile("c.mov", 6, 50).c_str()));
    qt6SetMovieWindow(&record, window);
    qt6SetMovieRect(&record, 20, 10, 52, 34);
    ASSERT_TRUE(qt6PlayMovie(&record));
    EXPECT_EQ(record.offscreenBitmap, nullptr) << "no picture of its own";
    std::vector<int> seen;
    // The check never holds, so tasks run until the movie ends, and the result is ignored because
    // it can only be false. On the way the check notes each change of frame.
    taskUntil([&] {
        int f = frameOf(rgbOf(backing->getPixel(30, 20)));
        if (f >= 0 && (seen.empty() || seen.back() != f))
            seen.push_back(f);
        return false;
    });
    // Tells a real end from the ten-second limit, which would also have left the loop.
    EXPECT_TRUE(qt6IsMovieDone(&record)) << "the end stops it";
    EXPECT_EQ(record.playing, 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 5);
    // Frames may be skipped when tasks come late, so only a rising order is required, not all six
    // frames.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
    EXPECT_EQ(rgbOf(backing->getPixel(20, 10)), moviefixtures::colourOf(5));
    EXPECT_EQ(rgbOf(backing->getPixel(51, 33)), moviefixtures::colourOf(5));
    EXPECT_EQ(rgbOf(backing->getPixel(19, 10)), 0xFFFFFFu);
    EXPECT_EQ(rgbOf(backing->getPixel(52, 34)), 0xFFFFFFu);
    qt6StopMovie(&record);
    EXPECT_EQ(record.offscreenWorld, nullptr);
    qt6CloseMovie(&record);
    // The device belongs to the window and is released before the window is destroyed.
    backing.reset();
    destroyWindow(window);
}

TEST_F(QuickTimeEngineTest, StillsAreThePosterAndNumberedFrames)
{
    std::string path = (folder / "d.mov").string();
    ASSERT_TRUE(moviefixtures::writeMovie(path, moviefixtures::colours("png", nullptr, 10)));
    // The movie is never played here; opening it is enough to draw stills.
    ASSERT_TRUE(qt6OpenMovie(&record, path.c_str()));
    Page page(16, 16);
    const Rect all {0, 0, 16, 16};
    struct Case {
        int32_t frame; // 0: the poster
        int shows; // the frame's index
    };
    // The frames go forwards and backwards and end with the poster again, so a still cannot depend
    // on the one drawn before it. Frame numbers count from 1: number 10 is index 9, whose colour
    // is that of 9 % 8 = 1.
    for (Case c : {Case {0, 0}, Case {3, 2}, Case {1, 0}, Case {5, 4}, Case {10, 9}, Case {0, 0}}) {
        bool drawn = c.frame ? qt6DrawMovieFrame(&record, page.dc.get(), all, c.frame)
                             : qt6DrawMoviePoster(&record, page.dc.get(), all);
        ASSERT_TRUE(drawn) << c.frame;
        // The fixture's colours repeat every eight frames.
        EXPECT_EQ(frameOf(page.at(8, 8)), c.shows % 8) << c.frame;
    }
    EXPECT_FALSE(qt6DrawMoviePoster(&record, nullptr, all));
}

// A version 2 picture of one colour, its rows packed per component as the
// direct-bits opcode stores them, behind the file's 512-byte header.
wavebytes::Bytes pictureFile(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    wavebytes::Bytes out(512, 0);
    // Picture files store their numbers with the high byte first.
    auto be16 = [&](int v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    be16(0);
    be16(0), be16(0), be16(h), be16(w); // frame
    be16(0x0011), be16(0x02FF); // version 2
    be16(0x0C00);
    for (int i = 0; i < 12; ++i)
        be16(0); // the extended header's fields
    be16(0x009A); // direct bits
    be16(0), be16(0xFF); // base address
    // The high bit marks a pixel map rather than a plain bitmap; the rest is the row length in
    // bytes. A width of 64 gives 0x8000 | 256 = 0x8100.
    be16(0x8000 | (w * 4));
    be16(0), be16(0), be16(h), be16(w); // bounds
    be16(0); // version
    be16(4); // pack type: components in turn
    be16(0), be16(0); // pack size
    be16(0x48), be16(0), be16(0x48), be16(0); // resolution
    be16(16); // direct pixels
    be16(32);
    // Three components of 8 bits mean that a row holds red, green and blue but no fourth plane,
    // although each pixel counts 4 bytes.
    be16(3), be16(8); // components
    for (int i = 0; i < 6; ++i)
        be16(0); // plane bytes, table, reserved
    be16(0), be16(0), be16(h), be16(w); // source
    be16(0), be16(0), be16(h), be16(w); // destination
    be16(0); // mode
    for (int y = 0; y < h; ++y) {
        // Three runs of two bytes each make 6. The word-sized count fits only rows longer than 250
        // bytes, so the width must be at least 63.
        be16(6); // rows longer than 250 bytes count in words
        for (uint8_t v : {r, g, b}) {
            // A repeat count is stored as 257 minus the run length: 64 pixels give 193. One run
            // covers 128 pixels at most, which limits the width.
            out.push_back(uint8_t(257 - w)); // a run of w
            out.push_back(v);
        }
    }
    if (out.size() % 2)
        out.push_back(0);
    be16(0x00FF);
    return out;
}

TEST_F(QuickTimeEngineTest, PicturesAreReadOrLeftEmpty)
{
    auto fileRef = [&](const std::string& path) {
        KPath p;
        p.setFromNativeString(KString(path.c_str()));
        return KFileReference(p);
    };
    // One image serves the whole test, so each import starts from what the one before it left.
    KImagePtr image(new KImage());
    qt6ImportPICTFile(*image, fileRef(file("a.pct", pictureFile(64, 48, 200, 40, 90))));
    EXPECT_EQ(image->getSize().getWidth(), 64);
    EXPECT_EQ(image->getSize().getHeight(), 48);
    ASSERT_NE(image->getNativeImage(), nullptr);
    ASSERT_NE(image->getNativeImage()->dc, nullptr);
    EXPECT_EQ(rgbOf(image->getNativeImage()->dc->getPixel(0, 0)), 0xC8285Au);
    EXPECT_EQ(rgbOf(image->getNativeImage()->dc->getPixel(63, 47)), 0xC8285Au);

    // A missing file or one no longer than its header leaves the image as it was.
    qt6ImportPICTFile(*image, fileRef((folder / "none.pct").string()));
    qt6ImportPICTFile(*image, fileRef(file("short.pct", wavebytes::Bytes(300, 0))));
    EXPECT_EQ(image->getSize().getWidth(), 64);
    // A picture the decoder cannot read leaves an empty image.
    qt6ImportPICTFile(*image, fileRef(file("text.pct", wavebytes::Bytes(2000, 'x'))));
    EXPECT_EQ(image->getSize().getWidth(), 0);
    EXPECT_EQ(image->getSize().getHeight(), 0);
    EXPECT_FALSE(image->hasBitmap());
    wavebytes::Bytes cut = pictureFile(64, 48, 1, 2, 3);
    // Sixty bytes after the file header end right behind the pack type, so the pixel description
    // is incomplete and no row follows.
    cut.resize(512 + 60);
    qt6ImportPICTFile(*image, fileRef(file("cut.pct", cut)));
    EXPECT_EQ(image->getSize().getWidth(), 0);
}

// The sound's last fallback: neither the session player nor the graph.
class QuickTimeSoundTest : public QuickTimeEngineTest {
public:
    QuickTimeSoundTest()
    {
        setMediaEngineRefused(KMediaEngine::MediaFoundation, true);
        setMediaEngineRefused(KMediaEngine::DirectShow, true);
        // The base fixture is already set up at this point, so the sound support is reopened to
        // make it choose its engines again under the refusals.
        KSoundSupport::getSoundSupport().close();
        KSoundSupport::getSoundSupport().open();
    }
};

TEST_F(QuickTimeSoundTest, PlaysPausesAndEnds)
{
    KSoundPtr s(sound(soundFile("a.wav", 0.6)));
    s->load();
    ASSERT_EQ(s->getState(), KAbstractMedia::Loaded);
    // Exactly one of the record's three engine fields may be filled, which proves that the
    // fallback was taken.
    KSoundEngineRecord* r = static_cast<KSoundEngineRecord*>(s->getNativeHandle());
    ASSERT_NE(r->quickTimeSound, nullptr);
    EXPECT_EQ(r->player, nullptr);
    EXPECT_EQ(r->graph, nullptr);
    EXPECT_NEAR(s->getDuration(), 0.6, 0.01) << "seconds";
    s->setVolume(0.5);
    s->setPan(-0.5);
    s->play();
    ASSERT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->isDonePlaying());
    s->pause();
    EXPECT_FALSE(s->isDonePlaying()) << "paused, not done";
    s->resume();
    EXPECT_TRUE(playsToItsEnd(*s));
    // The end leads back to Loaded, not Closed, so the sound can be played again without another
    // load.
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
    // Played again from the start.
    s->play();
    EXPECT_FALSE(s->isDonePlaying());
    EXPECT_TRUE(playsToItsEnd(*s));
}

TEST_F(QuickTimeSoundTest, AFileNoEngineOpensStaysClosed)
{
    KSoundPtr text(sound(file("text.mp3", wavebytes::Bytes(700, 'x'))));
    text->load();
    EXPECT_EQ(text->getState(), KAbstractMedia::Closed);
    // This stops QuickTime, the one engine not refused, so even a valid wave file cannot be
    // loaded.
    KMovieSupport::getMovieSupport().close();
    KSoundPtr s(sound(soundFile("b.wav", 0.2)));
    s->load();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed) << "the movie toolbox is not open";
}

}
