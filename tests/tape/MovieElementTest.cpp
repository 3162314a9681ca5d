/*
 * Checks the tape's movie element: its stored record, real playback into the page, stopping by
 * mouse button, and its behaviour when the file or the movie engine is missing. Movies are written
 * to the test folder as frames of solid colour, so a single page pixel tells which frame is
 * showing. Playback is driven by polling the element until the tape has no playing object. The
 * mouse button is a flag that tests set between polls. That flag, the button query and the movie
 * support outlive a single test, so they have to be put back.
 */
#include "tape/MediaElementFixture.h"

#include "app/tape/TumbalMovie.h"
#include "core/KStringBag.h"
#include "support/MessageBoxAnswerer.h"
#include "support/MovieFixtures.h"

using namespace tapebytes;

namespace {

// Colours hold 16 bits a channel and the high byte carries the 8-bit value, so 0xFF00, 0x8000, 0
// becomes 0xFF8000.
uint32_t rgbOf(const KColor& C)
{
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

// Stands for the mouse button. It is global because the query is a plain function without context.
bool held = false;
bool heldButton() { return held; }

class MovieElementTest : public MediaElementFixture {
protected:
    void SetUp() override
    {
        MediaElementFixture::SetUp();
        // Cleared by hand, as a global keeps the value that the previous test left in it.
        held = false;
        TumbalMovie::setButtonQuery(&heldButton);
        // The report about a missing engine is given once per run. Without this reset, the count
        // of boxes would depend on which tests ran before.
        TumbalMovie::resetMissingEngineReport();
    }
    void TearDown() override
    {
        TumbalMovie::setButtonQuery(nullptr);
        MediaElementFixture::TearDown();
    }
    // Frames of solid colours, losslessly coded, 25 a second.
    KPath movieFile(const char* name, int frames)
    {
        const fs::path p = folder / name;
        // A failed write is recorded but does not stop the helper, so the caller still gets a
        // path, perhaps to a file that is not there.
        EXPECT_TRUE(moviefixtures::writeMovie(p.string(), moviefixtures::colours("ffv1", nullptr, frames)));
        KPath k;
        k.setFromNativeString(KString(p.string().c_str()));
        return k;
    }
    TumbalMoviePtr movieOf(const KPath& file, bool canBeStopped)
    {
        TumbalMoviePtr m(new TumbalMovie());
        m->setFileReference(KFileReference(file));
        m->setCanBeStopped(canBeStopped);
        // Covers x from 100 to 163 and y from 100 to 147. The tests sample (130, 120) as a point
        // well inside.
        m->setBounds(KGraphicRectangle(100, 100, 64, 48));
        return m;
    }
    uint32_t pixel(int x, int y) { return rgbOf(page().getPixel(int16_t(x), int16_t(y))); }
    // Polls as the tape's ticks do until the tape lets go or the check
    // holds.
    bool pollWhile(TumbalMovie& M, const std::function<bool()>& more, double limitSeconds = 10)
    {
        return runWhile([&] {
            M.poll();
            // The tape is asked first, so the caller's check does not run once the movie has
            // ended.
            return tape->hasPlayingObject() && more();
        }, limitSeconds);
    }
};

// Builds the expected record by hand, independent of the element's own writing: the graphic
// object's block, the file reference, one byte for the stop option and the volume, in that order,
// in section 1.
Bytes movieBlock(const Bytes& graphic, const Bytes& reference, bool canBeStopped, double volume)
{
    return block("TumbalMovie",
        { section(1, cat({ graphic, reference, Bytes { uint8_t(canBeStopped) }, doubleBE(volume) })) });
}

// Compares the written bytes with a hand-built record, then reads one back with other values:
// disabled, not stoppable, other bounds. A field that was not read would show its default.
TEST_F(MovieElementTest, RecordAsLaidOut)
{
    const KPath file = movieFile("Clip.avi", 2);
    TumbalMoviePtr movie(movieOf(file, true));
    movie->setVolume(0.7);
    const Bytes reference = written([&](KFile& f) { KFileReference(file).writeToFile(f, 1); });
    const Bytes expected = movieBlock(graphicObjectBlock(9, true, "", 100, 100, 64, 48), reference, true, 0.7);
    EXPECT_EQ(hex(written([&](KFile& f) { movie->writeToFile(f, 1); })), hex(expected));

    TumbalMoviePtr back(new TumbalMovie());
    read(movieBlock(graphicObjectBlock(9, false, "M", 1, 2, 3, 4), reference, false, 0.25),
        [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getType(), TapeObject::kMovie);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(back->getBounds(), KGraphicRectangle(1, 2, 3, 4));
    EXPECT_EQ(back->getFileReference().getPath(), file);
    EXPECT_FALSE(back->getCanBeStopped());
    // Comparing floating-point values exactly is fine here, as the number is only stored and read
    // back, never computed with.
    EXPECT_EQ(back->getVolume(), 0.25);

    TumbalMoviePtr other(new TumbalMovie());
    // A record without section 1 is accepted. The section it does hold is passed over, and the
    // element keeps the values of a new movie.
    read(block("TumbalMovie", { section(2, longBE(5)) }), [&](KFile& f) { other->readFromFile(f); });
    // On a page of 640 x 480, (640 - 320) / 2 = 160 and (480 - 240) / 2 = 120.
    EXPECT_EQ(other->getBounds(), KGraphicRectangle(160, 120, 320, 240)) << "a new movie, centred on the page";
    EXPECT_EQ(other->getVolume(), 1.0);

    tape->insertTapeObject(*movie);
    // Disabled before the tape is copied, so the copy has a state other than the default to carry
    // over.
    movie->disable();
    TapePtr copy(new Tape(*tape));
    auto& c = static_cast<TumbalMovie&>(copy->getTapeObjectAt(0));
    EXPECT_FALSE(c.isEnabled());
    EXPECT_EQ(c.getFileReference().getPath(), file);
    EXPECT_EQ(c.getVolume(), 0.7);
    KStringBag names;
    c.collectMediaFiles(names);
    EXPECT_EQ(names.getSize(), 1);
    EXPECT_TRUE(c.referencesFile(KString("Clip.avi")));
}

// Played for real: the frames change the page's pixels under the element,
// and at the movie's end the tape moves on.
TEST_F(MovieElementTest, PlaysIntoThePageAndEnds)
{
    TumbalMoviePtr movie(movieOf(movieFile("Clip.avi", 10), false));
    // White marks the time before the first frame; the check on the seen colours allows it beside
    // the ten frame colours.
    page().paintRectangle(KGraphicRectangle(0, 0, 640, 480), KColor(kColorWhite));
    startOnTape(*movie);
    ASSERT_TRUE(movie->hasPlayingMovie());
    EXPECT_TRUE(tape->hasPlayingObject());
    std::vector<uint32_t> seen;
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(pollWhile(*movie, [&] {
        const uint32_t now = pixel(130, 120);
        // A colour is noted only when it changes, so the list's length counts changes on the page
        // and not polls.
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
        // Always goes on, so only the movie's own end or the time limit stops the polling.
        return true;
    }));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_FALSE(movie->hasPlayingMovie());
    EXPECT_FALSE(movie->hasOpenedMovie());
    EXPECT_GE(seen.size(), 3u) << "several frames were shown";
    for (uint32_t c : seen) {
        bool frame = false;
        for (int i = 0; i < 10; ++i)
            frame = frame || c == moviefixtures::colourOf(i);
        // Frames are coded without loss, so colours can be compared exactly. A blend of two frames
        // or a half-drawn one would fail here.
        EXPECT_TRUE(c == 0xFFFFFF || frame) << std::hex << c;
    }
    EXPECT_EQ(pixel(50, 50), 0xFFFFFFu) << "outside the rectangle untouched";
    // Ten frames at 25 a second last 0.4 seconds. The lower bound shows that frames are shown in
    // time and not as fast as they decode; the upper one leaves room for a slow machine.
    EXPECT_GT(took, 0.3);
    EXPECT_LT(took, 5.0);

    // Drawn without playing: its first frame.
    movie->draw(page(), movie->getBounds(), movie->getBounds());
    EXPECT_EQ(pixel(130, 120), moviefixtures::colourOf(0));
    // Drawing the still frame does not leave the file open.
    EXPECT_FALSE(movie->hasOpenedMovie());
}

// A button still held from the click that started the tape does not stop
// the movie: it must be released and pressed again. Without the option,
// presses do nothing.
TEST_F(MovieElementTest, AHeldButtonMustBeReleasedFirst)
{
    // A hundred frames last four seconds, so the movie should not reach its own end during these
    // few polls, which would look like a stop.
    const KPath file = movieFile("Long.avi", 100);
    TumbalMoviePtr movie(movieOf(file, true));
    // Set before the start, as if the click that started the tape were still going on.
    held = true;
    startOnTape(*movie);
    for (int i = 0; i < 5; ++i)
        movie->poll();
    EXPECT_TRUE(tape->hasPlayingObject()) << "the starting click";
    held = false;
    // This poll is needed: the element learns of the release only by polling, and without it the
    // next press would look like the old one still held.
    movie->poll();
    EXPECT_TRUE(tape->hasPlayingObject());
    held = true;
    movie->poll();
    EXPECT_FALSE(tape->hasPlayingObject()) << "a fresh press";
    EXPECT_FALSE(movie->hasPlayingMovie());

    TumbalMoviePtr steady(movieOf(file, false));
    held = false;
    startOnTape(*steady);
    held = true;
    for (int i = 0; i < 5; ++i)
        steady->poll();
    EXPECT_TRUE(tape->hasPlayingObject());
    // Nothing else stops this movie, so it is ended here and not left playing into TearDown.
    steady->end();
}

// A missing or damaged file: nothing opens, a start ends at once and the
// drawing is a black rectangle framed in white.
TEST_F(MovieElementTest, MissingOrDamagedFileDrawsThePlaceholder)
{
    // Exists but holds plain text, so opening fails on the content; Gone.avi fails because there
    // is no such file.
    std::ofstream(folder / "Bad.avi") << "no movie in here";
    for (const char* name : { "Gone.avi", "Bad.avi" }) {
        SCOPED_TRACE(name);
        KPath p;
        p.setFromNativeString(KString((folder / name).string().c_str()));
        TumbalMoviePtr movie(movieOf(p, false));
        startOnTape(*movie);
        EXPECT_FALSE(tape->hasPlayingObject());
        EXPECT_FALSE(movie->hasOpenedMovie());
        // Red is neither the frame's white nor the inside's black, so a placeholder that was not
        // drawn, or was drawn too large, shows up.
        page().paintRectangle(KGraphicRectangle(0, 0, 640, 480), KColor(kColorRed));
        movie->draw(page(), movie->getBounds(), movie->getBounds());
        EXPECT_EQ(pixel(100, 100), 0xFFFFFFu) << "the frame";
        // The last pixel of the rectangle: 100 + 64 - 1 = 163 and 100 + 48 - 1 = 147.
        EXPECT_EQ(pixel(163, 147), 0xFFFFFFu);
        EXPECT_EQ(pixel(130, 120), 0x000000u) << "the inside";
        EXPECT_EQ(pixel(99, 99), rgbOf(KColor(kColorRed)));
        // Takes this element off, so the next name starts on an empty tape.
        tape->removeAt(0);
    }
}

// Setting the same file again keeps the opened movie; another file closes it, so that the old
// movie cannot be played under the new reference.
TEST_F(MovieElementTest, ChangingTheFileClosesTheOpenedMovie)
{
    const KPath first = movieFile("One.avi", 2);
    const KPath second = movieFile("Two.avi", 2);
    TumbalMoviePtr movie(movieOf(first, false));
    tape->insertTapeObject(*movie);
    movie->openMovie();
    ASSERT_TRUE(movie->hasOpenedMovie());
    movie->setFileReference(KFileReference(first));
    EXPECT_TRUE(movie->hasOpenedMovie()) << "the same file";
    movie->setFileReference(KFileReference(second));
    EXPECT_FALSE(movie->hasOpenedMovie());
}

// Without a movie engine the element ends at once; reading a story that
// holds movies tells the user once per run, and nothing is told while the
// movie layer runs.
TEST_F(MovieElementTest, NoEngine)
{
    MessageBoxAnswerer answerer;
    const KPath file = movieFile("Clip.avi", 2);
    const Bytes reference = written([&](KFile& f) { KFileReference(file).writeToFile(f, 1); });
    const Bytes one = movieBlock(graphicObjectBlock(9, true, "", 0, 0, 64, 48), reference, false, 1.0);
    const Bytes story = tapeBlock({ { "TumbalMovie", one }, { "TumbalMovie", one } }, 0, 20);
    TapePtr withEngine(new Tape());
    read(story, [&](KFile& f) { withEngine->readFromFile(f); });
    // The same story is read first with the engine running, so the box counted later is due to the
    // engine's absence.
    EXPECT_TRUE(answerer.boxes().empty());

    // The support is one shared object, so closing it affects more than this test, until open is
    // called again below.
    KMovieSupport::getMovieSupport().close();
    TumbalMoviePtr movie(movieOf(file, false));
    startOnTape(*movie);
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_FALSE(movie->hasPlayingMovie());
    // Two readings of a story with two movies, besides the start above and the draw below, must
    // together give a single box.
    for (int run = 0; run < 2; ++run) {
        TapePtr again(new Tape());
        read(story, [&](KFile& f) { again->readFromFile(f); });
    }
    movie->draw(page(), movie->getBounds(), movie->getBounds());
    ASSERT_EQ(answerer.boxes().size(), 1u);
    EXPECT_EQ(answerer.boxes()[0].text, "QuickTime is not installed!");
    KMovieSupport::getMovieSupport().open();
}

}
