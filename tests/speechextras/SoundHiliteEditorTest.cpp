// The sound highlight editor over the disk driver's input: its marker strip
// driven by the native mouse, its SHI files against bytes built from the
// layout, its recording and its refusals.
#include "HighlightBytes.h"
#include "multimedia/SoundDialogsFixture.h"

#include "core/KFile.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "kernel/KNativeOS.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "support/StoredBytes.h"
#include "widgets/KEditStringDialog.h"
#include "widgets/KPopUpListDialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace sounddialogs;
using namespace highlightbytes;
using namespace storedbytes;
using platform::MessageBoxButton;
using platform::synthetic::MouseAction;
using platform::synthetic::MouseButton;

namespace {

// The length comes from the string itself, so a zero byte within the text would not cut it short
// in a comparison.
std::string textOf(const KString& s) { return s.getText() ? std::string(s.getText(), size_t(s.getLength())) : ""; }

// One marker as a test writes it down: the time in milliseconds, the index of the word's first
// character in the whole text, and the word.
struct Mark {
    int32_t time;
    int32_t start;
    std::string text;
};

// Makes editors, fills them with markers, sends them mouse input and reads the results back in
// forms that compare in one step. Dialogs made here stay alive until the fixture is destroyed.
class SoundHiliteEditorTest : public SoundDialogsFixture, public ::testing::Test {
protected:
    SoundHiliteEditorTest()
    {
        // The editor is made through the registry, as a caller makes it.
        if (!KClass::isRegistered("KDialog"))
            KDialog::registerClass(
                "KDialog", KClass::isRegistered("KWindow") ? KClass::findClass("KWindow") : nullptr, 1);
        // Comes after KDialog because the library's editor is itself a dialog.
        KSpeechExtrasLibrary::registerClasses();
    }
    ~SoundHiliteEditorTest() override
    {
        // A test that stops at a failed assertion can leave its editor open. Closing it and
        // pumping once more happens while held still keeps the dialogs alive, as members are
        // destroyed after this body.
        for (KDialogPtr& d : held)
            if (d->isOpen())
                d->close();
        pump();
    }

