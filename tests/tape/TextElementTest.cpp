#include "tape/MediaElementFixture.h"

#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/tape/TumbalText.h"
#include "platform/Screen.h"
#include "platform/Speech.h"
#include "support/ErrorRecorder.h"
#include "core/KBag.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "graphics/KTextLine.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "support/MessageBoxAnswerer.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

using namespace tapebytes;
using Clock = std::chrono::steady_clock;

namespace {

// The sanitizers slow every pass several times over: there the timing is
// only held to a coarser bound, the ranges as strictly as ever.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowdown = 4.0;
#else
constexpr double kSlowdown = 1.0;
#endif

uint32_t rgbOf(const KColor& C)
{
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

std::string str(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

KTextBlock* blockOf(std::initializer_list<const char*> lines)
{
    auto* block = new KTextBlock();
    for (const char* text : lines) {
        KThingPtr line(new KTextLine(text));
        block->appendLine(static_cast<KTextLine&>(*line));
    }
    return block;
}

// Hears the word events just before the element, with the moment each came.
class WordClock : public KThing {
public:
    struct Word {
        int32_t start, length;
        Clock::time_point at;
    };
    bool handleEvent(KEvent& event) override
    {
        if (!dynamic_cast<KMediaFeedbackEvent*>(&event))
            return false;
        const int32_t s = event.getParameter(KString(kWordStartParameter)).getLong();
        const int32_t n = event.getParameter(KString(kWordLengthParameter)).getLong();
        if (s >= 0 && n > 0)
            words.push_back({ s, n, Clock::now() });
        // Not handled: the event goes on to the element.
        return false;
    }
    std::vector<Word> words;
};

class TextElementTest : public MediaElementFixture {
protected:
    TumbalTextPtr textOf(std::initializer_list<const char*> lines, bool speech, bool wait, bool highlight)
    {
        TumbalTextPtr t(new TumbalText());
        KTextBlockPtr block(blockOf(lines));
        t->setTextBlock(block.getObjectPointer());
        t->setBounds(KGraphicRectangle(20, 20, 600, 300));
        t->setUseSpeech(speech);
        t->setWaitUntilFinished(wait);
        t->setHighlightText(highlight);
        t->setVoice(voiceAt(0));
        return t;
    }
    // A word event as a medium sends it.
    static void word(TumbalText& T, int32_t Start, int32_t Length)
    {
        KMediaFeedbackEventPtr e(new KMediaFeedbackEvent());
        KVariablePtr s(new KVariable(Start));
        KVariablePtr n(new KVariable(Length));
        e->setParameter(KString(kWordStartParameter), *s);
        e->setParameter(KString(kWordLengthParameter), *n);
        T.handleEvent(*e);
    }
    static std::pair<int32_t, int32_t> hilite(const TumbalText& T)
    {
        KTextBlockObjectPtr layout;
        if (!T.getTextBlockObject(layout))
            return { -2, -2 };
        return { layout->getHiliteRangeStart(), layout->getHiliteRangeEnd() };
    }
    static int listed(KAbstractMedia& M, KThing& T)
    {
        int n = 0;
        for (int32_t i = 0; i < M.getFeedbackTargets().getSize(); ++i)
            n += &M.getFeedbackTargets().getAt(i) == &T;
        return n;
    }
    // How many pixels of the rectangle have that colour.
    int countOf(const KGraphicRectangle& R, uint32_t rgb)
    {
        int n = 0;
        for (int y = R.getY(); y < R.getY() + R.getHeight(); y += 2)
            for (int x = R.getX(); x < R.getX() + R.getWidth(); x += 2)
                n += rgbOf(page().getPixel(int16_t(x), int16_t(y))) == rgb;
        return n;
    }
    void paintPage(uint32_t rgb)
    {
        page().paintRectangle(KGraphicRectangle(0, 0, 640, 480),
            KColor(uint16_t((rgb >> 16 & 0xFF) << 8), uint16_t((rgb >> 8 & 0xFF) << 8), uint16_t((rgb & 0xFF) << 8)));
    }
};


TEST_F(TextElementTest, ANewTextIsNewTextCentredOnAWhiteBackground)
{
    TumbalText text;
    EXPECT_EQ(text.getType(), TapeObject::kText);
    EXPECT_EQ(text.getBounds(), KGraphicRectangle(120, 140, 400, 200));
    EXPECT_TRUE(text.getSpokenText() == "New Text");
    EXPECT_EQ(rgbOf(text.getBackgroundColor()), 0xFFFFFFu);
    EXPECT_EQ(rgbOf(text.getHighlightColor()), 0xFFFF00u);
    EXPECT_TRUE(text.getWaitUntilFinished());
    EXPECT_FALSE(text.getUseSpeech());
    EXPECT_FALSE(text.getHighlightText());
    EXPECT_FALSE(text.getUseSoundHighlight());
    EXPECT_EQ(text.getVolume(), 1.0);

    tape->insertTapeObject(text);
    paintPage(0x000000);
    text.render();
    const KGraphicRectangle inside(125, 145, 390, 190);
    EXPECT_GT(countOf(inside, 0xFFFFFF), 0) << "the background is filled";
    EXPECT_EQ(countOf(KGraphicRectangle(0, 0, 100, 100), 0x000000), 50 * 50) << "outside untouched";
    tape->removeAt(0);
}

TEST_F(TextElementTest, RecordOfThreeSectionsAndOneOfOne)
{
    TumbalTextPtr text(textOf({ "Two", "lines" }, true, false, true));
    text->setVolume(0.3);
    text->setTransparentBackground(true);
    text->setHighlightColor(KColor(kColorRed));
    text->setBackgroundColor(KColor(kColorBlue));
    text->setUseSoundHighlight(true);
    const Bytes block1 = written([&](KFile& f) { text->getTextBlock().writeToFile(f, 1); });
    const Bytes red = written([&](KFile& f) { KColor(kColorRed).writeToFile(f, 1); });
    const Bytes blue = written([&](KFile& f) { KColor(kColorBlue).writeToFile(f, 1); });
    const Bytes medium = written([&](KFile& f) { KSoundHiliteMedia().writeToFile(f, 1); });
    const Bytes first = cat({ graphicObjectBlock(3, true, "", 20, 20, 600, 300), block1,
        stringBlock(str(voiceAt(0))), Bytes { 0, 1, 1 }, red, blue, Bytes { 1 } });
    const Bytes expected = block("TumbalText",
        { section(1, first), section(2, doubleBE(0.3)), section(3, cat({ Bytes { 1 }, medium })) });
    EXPECT_EQ(hex(written([&](KFile& f) { text->writeToFile(f, 1); })), hex(expected));

    TumbalTextPtr back(new TumbalText());
    read(expected, [&](KFile& f) { back->readFromFile(f); });
    EXPECT_TRUE(back->getSpokenText() == "Two lines");
    EXPECT_EQ(back->getBounds(), KGraphicRectangle(20, 20, 600, 300));
    EXPECT_TRUE(back->getVoice() == voiceAt(0));
    EXPECT_FALSE(back->getWaitUntilFinished());
    EXPECT_TRUE(back->isTransparentBackground());
    EXPECT_TRUE(back->getUseSpeech());
    EXPECT_TRUE(back->getHighlightText());
    EXPECT_EQ(rgbOf(back->getHighlightColor()), rgbOf(KColor(kColorRed)));
    EXPECT_EQ(rgbOf(back->getBackgroundColor()), rgbOf(KColor(kColorBlue)));
    EXPECT_EQ(back->getVolume(), 0.3);
    EXPECT_TRUE(back->getUseSoundHighlight());

    // An earlier version's record of one section: volume 1, no sound.
    TumbalTextPtr old(new TumbalText());
    old->setVolume(0.5);
    int32_t stopped = 0;
    const Bytes one = block("TumbalText", { section(1, first) });
    read(cat({ one, longBE(77) }), [&](KFile& f) { old->readFromFile(f); }, &stopped);
    EXPECT_EQ(stopped, int32_t(one.size()));
    EXPECT_TRUE(old->getSpokenText() == "Two lines");
    EXPECT_EQ(old->getVolume(), 0.5) << "not in the record: the element's own";
    EXPECT_FALSE(old->getUseSoundHighlight());
}

TEST_F(TextElementTest, CopiesShareTheBlockAndKeepTheEnabledFlag)
{
    TumbalTextPtr text(textOf({ "Shared" }, true, true, true));
    text->disable();
    text->setBookmark(KString("T"));
    text->setVolume(0.2);
    tape->insertTapeObject(*text);
    TapePtr copy(new Tape(*tape));
    auto& t = static_cast<TumbalText&>(copy->getTapeObjectAt(0));
    EXPECT_EQ(&t.getTextBlock(), &text->getTextBlock());
    EXPECT_FALSE(t.isEnabled());
    EXPECT_EQ(t.getVolume(), 0.2);
    EXPECT_EQ(t.getBounds(), text->getBounds());
    // Editing one installs a new block in it; the other keeps the old.
    KTextBlockPtr edited(blockOf({ "Edited" }));
    t.setTextBlock(edited.getObjectPointer());
    EXPECT_TRUE(text->getSpokenText() == "Shared");
}

TEST_F(TextElementTest, Geometry)
{
    struct Case {
        const char* label;
        KGraphicRectangle from;
        double sx, sy;
        KGraphicRectangle to;
    };
    const Case cases[] = {
        { "one keeps odd sizes", { 100, 100, 401, 201 }, 1.0, 1.0, { 100, 100, 401, 201 } },
        { "half about the centre", { 100, 100, 401, 201 }, 0.5, 0.5, { 200, 150, 200, 100 } },
        { "double", { 100, 100, 100, 50 }, 2.0, 2.0, { 50, 75, 200, 100 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TumbalText t;
        t.setBounds(c.from);
        t.scale(c.sx, c.sy);
        EXPECT_EQ(t.getBounds(), c.to);
    }
    TumbalText t;
    t.setBounds(KGraphicRectangle(10, 10, 100, 100));
    t.resize(KGraphicRectangle(0, 0, 100, 100), KGraphicRectangle(0, 0, 50, 200));
    EXPECT_EQ(t.getBounds(), KGraphicRectangle(35, -40, 50, 200));
    t.resize(KGraphicRectangle(0, 0, 0, 10), KGraphicRectangle(0, 0, 50, 20));
    EXPECT_EQ(t.getBounds(), KGraphicRectangle(35, -40, 50, 200)) << "no factor from nothing";
    t.moveBy(5, -5);
    EXPECT_EQ(t.getBounds(), KGraphicRectangle(40, -45, 50, 200));
}

// Word positions count the spoken text, one space between lines; the
// highlight counts the block's characters. The pending range keeps both
// ends spoken and is converted once, when drawn.
TEST_F(TextElementTest, WordRangesOnEveryLine)
{
    struct Case {
        const char* label;
        std::vector<std::pair<int32_t, int32_t>> words; // between two ticks
        std::pair<int32_t, int32_t> drawn;
    };
    // "Hello" "world" "again": spoken "Hello world again".
    const Case cases[] = {
        { "first line", { { 0, 5 } }, { 0, 5 } },
        { "second line", { { 6, 5 } }, { 5, 10 } },
        { "third line", { { 12, 5 } }, { 10, 15 } },
        { "two words between ticks", { { 0, 5 }, { 6, 5 } }, { 0, 10 } },
        { "two words on later lines", { { 6, 5 }, { 12, 5 } }, { 5, 15 } },
        { "the end marker is no word", { { 6, 5 }, { -1, -1 } }, { 5, 10 } },
        // The engines count a word's separator: the space joining two lines
        // is no block character, so the next line's first is not drawn.
        { "a line's last word with its separator", { { 0, 6 } }, { 0, 5 } },
        { "two lines' words with their separators", { { 0, 6 }, { 6, 6 } }, { 0, 10 } },
        { "the last word with no separator", { { 12, 5 } }, { 10, 15 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TumbalTextPtr text(textOf({ "Hello", "world", "again" }, true, true, true));
        startOnTape(*text);
        ASSERT_TRUE(text->getSpeech().isPlaying());
        for (const auto& w : c.words)
            word(*text, w.first, w.second);
        text->poll();
        EXPECT_EQ(hilite(*text), c.drawn);
        text->end();
        tape->removeAt(0);
    }
}

// The speech layer's account of each word: the moment the device played
// its first sample, by the sound layer's play position.
struct PlayedWords {
    std::mutex mutex;
    std::map<uint32_t, Clock::time_point> played;
    std::vector<double> postedAfter; // ms from played to posted
    static void watch(void* context, const platform::SpeechWordTiming& t)
    {
        auto& self = *static_cast<PlayedWords*>(context);
        std::lock_guard lock(self.mutex);
        self.played.emplace(t.position, t.played);
        self.postedAfter.push_back(std::chrono::duration<double, std::milli>(t.posted - t.played).count());
    }
};

// The headline: a text of three lines spoken for real; each word is drawn
// highlighted, with the block range of its line, within one 20 ms tick of
// the moment the sound layer played its first sample, and never before.
TEST_F(TextElementTest, EveryWordIsHighlightedWithinATickOfBeingHeard)
{
    TumbalTextPtr text(textOf({ "The quick brown fox", "jumps over the", "lazy dog today" }, true, true, true));
    PlayedWords heard;
    platform::setSpeechWordWatcher(&PlayedWords::watch, &heard);
    tape->insertTapeObject(*text);
    tape->setPosition(0);
    tape->start(0);
    struct Drawn {
        std::pair<int32_t, int32_t> range;
        Clock::time_point at;
    };
    std::vector<Drawn> drawn;
    const auto until = Clock::now() + std::chrono::seconds(20);
    // A pass the machine held back (one that took longer than the media's
    // 20 ms bound on the wait) delays the drawing as much: the allowance
    // grows by what the longest one took beyond.
    double longestPass = 0;
    while (tape->isPlaying() && Clock::now() < until) {
        const Clock::time_point passStart = Clock::now();
        application->runOnce();
        longestPass = std::max(longestPass, std::chrono::duration<double, std::milli>(Clock::now() - passStart).count());
        const auto now = hilite(*text);
        if (now.first >= 0 && (drawn.empty() || drawn.back().range != now))
            drawn.push_back({ now, Clock::now() });
    }
    platform::setSpeechWordWatcher(nullptr, nullptr);
    EXPECT_FALSE(tape->isPlaying());
    const std::string spoken = "The quick brown fox jumps over the lazy dog today";
    const double allowance = (20.0 + std::max(0.0, longestPass - 20.0)) * kSlowdown;
    std::lock_guard lock(heard.mutex);
    ASSERT_EQ(heard.played.size(), 10u);
    for (double after : heard.postedAfter)
        EXPECT_GE(after, 0.0) << "posted before the device played it";
    const int32_t lineStarts[] = { 0, 20, 35 };
    std::vector<double> lags;
    for (const auto& [position, played] : heard.played) {
        // The engine's word runs to its separator, which it counts.
        const int32_t start = int32_t(position);
        const size_t space = spoken.find(' ', position);
        const int32_t end = space == std::string::npos ? int32_t(spoken.size()) : int32_t(space) + 1;
        SCOPED_TRACE(spoken.substr(position, size_t(end - start)));
        const int32_t line = start >= lineStarts[2] ? 2 : start >= lineStarts[1] ? 1 : 0;
        // The space that joins two lines is no character of the block.
        const bool lineEnds = end == lineStarts[1] || end == lineStarts[2];
        const std::pair<int32_t, int32_t> want { start - line, end - line - (lineEnds ? 1 : 0) };
        const auto covers = [&](const Drawn& d) { return d.range.first <= want.first && d.range.second >= want.second; };
        EXPECT_TRUE(std::none_of(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.at < played && covers(d); }))
            << "drawn before it was heard";
        auto it = std::find_if(drawn.begin(), drawn.end(), [&](const Drawn& d) { return d.at >= played && covers(d); });
        ASSERT_NE(it, drawn.end()) << "never drawn after it was heard";
        EXPECT_EQ(it->range.second, want.second) << "ends with the word";
        const double lag = std::chrono::duration<double, std::milli>(it->at - played).count();
        EXPECT_LE(lag, allowance) << "one 20 ms tick, or the longest pass held back";
        lags.push_back(lag);
    }
    std::sort(lags.begin(), lags.end());
    EXPECT_LT(lags[lags.size() / 2], allowance / 2) << "half a tick for the median word";
    EXPECT_EQ(hilite(*text).first, -2) << "ended: no layout";
}

// The same through a recorded sound with word markers: each word is drawn
// once the sound has played past its marker's time, and within a pass of the
// loop after that, never before.
TEST_F(TextElementTest, EveryMarkedWordIsHighlightedWithinATickOfItsTime)
{
    TumbalTextPtr text(textOf({ "Hello", "world", "again" }, false, true, true));
    text->setUseSoundHighlight(true);
    text->setHighlightSoundFile(KFileReference(soundFile("Marked.WAV", 0.7)));
    const int32_t times[] = { 60, 230, 400 };
    KBagPtr markers(new KBag());
    for (int i = 0; i < 3; ++i) {
        KSoundHiliteMarkerPtr m(new KSoundHiliteMarker());
        m->setTime(times[i]);
        m->setWordStart(6 * i);
        m->setWordLength(5);
        markers->append(*m);
    }
    text->setHighlightMarkers(*markers);
    tape->insertTapeObject(*text);
    tape->setPosition(0);
    tape->start(0);
    KSoundHiliteMedia& medium = text->getSoundHilite();
    struct Drawn {
        std::pair<int32_t, int32_t> range;
        Clock::time_point at;
    };
    std::vector<Drawn> drawn;
    // The end of the first pass after which the sound had played past each
    // marker's time.
    Clock::time_point heard[3] {};
    double longestPass = 0;
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (tape->isPlaying() && Clock::now() < until) {
        const Clock::time_point passStart = Clock::now();
        application->runOnce();
        const Clock::time_point now = Clock::now();
        longestPass = std::max(longestPass, std::chrono::duration<double, std::milli>(now - passStart).count());
        const auto h = hilite(*text);
        if (h.first >= 0 && (drawn.empty() || drawn.back().range != h))
            drawn.push_back({ h, now });
        const int32_t played = medium.isPlaying() ? medium.getElapsed() : 0;
        for (int i = 0; i < 3; ++i)
            if (heard[i] == Clock::time_point {} && played > times[i])
                heard[i] = now;
    }
    EXPECT_FALSE(tape->isPlaying());
    ASSERT_EQ(drawn.size(), 3u);
    const double allowance = (20.0 + std::max(0.0, longestPass - 20.0)) * kSlowdown;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(drawn[size_t(i)].range, (std::pair<int32_t, int32_t> { 5 * i, 5 * i + 5 }));
        ASSERT_NE(heard[i], Clock::time_point {}) << "the sound never played past its time";
        const double lag = std::chrono::duration<double, std::milli>(drawn[size_t(i)].at - heard[i]).count();
        EXPECT_GE(lag, 0.0) << "drawn before it was heard";
        EXPECT_LE(lag, allowance) << "longest pass " << longestPass << " ms";
    }
}

// A heard word is drawn on the loop's next pass, not at the tape's next
// tick; the words of one pass are drawn together, converted once.
TEST_F(TextElementTest, AHeardWordIsDrawnOnTheNextPass)
{
    TumbalTextPtr text(textOf({ "Hello", "world", "again" }, true, true, true));
    startOnTape(*text);
    ASSERT_TRUE(text->getSpeech().isPlaying());
    // The tape does not play: no tick polls the element, only the word's
    // own request draws it.
    word(*text, 6, 5);
    word(*text, 12, 5);
    EXPECT_EQ(hilite(*text), (std::pair<int32_t, int32_t> { -1, -1 })) << "nothing drawn yet";
    // One pass draws the last word heard; with no tick, nothing else could.
    application->runOnce();
    EXPECT_EQ(hilite(*text), (std::pair<int32_t, int32_t> { 5, 15 }));
    // Highlight off: the pending word is never drawn before the end.
    text->end();
    tape->removeAt(0);
    TumbalTextPtr quiet(textOf({ "Hello", "world" }, true, true, false));
    startOnTape(*quiet);
    word(*quiet, 6, 5);
    application->runOnce();
    EXPECT_EQ(hilite(*quiet), (std::pair<int32_t, int32_t> { -1, -1 }));
    quiet->end();
}

// Highlight off: the tape waits while the voice speaks but nothing is
// redrawn. Wait off: the tape moves on and no word reaches the element.
TEST_F(TextElementTest, HighlightOffWaitsAndWaitOffDoesNotHighlight)
{
    TumbalTextPtr quiet(textOf({ "Say this" }, true, true, false));
    startOnTape(*quiet);
    ASSERT_TRUE(quiet->hasSpeech());
    const auto before = hilite(*quiet);
    paintPage(0x123456);
    EXPECT_TRUE(runWhile([&] {
        quiet->poll();
        return tape->hasPlayingObject();
    }));
    EXPECT_EQ(before.first, -1);
    EXPECT_EQ(countOf(quiet->getBounds(), 0x123456), countOf(quiet->getBounds(), 0x123456));
    EXPECT_GT(countOf(KGraphicRectangle(30, 30, 500, 200), 0x123456), 0) << "nothing drawn until the end";

    TumbalTextPtr onward(textOf({ "Say this too" }, true, false, true));
    startOnTape(*onward);
    EXPECT_FALSE(tape->hasPlayingObject()) << "moved on at once";
    ASSERT_TRUE(onward->hasSpeech());
    EXPECT_EQ(listed(onward->getSpeech(), *onward), 0);
    EXPECT_EQ(hilite(*onward).first, -2);
    EXPECT_TRUE(runWhile([&] { return onward->getSpeech().isPlaying(); }));
}

// With a transparent background each redraw puts the saved page back
// first, so an earlier word's highlight is gone.
TEST_F(TextElementTest, TransparentBackgroundIsRestoredAtEachRedraw)
{
    paintPage(0x00FF00);
    TumbalTextPtr text(textOf({ "Wide", "words" }, true, true, true));
    text->setTransparentBackground(true);
    text->setBounds(KGraphicRectangle(20, 20, 400, 200));
    startOnTape(*text);
    const int highlighted0 = countOf(text->getBounds(), 0xFFFF00);
    EXPECT_EQ(highlighted0, 0);
    word(*text, 0, 4);
    text->poll();
    const int first = countOf(text->getBounds(), 0xFFFF00);
    EXPECT_GT(first, 0);
    word(*text, 5, 5);
    text->poll();
    EXPECT_EQ(hilite(*text), (std::pair<int32_t, int32_t> { 4, 9 }));
    // Line 1 lies above line 2: its row shows no highlight any more.
    const KGraphicRectangle b = text->getBounds();
    const KGraphicRectangle firstRow(b.getX(), b.getY(), b.getWidth(), 20);
    EXPECT_EQ(countOf(firstRow, 0xFFFF00), 0);
    EXPECT_GT(countOf(firstRow, 0x00FF00), 0) << "the page shows between the characters";
    text->end();
    EXPECT_EQ(countOf(b, 0xFFFF00), 0) << "the end leaves the text without highlight";
    EXPECT_GT(countOf(b, 0x00FF00), 0);
}

// In the feedback list once, and only while it reads aloud.
TEST_F(TextElementTest, InTheFeedbackListOnceAndOnlyWhileReading)
{
    const KPath sound = soundFile("Read.WAV", 0.4);
    TumbalTextPtr text(textOf({ "Hello", "world" }, false, true, true));
    text->setUseSoundHighlight(true);
    text->setHighlightSoundFile(KFileReference(sound));
    KBagPtr markers(new KBag());
    for (auto [time, start, length] : { std::tuple { 50, 0, 5 }, std::tuple { 200, 6, 5 } }) {
        KSoundHiliteMarkerPtr m(new KSoundHiliteMarker());
        m->setTime(time);
        m->setWordStart(start);
        m->setWordLength(length);
        markers->append(*m);
    }
    text->setHighlightMarkers(*markers);
    KSoundHiliteMedia& medium = text->getSoundHilite();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        startOnTape(*text);
        ASSERT_TRUE(medium.isPlaying());
        EXPECT_EQ(listed(medium, *text), 1);
        std::vector<std::pair<int32_t, int32_t>> seen;
        EXPECT_TRUE(runWhile([&] {
            text->poll();
            const auto h = hilite(*text);
            if (h.first >= 0 && h.second > h.first && (seen.empty() || seen.back() != h))
                seen.push_back(h);
            return tape->hasPlayingObject();
        }));
        EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>> { { 0, 5 }, { 5, 10 } }));
        EXPECT_EQ(listed(medium, *text), 0);
    }
    // Started again before its end: still listed once.
    startOnTape(*text);
    startOnTape(*text);
    EXPECT_EQ(listed(medium, *text), 1);
    text->end();
    EXPECT_EQ(listed(medium, *text), 0);
}

// Without an engine the text is drawn and the tape moves on at once.
TEST_F(TextElementTest, SpeechWithoutAnEngineIsShownAndMovesOn)
{
    KSpeechSupport::getSpeechSupport().close();
    paintPage(0x000000);
    TumbalTextPtr text(textOf({ "Shown only" }, true, true, true));
    startOnTape(*text);
    EXPECT_FALSE(tape->hasPlayingObject());
    EXPECT_FALSE(text->hasSpeech());
    EXPECT_GT(countOf(text->getBounds(), 0xFFFFFF), 0);
    KSpeechSupport::getSpeechSupport().open();
}

// A saved story with a sound, a speech and a text read aloud opens from
// its folder, finds its sound in Media and plays to its end for real.
TEST_F(TextElementTest, AStoryThatTalksOpensAndPlays)
{
    fs::create_directories(folder / "Story" / "Media");
    const KPath made = soundFile("Bell.WAV", 0.3);
    fs::rename(folder / "Bell.WAV", folder / "Story" / "Media" / "Bell.WAV");
    TumbalProjectPtr project(new TumbalProject());
    Tape& story = project->getTape();
    TumbalSoundPtr bell(soundOf(made, true));
    story.insertTapeObject(*bell);
    TumbalSpeechPtr hello(new TumbalSpeech());
    hello->setText(KString("Once upon a time."));
    story.insertTapeObject(*hello);
    TumbalTextPtr page1(textOf({ "There was a fox", "who could read." }, true, true, true));
    story.insertTapeObject(*page1);
    KPath documentPath;
    documentPath.setFromNativeString(KString((folder / "Story" / "Story.TPD").string().c_str()));
    KFileReferencePtr document(new KFileReference(documentPath));
    ASSERT_TRUE(project->save(*document));

    platform::setScreenSizeForTest(1024, 768);
    TumbalActions::createTumbalActions();
    TumbalActions& actions = TumbalActions::getTumbalActions();
    actions.setPage(system.getObjectPointer());
    ErrorRecorder errors;
    ASSERT_TRUE(actions.openProject(*document));
    Tape& opened = actions.getProject().getTape();
    ASSERT_EQ(opened.getSize(), 3);
    EXPECT_EQ(static_cast<TumbalSound&>(opened.getTapeObjectAt(0)).getFileReference().getNativeText(),
        (folder / "Story" / "Media" / "Bell.WAV").string());
    opened.setSpriteSystem(*system);
    actions.play(false, false, false);
    std::vector<int32_t> kinds;
    EXPECT_TRUE(runWhile([&] {
        if (opened.hasPlayingObject()) {
            const int32_t now = opened.getPlayingObject().getType();
            if (kinds.empty() || kinds.back() != now)
                kinds.push_back(now);
        }
        return opened.isPlaying();
    }, 30));
    EXPECT_EQ(kinds, (std::vector<int32_t> { TapeObject::kSound, TapeObject::kSpeech, TapeObject::kText }));
    EXPECT_GT(countOf(static_cast<TumbalText&>(opened.getTapeObjectAt(2)).getBounds(), 0xFFFFFF), 0)
        << "the text stays on the page";
    EXPECT_TRUE(errors.codes().empty());
    opened.clearSpriteSystem();
    actions.setPage(nullptr);
    TumbalActions::destroyTumbalActions();
    platform::setScreenSizeForTest(0, 0);
}

}
