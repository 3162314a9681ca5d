// The old tape and its elements: their records, version by version, and
// what each converts into, media copied through the publisher.
#include "ConversionFixture.h"

#include "app/tape/Stroke.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "app/tape/WipeOut.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "kernel/KNativeOS.h"

using namespace legacytest;

namespace {

std::string textOf(const KString& S) { return S.getBytes(); }

// Adds a publisher that copies from Old/Media to New/Media, and two helpers: readOne() fills an
// old element from bytes and convert() turns it into its new class. The old element must be read
// before it is converted.
class LegacyTapeTest : public ConversionFixture {
protected:
    void SetUp() override
    {
        // The base goes first, since the folder used below comes from it.
        ConversionFixture::SetUp();
        std::filesystem::create_directories(folder / "New" / "Media");
        destination = new KDirectory(folderPathOf(folder / "New" / "Media"));
        data = new KDirectory(folderPathOf(folder / "Old" / "Media"));
        publisher = new KMediaPublisher();
        // Both directories are set before any test converts, because conversion publishes media
        // through this object.
        publisher->setDestinationDirectory(*destination);
        publisher->setSourceDirectory(*data);
    }

    // Reads one old element of the given class from its bytes, whole.
    template <class Old> void readOne(Old& Element, const Bytes& Bytes)
    {
        ZFile f;
        f.setPathName(ZString((folder / "element.bin").string().c_str()));
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before f opens the same file. Truncating lets one test call this repeatedly without
        // leftovers from a longer element.
        std::ofstream((folder / "element.bin"), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
        f.open();
        Element.read(f);
        EXPECT_TRUE(f.isGood());
        // Nothing may remain: a reader that skips a field of its version would otherwise pass
        // unnoticed.
        EXPECT_EQ(f.getRemaining(), 0);
    }
    template <class New, class Old> KThingPtr convert(Old& Element)
    {
        // The pointer takes the new element at once and keeps it alive for the caller. The class
        // check is an EXPECT because GoogleTest's fatal assertions can't be used in a function
        // that returns a value; callers then use static_cast.
        KThingPtr made(Element.convertToKTapeObject(*publisher, *data));
        EXPECT_NE(dynamic_cast<New*>(made.getObjectPointer()), nullptr);
        return made;
    }
    std::string copied(const KFileReference& R) const
    {
        // A file that doesn't exist gives an empty string, which the media cases use to recognise
        // a dangling name.
        std::ifstream in(R.getNativeText(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    KDirectoryPtr destination, data;
    KMediaPublisherPtr publisher;
};

TEST_F(LegacyTapeTest, TheWorkedExampleOfOnePause)
{
    // Value by value as the layout lists them.
    const Bytes bytes = cat({ storedbytes::text("TUDF"), longBE(idOf("ZArray")), longBE(2), longBE(1), byte(0), byte(0),
        longBE(idOf("TumbalPause")), longBE(idOf("TapeObject")), longBE(1), longBE(5), byte(1),
        longBE(idOf("TumbalPause")), longBE(1), longBE(3), longBE(idOf("ZBag")), longBE(1), longBE(1), longBE(1),
        longBE(0), longBE(idOf("Tape")), longBE(1), longBE(0), longBE(20), byte(0), byte(1) });
    ZFile f;
    f.setPathName(ZString(putOld(bytes).string().c_str()));
    f.open();
    int32_t signature = 0;
    // The four signature bytes are read here by hand because the tape's own record starts after
    // them. Read as a big-endian number, "TUDF" is 0x54554446. Tests that store a bare tape() skip
    // this step.
    f.readLong(signature);
    EXPECT_EQ(signature, 0x54554446);
    ZTape old;
    old.read(f);
    ASSERT_TRUE(f.isGood());
    EXPECT_EQ(f.getRemaining(), 0);
    EXPECT_EQ(old.getCount(), 1);
    EXPECT_EQ(old.getSpeed(), 20);
    EXPECT_FALSE(old.isLooping());
    EXPECT_TRUE(old.hidesMenuBarAndTools());
    auto* p = dynamic_cast<ZTumbalPause*>(old[0]);
    // Stops the test here if the class is wrong, since p is used right below.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->getKind(), 5);
    EXPECT_TRUE(p->isEnabled());
    EXPECT_EQ(p->getDuration(), 3);
    // The pause's own record and the builder's agree.
    EXPECT_EQ(storedbytes::hex(document(tape({ slot("TumbalPause", pause(3)) }))), storedbytes::hex(bytes));

    TapePtr converted(new Tape());
    converted->convertFrom(old, *publisher, *data);
    ASSERT_EQ(converted->getSize(), 1);
    // The old duration is in seconds and the new one in milliseconds: 3 becomes 3000.
    EXPECT_EQ(static_cast<TumbalPause&>(converted->getTapeObjectAt(0)).getDuration(), 3000);
}

TEST_F(LegacyTapeTest, TheTapesFieldsCarryOver)
{
    struct Case {
        int32_t speed, interval;
        bool loop, hide;
        int32_t position, keptPosition;
    };
    // The intervals are two thirds of the speed, cut toward zero: 31 gives 20, 1 gives 0, and -4
    // gives -2 where rounding down would give -3. With two elements, position 2 is kept, as it
    // stands just behind the last one.
    const Case cases[] = {
        { 20, 13, false, true, 1, 1 },
        { 30, 20, true, false, 2, 2 },
        { 31, 20, true, true, 0, 0 },
        { 1, 0, false, false, 0, 0 },
        { -4, -2, false, false, 7, 2 }, // a position past the elements is cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        ZFile f;
        f.setPathName(ZString(putOld(tape({ slot("TumbalPause", pause(1)), slot("TumbalPause", pause(2)) }, c.position,
                                         c.speed, c.loop, c.hide))
                                  .string()
                                  .c_str()));
        f.open();
        ZTape old;
        old.read(f);
        ASSERT_TRUE(f.isGood());
        TapePtr t(new Tape());
        // These two start out wrong on purpose: convertFrom() must clear the written flag and the
        // actor mark rather than leave what the tape had before.
        t->setFlag(Tape::kWritten);
        t->setActorTape(1);
        t->convertFrom(old, *publisher, *data);
        EXPECT_EQ(t->getTimerInterval(), c.interval);
        EXPECT_EQ(t->getPosition(), c.keptPosition);
        // The builder is given no page size, so every converted tape is expected to have the same
        // 640 by 480.
        EXPECT_EQ(t->getPageSize().getWidth(), 640);
        EXPECT_EQ(t->getPageSize().getHeight(), 480);
        EXPECT_EQ(t->isActorTape(), 0);
        EXPECT_TRUE(t->hasFlag(Tape::kModified));
        EXPECT_FALSE(t->hasFlag(Tape::kWritten));
        EXPECT_EQ(t->hasFlag(Tape::kLooping), c.loop);
        // The old tape has one flag for the menu bar and the tools; the new one has two, and both
        // must follow it.
        EXPECT_EQ(t->hasFlag(Tape::kHideMenuBar), c.hide);
        EXPECT_EQ(t->hasFlag(Tape::kHideTools), c.hide);
        EXPECT_EQ(t->getSize(), 2);
    }
}

TEST_F(LegacyTapeTest, WaitsTakeTheFlagsTheirVersionHas)
{
    struct Case {
        int32_t version;
        Bytes flags;
        bool sound, speech, input, stopSounds, stopSpeech, warning;
    };
    // Version 1 stores no flags, so its row lists the defaults. Version 2 stores five and leaves
    // the warning at its default of true; version 3 stores all six, in the order of the fields
    // above.
    const Case cases[] = {
        { 1, {}, false, false, true, true, true, true },
        { 2, { 1, 1, 0, 0, 0 }, true, true, false, false, false, true },
        { 3, { 0, 1, 1, 0, 1, 0 }, false, true, true, false, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ZWaitMouseClick old;
        // The flags come last, one byte each, after the common element part and the wait's own
        // record. A reader that took too few or too many for the version would fail in readOne().
        readOne(old, cat({ tapeObjectPart(1), record("WaitMouseClick", c.version), c.flags }));
        KThingPtr made = convert<WaitObject>(old);
        auto& w = static_cast<WaitObject&>(*made);
        EXPECT_EQ(w.getWaitSoundCompletion(), c.sound);
        EXPECT_EQ(w.getWaitSpeechCompletion(), c.speech);
        EXPECT_EQ(w.getWaitUserInput(), c.input);
        EXPECT_EQ(w.getStopPlayingSounds(), c.stopSounds);
        EXPECT_EQ(w.getStopSpeech(), c.stopSpeech);
        EXPECT_EQ(w.getVisualWarning(), c.warning);
    }
}

TEST_F(LegacyTapeTest, PausesSpeechesAndStrokesConvert)
{
    for (const auto& [seconds, ms] : { std::pair { 0, 0 }, std::pair { 7, 7000 } }) {
        ZTumbalPause old;
        readOne(old, pause(seconds));
        KThingPtr made = convert<TumbalPause>(old);
        EXPECT_EQ(static_cast<TumbalPause&>(*made).getDuration(), ms);
    }
    struct Voice {
        const char* stored;
        const char* converted;
    };
    // Only the space between "My" and "Voice" is dropped, and the rest of the name stays; a voice
    // such as "Fred" passes through unchanged.
    for (const Voice& v : { Voice { "My Voice Female", "MyVoice Female" }, Voice { "My Voice Male", "MyVoice Male" },
             Voice { "Fred", "Fred" } }) {
        ZTumbalSpeech old;
        readOne(old, speech("Hello\xE9", v.stored, false));
        KThingPtr made = convert<TumbalSpeech>(old);
        auto& s = static_cast<TumbalSpeech&>(*made);
        EXPECT_EQ(textOf(s.getVoice()), v.converted);
        // The byte 0xE9 must come through as it is, with no change of character set.
        EXPECT_EQ(textOf(s.getText()), "Hello\xE9");
        EXPECT_FALSE(s.getWaitUntilFinished());
        // The builder is given no volume; the converted speech has full volume.
        EXPECT_DOUBLE_EQ(s.getVolume(), 1.0);
    }
    // Seven values make three points; the low 16 bits count.
    ZStroke old;
    // The pairs are (10, 20), (0x10030, -1) and (50, 60), and the 99 has no partner and is
    // dropped. Cutting 0x10030 to 16 bits leaves 0x30, while -1 stays -1 because the coordinates
    // are signed.
    readOne(old, stroke({ 10, 20, 0x10030, -1, 50, 60, 99 }, 5, 9, colorObject(0x1000, 0x2000, 0x3000)));
    KThingPtr made = convert<Stroke>(old);
    auto& s = static_cast<Stroke&>(*made);
    // Fatal, because the lines below ask for points up to index 2.
    ASSERT_EQ(s.getPointCount(), 3);
    EXPECT_EQ(s.getPoint(0).getX(), 10);
    EXPECT_EQ(s.getPoint(1).getX(), 0x30);
    EXPECT_EQ(s.getPoint(1).getY(), -1);
    EXPECT_EQ(s.getPoint(2).getY(), 60);
    // Of the 5 and the 9 given to the builder, the 5 is the pen width.
    EXPECT_EQ(s.getPenWidth(), 5);
    EXPECT_EQ(s.getColor(), KColor(0x1000, 0x2000, 0x3000));
}

TEST_F(LegacyTapeTest, TextsBecomeBlocksOfLinesInTheirStyle)
{
    struct Case {
        const char* what;
        int32_t version;
        std::string words;
        int16_t justification;
        std::vector<std::string> lines;
        int32_t alignment;
    };
    // CR LF is one line break, and a CR or LF alone is one too. A break at the very end opens a
    // last, empty line. Justification -2 gives alignment 0, -1 gives 1 and 1 gives 2; other
    // values, such as 0, fall back to 0.
    const Case cases[] = {
        { "CR LF then a lone LF", 1, "one\r\ntwo\nthree", -2, { "one", "two", "three" }, 0 },
        { "a lone CR, and a CR at the end", 2, "one\rtwo\r", -1, { "one", "two", "" }, 1 },
        { "centred", 2, "x", 1, { "x" }, 2 },
        { "any other justification", 2, "x", 0, { "x" }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reading a Macintosh style sets this shared flag, so each case starts with it cleared.
        legacyFromMacintosh = false;
        ZTumbalText old;
        readOne(old, textElement(c.version,
                         styledText(c.words, windowsStyle(-16, "Arial"), c.justification, colorObject(0xFFFF, 0, 0)),
                         rectangleObject(10, 20, 300, 100), "My Voice Male", false, true, false,
                         colorObject(0, 0xFFFF, 0), false));
        KThingPtr made = convert<TumbalText>(old);
        auto& t = static_cast<TumbalText&>(*made);
        EXPECT_EQ(t.getBounds(), KGraphicRectangle(10, 20, 300, 100));
        EXPECT_EQ(textOf(t.getVoice()), "MyVoice Male");
        EXPECT_FALSE(t.getWaitUntilFinished());
        EXPECT_TRUE(t.isTransparentBackground());
        EXPECT_FALSE(t.getUseSpeech());
        // The background is the colour stored inside the styled text, the red one; the green one
        // given to textElement() is the highlight.
        EXPECT_EQ(t.getBackgroundColor(), KColor(0xFFFF, 0, 0));
        // Version 1 ends after its third flag: the highlight keeps its defaults.
        EXPECT_EQ(t.getHighlightText(), c.version == 1);
        EXPECT_EQ(t.getHighlightColor(), c.version == 1 ? KColor(0xFFFF, 0xFFFF, 0) : KColor(0, 0xFFFF, 0));
        // Fatal, since the block is taken by reference on the next line.
        ASSERT_TRUE(t.hasTextBlock());
        const KTextBlock& block = t.getTextBlock();
        EXPECT_EQ(block.getAlignment(), c.alignment);
        std::vector<std::string> lines;
        for (int32_t i = 0; i < block.getLines().getSize(); ++i)
            lines.push_back(textOf(block.getLine(i).getText()));
        EXPECT_EQ(lines, c.lines);
        const KFont& font = block.getLine(0).getStyleRun(0).getFont();
        EXPECT_EQ(textOf(font.getName()), "Arial");
        EXPECT_EQ(font.getPlatform(), kPlatformWindows);
        // The stored Windows height of -16 becomes a size of 12: the sign is dropped and three
        // quarters remain.
        EXPECT_DOUBLE_EQ(font.getSize(kPlatformWindows), 12.0);
    }
    // A style that records a Macintosh gives its size in Macintosh units.
    ZTumbalText old;
    readOne(old, textElement(2, styledText("x", macStyle(colorObject(0, 0, 0xFFFF), 14, "Geneva"), -2, colorObject(0, 0, 0)),
                     rectangleObject(0, 0, 10, 10), "", true, false, true, colorObject(0, 0, 0), true));
    // Reading alone must set the flag; the conversion comes later and depends on it.
    EXPECT_TRUE(legacyFromMacintosh);
    KThingPtr made = convert<TumbalText>(old);
    const KTextLine& line = static_cast<TumbalText&>(*made).getTextBlock().getLine(0);
    EXPECT_EQ(line.getStyleRun(0).getFont().getPlatform(), kPlatformMacintosh);
    EXPECT_DOUBLE_EQ(line.getStyleRun(0).getFont().getSize(kPlatformMacintosh), 14.0);
    // The run's colour comes from the Macintosh style, not from the black one stored with the
    // text.
    EXPECT_EQ(line.getStyleRun(0).getColor(), KColor(0, 0, 0xFFFF));
}

TEST_F(LegacyTapeTest, MediaAreCopiedFromTheOldMediaFolderByTheirBaseName)
{
    // Each file holds a text of its own, so the contents of a copy tell which source it came from.
    putMedia("BELL.WAV", "BELL");
    putMedia("Photo.bmp", "PHOTO");
    putMedia("clip", "CLIP");
    putMedia("chime", "CHIME");
    putMedia("Sky", "SKY");
    // Outside the old media folder: never taken, whatever the old path says.
    std::ofstream(folder / "secret.wav") << "SECRET";
    // Each case reads its element and answers the new element's file.
    using Convert = std::function<KFileReferencePtr(const Bytes&)>;
    // The reference is copied into a new object because the converted element is released when the
    // lambda returns.
    auto soundFile = [this](const Bytes& B) {
        ZTumbalSound old;
        readOne(old, B);
        KThingPtr made = convert<TumbalSound>(old);
        return KFileReferencePtr(new KFileReference(static_cast<TumbalSound&>(*made).getFileReference()));
    };
    // Checks the rectangle and the transparency as well, so a picture case must be built with 1,
    // 2, 3, 4 and true.
    auto imageFile = [this](const Bytes& B) {
        ZImage old;
        readOne(old, B);
        KThingPtr made = convert<TumbalImage>(old);
        auto& i = static_cast<TumbalImage&>(*made);
        EXPECT_EQ(i.getBounds(), KGraphicRectangle(1, 2, 3, 4));
        EXPECT_TRUE(i.isTransparentWhite());
        return KFileReferencePtr(new KFileReference(i.getFileReference()));
    };
    auto movieFile = [this](const Bytes& B) {
        ZTUMovie old;
        readOne(old, B);
        KThingPtr made = convert<TumbalMovie>(old);
        auto& m = static_cast<TumbalMovie&>(*made);
        EXPECT_EQ(m.getBounds(), KGraphicRectangle(5, 6, 7, 8));
        EXPECT_TRUE(m.getCanBeStopped());
        return KFileReferencePtr(new KFileReference(m.getFileReference()));
    };
    // Expects effect 4 and colour 1, 2, 3, so a transition case has to be built with those.
    auto wipeFile = [this](const Bytes& B) {
        ZWipeOut old;
        readOne(old, B);
        KThingPtr made = convert<WipeOut>(old);
        auto& w = static_cast<WipeOut&>(*made);
        EXPECT_EQ(w.getEffect(), 4);
        EXPECT_EQ(w.getColor(), KColor(1, 2, 3));
        return KFileReferencePtr(new KFileReference(w.getImageFile()));
    };
    struct Case {
        const char* what;
        Convert convert;
        Bytes element;
        bool macintosh;
        std::string name; // of the copy in the new folder, empty for none
        std::string contents; // empty: the name dangles
    };
    // The cases share one publisher, so their order matters: the second BELL.WAV must find the
    // first one's copy and reuse its name instead of getting a numbered one. The folders in a
    // stored path are ignored and only its last part is looked up in Old/Media. The new extension
    // depends on kind and platform, WAV or AIF for sounds, BMP or PCT for pictures. It is added
    // unless the name already has it in capitals, so "Photo.bmp" becomes "Photo.bmp.BMP".
    const Case cases[] = {
        { "a Windows sound", soundFile, sound(fileReference("C:\\Sounds\\BELL.WAV"), true), false, "BELL.WAV", "BELL" },
        { "the same source again: one copy", soundFile, sound(fileReference("D:\\Other\\BELL.WAV"), true), false,
            "BELL.WAV", "BELL" },
        { "from a Macintosh, two folders deep", soundFile,
            sound(macFileReference("Disk:Sounds:Effects:chime"), false), true, "chime.AIF", "CHIME" },
        { "a name missing from the old folder", soundFile, sound(fileReference("C:\\gone.wav"), true), false,
            "gone.wav.WAV", "" },
        { "an absolute path elsewhere: its name alone", soundFile,
            sound(fileReference((folder / "secret.wav").string()), true), false, "", "" },
        { "a climb out of the folder", soundFile, sound(fileReference("..\\..\\secret.wav"), true), false,
            "secret.wav.WAV", "" },
        { "a picture", imageFile, image(fileReference("C:\\Pictures\\Photo.bmp"), rectangleObject(1, 2, 3, 4), true),
            false, "Photo.bmp.BMP", "PHOTO" },
        { "a movie, always MOV", movieFile, movie(fileReference("clip"), rectangleObject(5, 6, 7, 8), true), true,
            "clip.MOV", "CLIP" },
        { "a transition to a picture", wipeFile, wipeOut(colorObject(1, 2, 3), fileReference("Sky"), 4, 1), true,
            "Sky.PCT", "SKY" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the conversion, which picks the extension by it.
        legacyFromMacintosh = c.macintosh;
        KFileReferencePtr file = c.convert(c.element);
        const std::filesystem::path at(file->getNativeText());
        // Holds for dangling names too: a missing file still gets a reference into the new folder,
        // not one to its old place.
        EXPECT_EQ(at.parent_path(), folder / "New" / "Media");
        // An empty name skips only this check; the folder and the contents are still compared.
        if (!c.name.empty()) {
            EXPECT_EQ(at.filename().string(), c.name);
        }
        EXPECT_EQ(copied(*file), c.contents);
    }
    // Nothing else reached the new folder: no copy of the file outside.
    for (const auto& entry : std::filesystem::directory_iterator(folder / "New" / "Media"))
        EXPECT_NE(copied(KFileReference(pathOf(entry.path()))), "SECRET") << entry.path();
}

TEST_F(LegacyTapeTest, ClashingNamesAreNumberedAndATransitionToAColourHasNoFile)
{
    putMedia("a.wav", "ONE");
    std::filesystem::create_directories(folder / "Old" / "Media" / "sub");
    std::ofstream(folder / "New" / "Media" / "a.wav.WAV") << "TAKEN";
    ZTumbalSound old;
    readOne(old, sound(fileReference("a.wav"), true));
    KThingPtr made = convert<TumbalSound>(old);
    // The source "a.wav" would become "a.wav.WAV", but a file the publisher didn't make already
    // has that name. The number goes before the extension, giving "a.wav-2.WAV".
    EXPECT_EQ(std::filesystem::path(static_cast<TumbalSound&>(*made).getFileReference().getNativeText()).filename(),
        "a.wav-2.WAV");
    // Shows that the new name leads to the source's contents, not to the "TAKEN" file.
    EXPECT_EQ(copied(static_cast<TumbalSound&>(*made).getFileReference()), "ONE");

    ZWipeOut wipe;
    // The record names a file that does exist in the old folder, but the last 0 makes this a
    // transition to a colour, so the reference must be dropped.
    readOne(wipe, wipeOut(colorObject(1, 2, 3), fileReference("a.wav"), 0, 0));
    KThingPtr converted = convert<WipeOut>(wipe);
    EXPECT_EQ(static_cast<WipeOut&>(*converted).getWithKind(), 0);
    EXPECT_TRUE(static_cast<WipeOut&>(*converted).getImageFile().getPath().getFileName().isEmpty());
}

TEST_F(LegacyTapeTest, TheReadersWhoseConversionDependsOnThePlatformSayItMatters)
{
    struct Case {
        const char* what;
        std::function<void()> read;
        bool matters;
    };
    // The elements are only read here, not converted, so the readers themselves must raise the
    // flag. It matters where the result differs by platform, as with the extension of a sound or
    // picture; a movie gets MOV either way. The two transitions differ only in their last number,
    // the choice between colour and picture.
    const Case cases[] = {
        { "a pause", [this] { ZTumbalPause o; readOne(o, pause(1)); }, false },
        { "a speech", [this] { ZTumbalSpeech o; readOne(o, speech("a", "b", true)); }, false },
        { "a movie", [this] { ZTUMovie o; readOne(o, movie(fileReference("m"), rectangleObject(0, 0, 1, 1), false)); }, false },
        { "a transition to a colour", [this] { ZWipeOut o; readOne(o, wipeOut(colorObject(0, 0, 0), fileReference(""), 0, 0)); }, false },
        { "a transition to a picture", [this] { ZWipeOut o; readOne(o, wipeOut(colorObject(0, 0, 0), fileReference(""), 0, 1)); }, true },
        { "a sound", [this] { ZTumbalSound o; readOne(o, sound(fileReference("s"), true)); }, true },
        { "a picture", [this] { ZImage o; readOne(o, image(fileReference("i"), rectangleObject(0, 0, 1, 1), false)); }, true },
        { "a text", [this] {
             ZTumbalText o;
             readOne(o, textElement(1, styledText("t", windowsStyle(-16, "A"), -2, colorObject(0, 0, 0)),
                            rectangleObject(0, 0, 1, 1), "", true, true, true));
         }, true },
    };
    for (const Case& c : cases) {
        // Cleared for each case, or one element that matters would make the later ones appear to
        // matter too.
        legacyPlatformMatters = false;
        c.read();
        EXPECT_EQ(legacyPlatformMatters, c.matters) << c.what;
        // None of these elements tells which platform it came from, not even the text with a
        // Windows style.
        EXPECT_FALSE(legacyPlatformKnown) << c.what;
    }
}

TEST_F(LegacyTapeTest, ATapesSlotsTakeOnlyTheOldElementClasses)
{
    // A valid pause goes before and after the slot under test, so the damage has to come from the
    // one in the middle.
    const Bytes good = slot("TumbalPause", pause(1));
    struct Case {
        const char* what;
        Bytes slotBytes;
        std::vector<std::string> alerts;
    };
    // A class that is known but doesn't belong in a tape damages the file without an alert; only
    // an unregistered class name raises one. The plain TapeObject is refused as well, though the
    // real elements begin with its part.
    const Case cases[] = {
        { "a plain element", slot("TapeObject", tapeObjectPart(5)), {} },
        { "a tape in the tape", slot("Tape", tape({ good })), {} },
        { "a bag in the tape", slot("ZBag", cat({ arrayPart(0, false, {}), bagPart(0, 1, 0) })), {} },
        { "a value in the tape", slot("ZColor", colorObject(0, 0, 0)), {} },
        { "a kind without an old class", cat({ longBE(idOf("TumbalPicture")), tapeObjectPart(8) }),
            { "ZClass::findClass: Class Was Not Registered." } },
        // A stroke's points are values only: nothing nests through them.
        { "a stroke whose points are objects",
            slot("Stroke", cat({ tapeObjectPart(2), record("Stroke"), arrayPart(1, false, good), bagPart(1, 1, 0),
                               shortBE(1), shortBE(1), colorObject(0, 0, 0) })),
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Alerts recorded by one case must not reach the next, because the whole list is compared
        // below.
        boxes.clear();
        ZFile f;
        f.setPathName(ZString(putOld(tape({ good, c.slotBytes, good })).string().c_str()));
        f.open();
        ZTape old;
        old.read(f);
        // One bad slot marks the entire file as damaged, even though the slot before it was
        // readable.
        EXPECT_TRUE(f.isDamaged());
        EXPECT_EQ(alerts(), c.alerts);
    }
}

}