    KSoundHiliteEditorDialog& makeEditor()
    {
        auto* made = dynamic_cast<KSoundHiliteEditorDialog*>(
            KClass::findClass("KSoundHiliteEditorDialog")->createObject());
        // The reference returned is good for the rest of the test because held keeps the dialog.
        held.emplace_back(*made);
        return *made;
    }
    // A fresh medium in the variable the editor takes its medium from.
    static KSoundHiliteMedia& giveMedium(KSoundHiliteEditorDialog& D)
    {
        // The local pointer ends with this function; afterwards the medium lives through the
        // editor's variable, and so does the reference handed back.
        KSoundHiliteMediaPtr given(new KSoundHiliteMedia());
        KVariablePtr v(new KVariable());
        v->setObject(*given);
        D.setVariable(KString("SoundHighlite"), *v);
        return *given;
    }
    // An editor of an empty medium in embedded mode, open and shown.
    KSoundHiliteEditorDialog& openEmbedded()
    {
        KSoundHiliteEditorDialog& D = makeEditor();
        // Mode and medium are set before opening, since opening is when the editor takes over the
        // medium's content.
        D.setMode(KSoundHiliteEditorDialog::EmbeddedMode);
        giveMedium(D);
        D.open(OpenAndShow);
        pump();
        return D;
    }
    // Every third row of the strip image, as the screen would show it.
    static std::vector<uint32_t> stripPixels(KSoundHiliteEditorDialog& D)
    {
        // Rows 0, 3 and so on up to 99 are read at full width, 34 rows in all. Markers and grid
        // are vertical lines, so skipping rows loses little and keeps the many comparisons quick.
        std::vector<uint32_t> all;
        KImage& image = D.getStripImage();
        for (int16_t y = 0; y < 100; y += 3)
            for (int16_t x = 0; x < image.getSize().getWidth(); ++x)
                all.push_back(image.getGraphicDevice().getPixel(x, y).getNativeColor());
        return all;
    }
    // A press of Button as the dialog's control action takes it.
    static void controlAction(KSoundHiliteEditorDialog& D, KControl& Button)
    {
        KControlActionEvent E;
        E.setType(KInteractiveElement::PressEnded);
        E.setControl(Button);
        D.doControlAction(E);
    }
    // Replaces the editor's markers and duration directly, without going through a text or a file.
    // Word lengths are not set here.
    static void give(KSoundHiliteEditorDialog& D, int32_t duration, const std::vector<Mark>& marks)
    {
        D.setDuration(duration);
        D.getMarkers().removeAll();
        for (const Mark& m : marks) {
            auto* k = new KSoundHiliteMarker();
            k->setText(KString(m.text.c_str()));
            k->setWordStart(m.start);
            k->setTime(m.time);
            D.getMarkers().append(*k);
        }
        // Comes last because the strip's width depends on the number of markers and its drawing on
        // the duration.
        D.resizeStrip();
    }
    static std::vector<int32_t> times(KSoundHiliteEditorDialog& D)
    {
        std::vector<int32_t> t;
        for (int32_t i = 0; i < D.getMarkers().getSize(); ++i)
            t.push_back(D.getMarker(i).getTime());
        return t;
    }
    // One digit per marker in order, so "101" means that the first and third are selected.
    static std::string selection(KSoundHiliteEditorDialog& D)
    {
        std::string s;
        for (int32_t i = 0; i < D.getMarkers().getSize(); ++i)
            s += D.getMarker(i).isSelected() ? '1' : '0';
        return s;
    }
    // A press, moves and a release on the strip at image points, through
    // the native input as the user's mouse gives them.
    static void mouse(KSoundHiliteEditorDialog& D, MouseAction A, int32_t stripX, uint32_t held, uint32_t mods = 0)
    {
        // Strip points are turned into window points, as native input expects; 50 is half the
        // strip's height of 100. The held argument gives the buttons down with the event:
        // MK_LBUTTON for a press or a drag, 0 for a release.
        const KGraphicPoint p = D.toWindow(KGraphicPoint(static_cast<int16_t>(stripX), 50));
        platform::synthetic::sendMouse(
            D.getNativeWindow(), A, A == MouseAction::Move ? MouseButton::None : MouseButton::Left, p.getX(), p.getY(),
            held, mods);
        // Lets the dialog handle the input before the caller looks at the result.
        pump();
    }
    KPath pathOf(const std::string& name) const
    {
        KPath p;
        p.setFromNativeString(KString((media() / name).string().c_str()));
        return p;
    }
    Bytes bytesOf(const std::string& name) const
    {
        // A file that does not exist reads as no bytes, so a comparison with expected bytes fails
        // instead of stopping the test.
        std::ifstream in(media() / name, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    void writeBytes(const std::string& name, const Bytes& b) const
    {
        std::ofstream out(media() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    // A stereo 16-bit WAV at 44100 Hz of the given length.
    void wave(const std::string& name, double seconds) const
    {
        // A frame is one sample for each of the two channels, 4 bytes. Half a second gives 22050
        // frames and 88200 bytes of sound.
        const auto frames = static_cast<uint32_t>(seconds * 44100);
        Bytes b;
        auto le32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
        auto le16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
        b.insert(b.end(), { 'R', 'I', 'F', 'F' });
        // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so 36 of
        // them count, plus the sound.
        le32(36 + frames * 4);
        b.insert(b.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
        // In order: the format chunk's size, PCM, two channels, the rate, bytes per second, bytes
        // per frame and bits per sample.
        le32(16); le16(1); le16(2); le32(44100); le32(44100 * 4); le16(4); le16(16);
        b.insert(b.end(), { 'd', 'a', 't', 'a' });
        le32(frames * 4);
        // The samples climb from 0 towards 1999 and start over, so the sound is not silence.
        for (uint32_t i = 0; i < frames * 2; ++i)
            le16(static_cast<uint16_t>((i * 37) % 2000));
        writeBytes(name, b);
    }

    std::vector<KDialogPtr> held;
};

}

TEST_F(SoundHiliteEditorTest, MarkersFromTextSpreadWordsByTheirPlace)
{
    // A word's time is its start times the duration divided by the text's length. "the quick
    // brown fox" has 20 characters over 2000 ms, 100 ms each, so brown at 11 gets 1100. For "a b"
    // 2 times 1000 / 3 is 666.7, cut to 666. Words are split at spaces alone, hence the tab inside
    // the last one.
    struct Case {
        const char* name;
        const char* text;
        int32_t duration;
        std::vector<Mark> expected;
    } cases[] = {
        { "two spaces before a word", "the quick  brown fox", 2000,
            { { 0, 0, "the" }, { 400, 4, "quick" }, { 1100, 11, "brown" }, { 1700, 17, "fox" } } },
        { "a letter, a space, a letter", "a b", 1000, { { 0, 0, "a" }, { 666, 2, "b" } } },
        { "runs of spaces at both ends", "  hi   there  ", 1400, { { 200, 2, "hi" }, { 700, 7, "there" } } },
        { "punctuation and tabs belong to words", "Hello, world!\tok", 1600,
            { { 0, 0, "Hello," }, { 700, 7, "world!\tok" } } },
        { "spaces only: the markers stay", "   ", 1000, { { 5, 1, "kept" } } },
        { "no text: the markers stay", "", 1000, { { 5, 1, "kept" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSoundHiliteEditorDialog& D = makeEditor();
        // The marker put in first shows both outcomes: a text with words replaces it, a text
        // without any leaves it as it is.
        give(D, c.duration, { { 5, 1, "kept" } });
        D.getTextField().setText(KString(c.text));
        D.buildMarkersFromText();
        // An assertion rather than an expectation, because the loop below would otherwise ask for
        // markers that are not there.
        ASSERT_EQ(D.getMarkers().getSize(), int32_t(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const KSoundHiliteMarker& m = D.getMarker(int32_t(i));
            EXPECT_EQ(m.getTime(), c.expected[i].time) << i;
            EXPECT_EQ(m.getWordStart(), c.expected[i].start) << i;
            EXPECT_EQ(textOf(m.getText()), c.expected[i].text) << i;
            EXPECT_EQ(m.getWordLength(), int32_t(c.expected[i].text.size())) << i;
        }
    }
}

TEST_F(SoundHiliteEditorTest, StripWidthAndScrollRangeFollowTheMarkers)
{
    // Each marker gets 80 pixels, but the strip is at least 590 wide, and the scroll range is the
    // width beyond those 590. Ten markers make 800 and a range of 210; seven would make 560 and
    // stay at 590. A thousand would make 80000 and are held at 32000.
    struct Case {
        int32_t markers, width, maximum;
    } cases[] = { { 0, 590, 0 }, { 7, 590, 0 }, { 8, 640, 50 }, { 10, 800, 210 }, { 300, 24000, 23410 },
        // The drawing coordinates end at 32767: more markers share the strip.
        { 1000, 32000, 31410 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markers);
        KSoundHiliteEditorDialog& D = makeEditor();
        std::vector<Mark> marks;
        for (int32_t i = 0; i < c.markers; ++i)
            marks.push_back({ i * 10, i, "w" });
        D.getScrollBar().setValue(0);
        // The duration is longer than the last marker's time, 9990 ms at the most, so the markers
        // lie within the sound.
        give(D, 100000, marks);
        EXPECT_EQ(D.getStripImage().getSize().getWidth(), c.width);
        EXPECT_EQ(D.getStripImage().getSize().getHeight(), 100);
        EXPECT_EQ(D.getScrollBar().getMinimum(), 0);
        EXPECT_EQ(D.getScrollBar().getMaximum(), c.maximum);
        EXPECT_EQ(D.getScrollBar().getValue(), 0);
    }
}

// 590 pixels for 5900 ms: ten milliseconds a pixel.
TEST_F(SoundHiliteEditorTest, ADragMovesOnlyBetweenTheNeighboursAndEndsAtAReleaseAnywhere)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    // A strip of three markers is 590 pixels wide, so with the duration of 5900 below a pixel
    // stands for 10 ms.
    KSoundHiliteEditorDialog& D = openEmbedded();
    ASSERT_TRUE(D.isOpen());
    // A new time must lie strictly between the neighbours' times, or between 0 and the duration at
    // the ends. For marker 1, x 101 gives 1010 and is taken, while x 100 gives 1000, equals its
    // neighbour and leaves the marker at 2000.
    struct Case {
        int32_t marker; // dragged from its own line
        int32_t toX;
        std::vector<int32_t> after;
    } cases[] = {
        { 1, 150, { 1000, 1500, 3000 } },
        { 1, 100, { 1000, 2000, 3000 } }, // onto the neighbour: refused, not clamped
        { 1, 101, { 1000, 1010, 3000 } },
        { 1, 299, { 1000, 2990, 3000 } },
        { 1, 300, { 1000, 2000, 3000 } },
        { 0, 1, { 10, 2000, 3000 } },
        { 0, 0, { 1000, 2000, 3000 } }, // time 0 is not above the lower bound 0
        { 2, 589, { 1000, 2000, 5890 } },
        { 2, 590, { 1000, 2000, 3000 } }, // the duration itself is the bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.marker) + " to " + std::to_string(c.toX));
        // The markers are set afresh for each case, as the drag before has moved one of them.
        give(D, 5900, { { 1000, 0, "a" }, { 2000, 2, "b" }, { 3000, 4, "c" } });
        // The pixel of the marker's own line: 2000 ms lies at x 200.
        const int32_t from = D.getMarker(c.marker).getTime() / 10;
        mouse(D, MouseAction::Press, from, platform::MK_LBUTTON);
        EXPECT_EQ(D.getDragIndex(), c.marker);
        mouse(D, MouseAction::Move, c.toX, platform::MK_LBUTTON);
        // A move draws only the columns that change: the image is what a
        // whole redraw makes of the markers.
        const std::vector<uint32_t> moved = stripPixels(D);
        // The image after the partial drawing was saved above; a full redraw must give the same
        // pixels, or the move left traces of the old line.
        D.redrawStrip();
        EXPECT_TRUE(moved == stripPixels(D));
        mouse(D, MouseAction::Release, c.toX, 0);
        // -1 stands for no drag in progress.
        EXPECT_EQ(D.getDragIndex(), -1);
        EXPECT_EQ(times(D), c.after);
    }

    // Released over another window, where the release may never reach the
    // dialog: the drag ends there, and the pointer coming back without a
    // button moves nothing.
    KWindowPtr other(new KWindow());
    // Covers 900 to 1100 across and 600 to 700 down, so the release sent to screen point 950, 650
    // falls inside this window.
    other->setFrame(KGraphicRectangle(900, 600, 200, 100));
    other->open(OpenAndShow);
    pump();
    give(D, 5900, { { 1000, 0, "a" }, { 2000, 2, "b" }, { 3000, 4, "c" } });
    mouse(D, MouseAction::Press, 200, platform::MK_LBUTTON);
    // The capture is what lets the dialog follow the mouse outside its own window during a drag.
    EXPECT_EQ(platform::getCapture(), D.getNativeWindow());
    mouse(D, MouseAction::Move, 250, platform::MK_LBUTTON);
    platform::synthetic::sendMouseAtScreen(MouseAction::Release, MouseButton::Left, 950, 650, 0);
    pump();
    // If the drag were still alive, this move would set the marker to 2200; it has to stay at the
    // 2500 reached before the release.
    mouse(D, MouseAction::Move, 220, 0);
    EXPECT_EQ(D.getDragIndex(), -1);
    EXPECT_EQ(times(D), (std::vector<int32_t> { 1000, 2500, 3000 }));
    // A capture kept after the drag would go on taking mouse input meant for other windows.
    EXPECT_EQ(platform::getCapture(), nullptr);
    other->close();
}

TEST_F(SoundHiliteEditorTest, ShiftAddsToTheSelectionAndOnlyASingleSelectionDrags)
{
    Watchdog watchdog(20000);
    KSoundHiliteEditorDialog& D = openEmbedded();
    give(D, 5900, { { 1000, 0, "a" }, { 2000, 2, "b" }, { 3000, 4, "c" } });
    // The steps build on each other: each starts from the selection the one before left behind, so
    // their order cannot be changed. The drag field is the index of the marker being dragged, or
    // -1. Shift at 299 adds the third marker, whose line is at 300, and with two selected no drag
    // begins.
    struct Step {
        int32_t x;
        uint32_t mods;
        const char* selected;
        int32_t drag;
    } steps[] = {
        { 100, 0, "100", 0 },
        { 299, platform::synthetic::ModShift, "101", -1 }, // the line is three pixels wide
        { 150, platform::synthetic::ModShift, "101", -1 }, // nothing hit: Shift keeps the selection
        { 201, 0, "010", 1 },
        { 150, 0, "000", -1 }, // between markers
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        mouse(D, MouseAction::Press, s.x, platform::MK_LBUTTON, s.mods);
        EXPECT_EQ(selection(D), s.selected);
        // Only the markers whose selection changed were drawn again.
        const std::vector<uint32_t> pressed = stripPixels(D);
        // The pixels after the partial drawing are already saved; redrawing the whole strip must
        // not change them.
        D.redrawStrip();
        EXPECT_TRUE(pressed == stripPixels(D));
        EXPECT_EQ(D.getDragIndex(), s.drag);
        mouse(D, MouseAction::Release, s.x, 0, s.mods);
    }
    EXPECT_EQ(D.countSelectedMarkers(), 0);
}

TEST_F(SoundHiliteEditorTest, MergeJoinsOnlyContiguousMarkersTheUserConfirms)
{
    // The selected field has a digit for each of the five markers, and boxes lists the captions
    // expected. With a gap the user is told that it cannot be done and is not asked to confirm;
    // with fewer than two markers selected no box appears.
    struct Case {
        const char* name;
        const char* selected;
        MessageBoxButton answer;
        std::vector<std::string> texts;
        std::vector<std::string> boxes;
    } cases[] = {
        { "three in a row", "01110", MessageBoxButton::Yes, { "a", "b c d ", "e" }, { "Merging..." } },
        { "a gap", "10100", MessageBoxButton::Yes, { "a", "b", "c", "d", "e" }, { "Merge not possible!" } },
        { "answered No", "00011", MessageBoxButton::No, { "a", "b", "c", "d", "e" }, { "Merging..." } },
        { "one only", "00100", MessageBoxButton::Yes, { "a", "b", "c", "d", "e" }, {} },
        { "none", "00000", MessageBoxButton::Yes, { "a", "b", "c", "d", "e" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each case, so the boxes recorded belong to this case alone.
        MessageBoxAnswerer boxes(c.answer);
        KSoundHiliteEditorDialog& D = makeEditor();
        give(D, 5000, { { 0, 0, "a" }, { 1000, 2, "b" }, { 2000, 4, "c" }, { 3000, 6, "d" }, { 4000, 8, "e" } });
        for (int32_t i = 0; i < 5; ++i)
            D.getMarker(i).setSelected(c.selected[i] == '1');
        D.mergeSelectedMarkers();
        std::vector<std::string> texts, captions;
        for (int32_t i = 0; i < D.getMarkers().getSize(); ++i)
            texts.push_back(textOf(D.getMarker(i).getText()));
        for (const auto& b : boxes.boxes())
            captions.push_back(b.caption);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ(captions, c.boxes);
        // Five markers become three in the confirmed case alone. The joined marker keeps the time
        // and start of its first word, b, and its length 6 is that of "b c d ", the space after
        // the last word included.
        if (texts.size() == 3) {
            EXPECT_EQ(D.getMarker(1).getTime(), 1000);
            EXPECT_EQ(D.getMarker(1).getWordStart(), 2);
            EXPECT_EQ(D.getMarker(1).getWordLength(), 6);
        }
    }
}

TEST_F(SoundHiliteEditorTest, OKWritesTheLayoutsBytesWhichLoadReadsBack)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    // Half a second is 500 ms. The text "ab cd" has 5 characters, 100 ms each, which puts cd,
    // starting at 3, at 300.
    wave("word.wav", 0.5);
    KSoundHiliteEditorDialog& D = makeEditor();
    D.setMode(KSoundHiliteEditorDialog::FolderMode);
    // Folder and name together decide where OK writes: Story.SHI in the media folder.
    D.setDirectory(directory(media()));
    D.setRecordedSoundName(KString("Story"));
    KSoundHiliteMedia& given = giveMedium(D);
    given.setText(KString("ab cd"));
    given.setSoundFile(KFileReference(pathOf("word.wav")));
    // The step is queued before runModal because that call does not return until the dialog has
    // closed; the step then runs from inside it.
    script({ { [&] { return D.isOpen(); },
        [&] {
            // Opening built the markers from the text over the sound's 500 ms.
            EXPECT_EQ(times(D), (std::vector<int32_t> { 0, 300 }));
            // Both values differ from what the text alone would give, so the file shows that OK
            // saved the edited markers instead of building them again.
            D.getMarker(1).setTime(250);
            D.getMarker(1).setSelected(true);
            press(D.getOKButton());
        } } });
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::OKResult);
    EXPECT_EQ(textOf(dynamic_cast<KPushButtonControl&>(D.getCancelButton()).getTitle()), "Quit");

    const Bytes reference = referenceBytes(KFileReference(pathOf("word.wav")), media() / "ref.bin");
    // The duration as a long, then the medium's block with the marker bag, the sound's reference
    // and the text, in that order.
    const Bytes expected = cat({ longBE(500),
        block("KSoundHiliteMedia",
            { section(1,
                cat({ markerBag({ markerBlock(0, 0, 2, "ab", false), markerBlock(250, 3, 2, "cd", true) }), reference,
                    stringBlock("ab cd") })) }) });
    // Compared as hex so that a failure prints readable bytes.
    EXPECT_EQ(hex(bytesOf("Story.SHI")), hex(expected));
    EXPECT_TRUE(boxes.boxes().empty());

    // Built from the layout, another file loads into a new editor.
    const Bytes other = cat({ longBE(800),
        block("KSoundHiliteMedia",
            { section(1, cat({ markerBag({ markerBlock(40, 0, 1, "x", false) }), reference, stringBlock("x y") })) }) });
    writeBytes("Other.SHI", other);
    int32_t duration = 0;
    KSoundHiliteMediaPtr read(new KSoundHiliteMedia());
    ASSERT_TRUE(KSoundHiliteEditorDialog::readHighlightFile(KFileReference(pathOf("Other.SHI")), duration, *read));
    EXPECT_EQ(duration, 800);
    EXPECT_EQ(textOf(read->getText()), "x y");
    ASSERT_EQ(read->getMarkers().getSize(), 1);
    EXPECT_EQ(static_cast<KSoundHiliteMarker&>(read->getMarkers()[0]).getTime(), 40);
    EXPECT_TRUE(read->getSoundFile().getPath() == pathOf("word.wav"));
}

TEST_F(SoundHiliteEditorTest, FilesWithoutAMediumBlockOrADurationOfThisWorldAreRefused)
{
    // Builds a medium without markers or text around the given sound reference, so a case can vary
    // that part alone.
    const auto mediumOf = [](const Bytes& sound) {
        return block("KSoundHiliteMedia", { section(1, cat({ markerBag({}), sound, stringBlock("") })) });
    };
    const Bytes medium = mediumOf(fileReferenceBlock("", { "media" }, "word", "wav"));
    struct Case {
        const char* name;
        Bytes bytes;
        bool accepted;
    } cases[] = {
        { "empty", {}, false },
        { "three bytes", { 0, 0, 1 }, false },
        { "a duration alone", longBE(1000), false },
        { "duration 0", cat({ longBE(0), medium }), false },
        { "negative duration", cat({ longBE(-5), medium }), false },
        { "more than a day", cat({ longBE(24 * 3600 * 1000 + 1), medium }), false },
        { "another class's block", cat({ longBE(1000), stringBlock("text") }), false },
        { "one day exactly", cat({ longBE(24 * 3600 * 1000), medium }), true },
        { "one millisecond", cat({ longBE(1), medium }), true },
        // Regression: a cut medium opened as an empty one.
        { "a cut block", cat({ longBE(1000), Bytes(medium.begin(), medium.begin() + 20) }), false },
        { "a block cut in its sound", cat({ longBE(1000), Bytes(medium.begin(), medium.end() - 30) }), false },
        // Regression: the folder look-ups met a direct array, a fatal stop.
        { "a sound whose folders are values",
            cat({ longBE(1000), mediumOf(fileReferenceBlock("", { "media" }, "word", "wav", true)) }), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes("c.SHI", c.bytes);
        // Text and duration start with values that the files do not hold, so a refused file that
        // changed either of them before failing would be noticed.
        KSoundHiliteMediaPtr into(new KSoundHiliteMedia());
        into->setText(KString("kept"));
        int32_t duration = -7;
        EXPECT_EQ(KSoundHiliteEditorDialog::readHighlightFile(KFileReference(pathOf("c.SHI")), duration, *into),
            c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(duration, -7);
            EXPECT_EQ(textOf(into->getText()), "kept");
        }
    }

    // Load tells the user and leaves the editor as it was.
    MessageBoxAnswerer boxes;
    writeBytes("bad.SHI", cat({ longBE(0), medium }));
    // Stands in for the user in the file dialog that Load opens, choosing the bad file.
    DialogAnswerer files({ true, (media() / "bad.SHI").string() });
    KSoundHiliteEditorDialog& D = makeEditor();
    give(D, 3000, { { 10, 0, "kept" } });
    D.getTextField().setText(KString("kept"));
    controlAction(D, D.getLoadButton());
    // Has to hold before the box is looked at by its index.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Load SHI File");
    EXPECT_EQ(boxes.boxes()[0].text, "This is not a valid Sound Highlight Information File.");
    EXPECT_EQ(D.getDuration(), 3000);
    EXPECT_EQ(times(D), (std::vector<int32_t> { 10 }));
}

TEST_F(SoundHiliteEditorTest, SaveProposesTheFirstFreeNumberAndRefusesUnsafeOrTakenNames)
{
    Watchdog watchdog(20000);
    // The default name is translated, so it is asked for here rather than written out, and the
    // test holds in any language.
    const std::string base = textOf(KSoundHiliteEditorDialog::tr("Recorded Sound"));
    // The name search looks at whether a file exists, not at its content, so four bytes are
    // enough. With the plain name and -2 taken, -3 is the first free one.
    writeBytes(base + ".SHI", longBE(1));
    writeBytes(base + "-2.SHI", longBE(1));
    EXPECT_EQ(textOf(KSoundHiliteEditorDialog::freeHighlightName(directory(media()), KString(base.c_str()))),
        base + "-3");

    MessageBoxAnswerer boxes;
    KSoundHiliteEditorDialog& D = makeEditor();
    D.setMode(KSoundHiliteEditorDialog::FolderMode);
    D.setDirectory(directory(media()));
    // A name that leads out of the folder is not taken over; the default stays.
    D.setRecordedSoundName(KString("../elsewhere"));
    EXPECT_EQ(textOf(D.getRecordedSoundName()), base);
    give(D, 3000, { { 10, 0, "w" } });
    std::vector<std::string> proposed;
    // Makes a step that waits for the name dialog, notes the name it offers, types another and
    // presses OK. The typed name is captured by value because the step runs after this lambda has
    // returned.
    auto answer = [&](std::string typed) {
        return Steps::Step { [&] { return openDialog<KEditStringDialog>() != nullptr; },
            [&, typed] {
                KEditStringDialog* d = openDialog<KEditStringDialog>();
                proposed.push_back(textOf(d->getEditControl().getText()));
                d->getEditControl().getEditControl().setText(KString(typed.c_str()));
                press(d->getOKButton());
            } };
    };
    // The first name holds a path separator, the second belongs to an existing file, and the third
    // is free. After a refusal the dialog comes back with the refused name, which is why the names
    // offered are -3, "a/b" and -2.
    Steps& steps = script({ answer("a/b"), answer(base + "-2"), answer("Kept") });
    controlAction(D, D.getSaveButton());
    // Shows that all three answers were used, so the dialog was asked for again after both
    // refusals.
    EXPECT_TRUE(steps.done());
    EXPECT_EQ(proposed, (std::vector<std::string> { base + "-3", "a/b", base + "-2" }));
    std::vector<std::string> texts;
    for (const auto& b : boxes.boxes())
        texts.push_back(b.text);
    EXPECT_EQ(texts, (std::vector<std::string> { "This File Name Cannot Be Used.", "This File Already Exists" }));
    int32_t duration = 0;
    KSoundHiliteMediaPtr read(new KSoundHiliteMedia());
    EXPECT_TRUE(KSoundHiliteEditorDialog::readHighlightFile(KFileReference(pathOf("Kept.SHI")), duration, *read));
    EXPECT_EQ(duration, 3000);
    // The name "a/b" must not have made a folder on its way to being refused.
    EXPECT_FALSE(std::filesystem::exists(media() / "a"));
}

TEST_F(SoundHiliteEditorTest, RecordTakesTheRecordingsExactLengthAsSelectDoes)
{
    Watchdog watchdog(30000);
    MessageBoxAnswerer boxes(MessageBoxButton::Yes);
    KSoundHiliteEditorDialog& D = makeEditor();
    D.setMode(KSoundHiliteEditorDialog::FolderMode);
    D.setDirectory(directory(media()));
    D.setRecordedSoundName(KString("Take"));
    // The text has 13 characters and its last word starts at 8.
    giveMedium(D).setText(KString("one two three"));
    auto recordDialog = [] { return openDialog<KSoundRecordDialog>(); };
    // Counted only while the recorder runs, as the condition stops at its first false part. The
    // stop comes once the count has passed 60, so there is some sound to measure.
    int passes = 0;
    // Each step waits until the dialog or state it needs is there: the record dialog opens,
    // records, stops and closes, the proposed name is accepted, and the editor's OK is pressed
    // after the sound file exists.
    script({ { [&] { return D.isOpen(); }, [&] { press(D.getRecordButton()); } },
        { [&] { return recordDialog() != nullptr; }, [&] { press(recordDialog()->getRecordButton()); } },
        { [&] { return KSoundRecorder::getSoundRecorder().isRecording() && ++passes > 60; }, [&] { press(recordDialog()->getStopButton()); } },
        { [&] { return recordDialog()->hasRecording(); }, [&] { press(recordDialog()->getOKButton()); } },
        { [&] { return nameDialog() != nullptr; }, [&] { press(nameDialog()->getOKButton()); } },
        { [&] { return recordDialog() == nullptr && D.getSoundFile().doesExist(); }, [&] { press(D.getOKButton()); } } });
    D.runModal(OpenAndShow);
    ASSERT_TRUE(D.getSoundFile().doesExist());
    EXPECT_EQ(textOf(D.getSoundFile().getPath().getFileName()), "Take");
    // Measured from the file itself and compared with the duration the editor took from the
    // recording.
    const int32_t exact = KSoundHiliteEditorDialog::soundLength(D.getSoundFile());
    EXPECT_GT(exact, 0);
    EXPECT_EQ(D.getDuration(), exact);
    // With an exact number of seconds, a duration rounded to whole seconds would pass as well.
    EXPECT_NE(exact % 1000, 0) << "a length of whole seconds proves nothing here";
    // The markers spread over the whole recording, the last word at 8/13.
    EXPECT_EQ(times(D).back(), static_cast<int32_t>(8.0f * (static_cast<float>(exact) / 13.0f)));
}

TEST_F(SoundHiliteEditorTest, NothingDrawsWithoutADurationAndTheGridNeverCrowds)
{
    KSoundHiliteEditorDialog& D = makeEditor();
    // White is the strip's empty ground; a column of either grey counts as a grid line.
    const uint32_t white = KColor(kColorWhite).getNativeColor();
    const uint32_t dark = KColor(kColorDarkGrey).getNativeColor();
    const uint32_t tenth = KColor(60000, 60000, 60000).getNativeColor();
    // The strip is 590 pixels wide here. At 8000 ms, 100 ms take 7.4 pixels, which gives 80 lines.
    // Over an hour, 100 s take 16.4 pixels, and over a day 1000 s take 6.8, so the spacing grows
    // as the sound gets longer.
    struct Case {
        const char* name;
        int32_t duration;
        int32_t markers;
        int32_t fewestLines, mostLines; // grid columns of row 90
        int32_t closest; // fewest pixels between two lines
    } cases[] = {
        { "no duration", 0, 3, 0, 0, 0 },
        { "a negative one", -40, 3, 0, 0, 0 },
        { "eight seconds, 100 ms lines", 8000, 0, 80, 80, 7 },
        // 100 ms would be 0.016 pixels: a line every 100 s.
        { "one hour", 3600 * 1000, 0, 36, 37, 16 },
        { "one day: a line every 1000 s", 24 * 3600 * 1000, 0, 86, 88, 6 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Mark> marks;
        for (int32_t i = 0; i < c.markers; ++i)
            marks.push_back({ i * 100, i, "w" });
        give(D, c.duration, marks);
        std::vector<int32_t> lines;
        // Pixels of a colour other than the three fail at once. In the first two cases no line may
        // be found, so the row has to be white throughout even though there are three markers.
        for (int16_t x = 0; x < 590; ++x) {
            const uint32_t p = D.getStripImage().getGraphicDevice().getPixel(x, 90).getNativeColor();
            if (p == dark || p == tenth)
                lines.push_back(x);
            else
                EXPECT_EQ(p, white) << x;
        }
        EXPECT_GE(int32_t(lines.size()), c.fewestLines);
        EXPECT_LE(int32_t(lines.size()), c.mostLines);
        // The count alone would not show two lines drawn side by side, so the gaps are checked
        // too.
        for (size_t i = 1; i < lines.size(); ++i)
            EXPECT_GE(lines[i] - lines[i - 1], c.closest) << lines[i];
    }
}

// While the sound plays the time display runs with it, between the words
// as well; Quit then leaves without a SHI file.
TEST_F(SoundHiliteEditorTest, TheTimeRunsWhilePlayingAndQuitWritesNoFile)
{
    Watchdog watchdog(20000);
    MessageBoxAnswerer boxes;
    wave("word.wav", 1.0);
    KSoundHiliteEditorDialog& D = makeEditor();
    D.setMode(KSoundHiliteEditorDialog::FolderMode);
    D.setDirectory(directory(media()));
    D.setRecordedSoundName(KString("Story"));
    KSoundHiliteMedia& given = giveMedium(D);
    given.setText(KString("ab"));
    given.setSoundFile(KFileReference(pathOf("word.wav")));
    // Collects the displays as they change: an empty one or a repeat of the last is left out.
    std::vector<std::string> shown;
    auto seen = [&] {
        const std::string t = textOf(D.getTimeDisplay().getText());
        if (!t.empty() && (shown.empty() || shown.back() != t))
            shown.push_back(t);
    };
    // The sound is also not playing before it begins, so the end is recognised only after it has
    // been seen playing.
    bool started = false;
    script({ { [&] { return D.isOpen(); }, [&] { press(D.getPlayButton()); } },
        // Watched on every pass until the sound has played out.
        { [&] {
             if (!D.isPlaying())
                 return started;
             started = true;
             seen();
             // Answering false keeps the step waiting, so the display is read again on the next
             // pass.
             return false;
         },
            [&] { press(D.hasCancelButton() ? D.getCancelButton() : D.getOKButton()); } } });
    // Leaving by Quit gives the cancel result, which goes with no SHI file being written.
    EXPECT_EQ(D.runModal(OpenAndShow), KDialog::CancelResult);
    // Three different displays need at least one between the first and the last.
    ASSERT_GE(shown.size(), 3u);
    for (const std::string& t : shown) {
        SCOPED_TRACE(t);
        // Checked first because the lines below index into the text.
        ASSERT_EQ(t.size(), 8u);
        EXPECT_EQ(t.substr(0, 4), "00:0") << "minutes, then seconds under a second's sound";
        EXPECT_EQ(t[5], ':');
    }
    // The texts have equal length and leading zeros, so comparing them as strings orders them by
    // time.
    EXPECT_LT(shown.front(), shown.back()) << "the time advances";
    EXPECT_FALSE(std::filesystem::exists(media() / "Story.SHI"));
}
