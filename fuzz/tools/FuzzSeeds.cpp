// Writes what the fuzz targets start from, with the program's own classes:
//   fuzz_seeds dictionary FILE   the class IDs of the editor's registry, as a
//                                libFuzzer dictionary of their stored bytes
//   fuzz_seeds project FOLDER    projects, actors and highlight files saved
//                                by the program's code, and the damaged forms
//                                the readers were mended for
//   fuzz_seeds exceptions FOLDER speech exception files
#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/document/TumbalProject.h"
#include "app/editor/TumbalApplication.h"
#include "app/legacy/ZClass.h"
#include "app/setup/ProgramClasses.h"
#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/tape/Stroke.h"
#include "app/tape/Tape.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "app/tape/WipeOut.h"
#include "core/KClass.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "kernel/KFrameworkRegistration.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechException.h"
#include "support/StoredBytes.h"

#include "../FuzzStartup.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace storedbytes;

namespace {

// Set by main before any seed is written; at builds each output path from it.
std::string folder;

// Ends the tool with status 1 at the first failure, so a run that could not write a seed does not
// pass for a complete one.
[[noreturn]] void fail(const std::string& What)
{
    std::fprintf(stderr, "fuzz_seeds: %s\n", What.c_str());
    std::exit(1);
}

KPath native(const std::string& Path)
{
    KPath p;
    p.setFromNativeString(KString(Path.c_str()));
    return p;
}

KFileReference referenceTo(const std::string& Path) { return KFileReference(native(Path)); }

// A media file as a project saved elsewhere names it.
KFileReference mediaNamed(const char* Name, bool Windows)
{
    // The same kind of reference is made in two path forms, a drive letter with backslashes and a
    // rooted path with slashes. Callers mix them so that the seeds hold both.
    KPath p;
    if (Windows)
        p.setFromString(KString((std::string("C:\\My Stories\\Media\\") + Name).c_str()), KPath::FormWindows);
    else
        p = native(std::string("/home/someone/Stories/Media/") + Name);
    return KFileReference(p);
}

std::string at(const char* Name) { return folder + "/" + Name; }

void writeBytes(const char* Name, const Bytes& B)
{
    std::ofstream out(at(Name), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
    if (!out)
        fail(std::string("cannot write ") + at(Name));
}

// Creates and opens a seed, lets the callback write to it and closes it afterwards. The results of
// create and open are not looked at one by one; the single isOpen test covers both.
void writeWith(const char* Name, const std::function<void(KFile&)>& Write)
{
    KFile f(native(at(Name)));
    f.create();
    f.open();
    if (!f.isOpen())
        fail(std::string("cannot open ") + at(Name));
    Write(f);
    f.close();
}

KColor rgb(uint8_t R, uint8_t G, uint8_t B)
{
    // Multiplying by 257 spreads 8 bits over 16 so that both ends are met: 0 stays 0, 255 becomes
    // 65535 and 80 becomes 20560.
    return KColor(uint16_t(R * 257), uint16_t(G * 257), uint16_t(B * 257));
}

StrokePtr strokeOf(std::initializer_list<std::pair<int16_t, int16_t>> Points, int16_t Pen, const KColor& C)
{
    StrokePtr s(new Stroke());
    s->setPenSize(Pen);
    s->setColor(C);
    for (const auto& [x, y] : Points)
        s->addPoint(x, y);
    return s;
}

// Returns a bare new object. fillMarkers puts it into a KThingPtr at once, and any other caller
// has to take care of it in the same way.
KSoundHiliteMarker* marker(int32_t Time, int32_t Start, int32_t Length, const char* Text)
{
    auto* m = new KSoundHiliteMarker();
    m->setTime(Time);
    m->setWordStart(Start);
    m->setWordLength(Length);
    m->setText(KString(Text));
    return m;
}

// The words of "Once upon a time" at a quarter second each.
void fillMarkers(KBag& Markers)
{
    // The words start at 0, 5, 10 and 12, each one past the end of the word before it for the
    // space. Their times are 0, 250, 500 and 750. The loop's 4 has to follow the number of words.
    const char* words[] = { "Once", "upon", "a", "time" };
    int32_t start = 0;
    for (int32_t i = 0; i < 4; ++i) {
        const auto length = int32_t(std::strlen(words[i]));
        KThingPtr m(marker(250 * i, start, length, words[i]));
        Markers.append(*m);
        start += length + 1;
    }
}

// Each string becomes one line of the text block. The bounds are the same for every text, as the
// seeds care about the stored form and not about the layout.
TumbalTextPtr textOf(std::initializer_list<const char*> Lines)
{
    TumbalTextPtr t(new TumbalText());
    KTextBlockPtr block(new KTextBlock());
    for (const char* line : Lines) {
        KThingPtr l(new KTextLine(line));
        block->appendLine(static_cast<KTextLine&>(*l));
    }
    t->setTextBlock(block.getObjectPointer());
    t->setBounds(KGraphicRectangle(20, 20, 200, 60));
    return t;
}

// Saves through the project class itself, so the seed has whatever layout the program writes at
// present, unlike the byte-built files of writeDamaged.
void saveProject(const char* Name, Tape& Story)
{
    TumbalProjectPtr project(new TumbalProject());
    project->setTape(Story);
    KFileReferencePtr file(new KFileReference(referenceTo(at(Name))));
    if (!project->save(*file))
        fail(std::string("cannot save ") + at(Name));
}

// Every kind of element the editor makes, on two pages.
void writeStory()
{
    // The elements are given differing settings on purpose: media in both path forms, one text
    // with highlighting and a background colour, another transparent and disabled. A new kind of
    // element belongs here too, so that fuzzing starts from a well-formed example of it.
    TapePtr story(new Tape());
    story->setPageWidth(320);
    story->setPageHeight(240);

    WipeOutPtr cover(new WipeOut());
    cover->setEffect(WipeOut::kWipeLeft);
    cover->setColor(rgb(0, 0, 255));
    story->insertTapeObject(*cover);

    TumbalImagePtr image(new TumbalImage());
    image->setFileReference(mediaNamed("Pic.bmp", true));
    image->setBounds(KGraphicRectangle(100, 100, 40, 20));
    image->setTransparentWhite(true);
    image->setBookmark(KString("Start"));
    story->insertTapeObject(*image);

    story->insertTapeObject(*strokeOf({ { 10, 10 }, { 40, 12 }, { 60, 50 } }, 4, rgb(255, 0, 0)));

    TumbalTextPtr text = textOf({ "Once upon a time", "there was a fox." });
    text->setUseSpeech(true);
    text->setHighlightText(true);
    text->setHighlightColor(rgb(255, 255, 0));
    text->setBackgroundColor(rgb(255, 255, 255));
    text->setUseSoundHighlight(true);
    text->setHighlightSoundFile(mediaNamed("Once.WAV", false));
    {
        // The offsets put in by fillMarkers count characters of the first line, \"Once upon a
        // time\". Changing that line means changing the words there as well.
        KBagPtr markers(new KBag());
        fillMarkers(*markers);
        text->setHighlightMarkers(*markers);
    }
    story->insertTapeObject(*text);

    TumbalSpeechPtr speech(new TumbalSpeech());
    speech->setText(KString("The fox ran away."));
    speech->setWaitUntilFinished(true);
    story->insertTapeObject(*speech);

    WaitObjectPtr wait(new WaitObject());
    wait->setWaitUserInput(true);
    wait->setWaitSoundCompletion(true);
    story->insertTapeObject(*wait);

    TumbalPausePtr pause(new TumbalPause());
    pause->setDuration(1500);
    story->insertTapeObject(*pause);

    TumbalSoundPtr sound(new TumbalSound());
    // This setter is given an object pointer, so the reference needs an owner of its own here,
    // where the image and the movie are given a temporary.
    KFileReferencePtr bell(new KFileReference(mediaNamed("Bell.WAV", true)));
    sound->setFileReference(bell.getObjectPointer());
    sound->setVolume(0.5);
    story->insertTapeObject(*sound);

    // The second wipe differs from the cover in effect, in being filled by an image and in having
    // a bookmark, so the other fields of the class get values as well.
    WipeOutPtr page(new WipeOut());
    page->setEffect(WipeOut::kCheckerBoard);
    page->setWithKind(WipeOut::kWithImage);
    page->setImageFile(mediaNamed("Pic.bmp", false));
    page->setBookmark(KString("Page 2"));
    story->insertTapeObject(*page);

    TumbalMoviePtr movie(new TumbalMovie());
    movie->setFileReference(mediaNamed("Clip.MP4", false));
    movie->setBounds(KGraphicRectangle(0, 0, 160, 120));
    movie->setCanBeStopped(true);
    story->insertTapeObject(*movie);

    TumbalTextPtr plain = textOf({ "The end" });
    plain->setTransparentBackground(true);
    plain->disable();
    story->insertTapeObject(*plain);

    // Both positions lie well inside the eleven elements inserted above. The case of a lock beyond
    // the end is left to lock-past-end.TPD.
    story->setLockPosition(2);
    story->setPosition(1);
    saveProject("story.TPD", *story);

    // A small one: one page with a text and a pause.
    TapePtr small(new Tape());
    small->setPageWidth(64);
    small->setPageHeight(48);
    small->insertTapeObject(*textOf({ "Hi" }));
    TumbalPausePtr rest(new TumbalPause());
    rest->setDuration(100);
    small->insertTapeObject(*rest);
    saveProject("small.TPD", *small);
}

// Makes one frame of an actor: a tape marked as an actor's, holding a short stroke from the given
// point to 6 right and 3 down. The sums are cast back because int16_t arithmetic gives int, which
// a braced list does not narrow by itself.
TapePtr frameWith(int16_t X, int16_t Y, const KColor& C)
{
    TapePtr frame(new Tape());
    frame->setActorTape(1);
    frame->insertTapeObject(*strokeOf({ { X, Y }, { int16_t(X + 6), int16_t(Y + 3) } }, 6, C));
    return frame;
}

void writeActor()
{
    ActorPtr actor(new Actor());
    // Drops whatever sequences a new actor starts with, so that the file holds just the three
    // below.
    actor->getSequences().removeAll();
    struct Movement {
        const char* name;
        int32_t mode, delay, frames;
    };
    // Each row gives the play mode, the delay and the number of frames. The counts of 3, 2 and 1
    // include a movement of a single frame.
    const Movement movements[] = { { "Walk", ActorSequence::kPlayRepeated, 2, 3 },
        { "Wave", ActorSequence::kRepeatedReverse, 5, 2 }, { "Sit", ActorSequence::kPlayOnce, 1, 1 } };
    for (const Movement& m : movements) {
        ActorSequencePtr sequence(new ActorSequence());
        sequence->setName(KString(m.name));
        sequence->setPlayMode(m.mode);
        sequence->setDelay(m.delay);
        // Frame i starts 8 further right and is 80 greener than the one before: x is 4, 12 and 20
        // and green 0, 80 and 160. More than four frames would carry the green past 255 and wrap
        // it.
        for (int32_t i = 0; i < m.frames; ++i)
            sequence->appendFrame(*frameWith(int16_t(4 + 8 * i), 6, rgb(0, uint8_t(80 * i), 0)));
        actor->getSequences().append(*sequence);
    }
    if (!actor->save(referenceTo(at("hero.ACT"))))
        fail("cannot save the actor");
}

// A story whose actors enter, glide, re-stack, change movement, follow
// paths of 1, 2 and 6 points and exit, with actions of no actor and of an
// unknown kind.
void writeActorStory()
{
    // The name \"hero\" is that of the actor file writeActor leaves in the same folder, and
    // \"Walk\" and \"Wave\" are movements in it. No file is written here for \"Other\" or
    // \"Nobody\", so the story also names actors that have none.
    TapePtr story(new Tape());
    story->setPageWidth(320);
    story->setPageHeight(240);
    // Appends one action to the story, with the same duration of 2 each time. Kind is a plain
    // number, which lets the list below pass one that has no named constant.
    auto action = [&](const char* Actor, int32_t Kind, const char* Movement, int16_t X, int16_t Y) {
        ActorActionPtr a(new ActorAction());
        a->setActorName(KString(Actor));
        a->setKind(Kind);
        a->setMovementName(KString(Movement));
        a->setPosition(KGraphicPoint(X, Y));
        a->setDuration(2);
        story->insertTapeObject(*a);
    };
    auto motion = [&](const char* Actor, std::initializer_list<std::pair<int16_t, int16_t>> Points) {
        ActorMotionPtr m(new ActorMotion());
        m->setActorName(KString(Actor));
        for (const auto& [x, y] : Points)
            m->addPoint(x, y);
        story->insertTapeObject(*m);
    };
    action("hero", ActorAction::kEnter, "Walk", 20, 30);
    action("Other", ActorAction::kEnter, "Sit", 100, 30);
    action("hero", ActorAction::kMoveResize, "", 200, 100);
    action("Other", ActorAction::kChangeOrder, "", 0, 0);
    action("hero", ActorAction::kChangeMovement, "Wave", 0, 0);
    motion("hero", { { 200, 100 } });
    motion("hero", { { 200, 100 }, { 150, 90 } });
    motion("Other", { { 100, 30 }, { 110, 40 }, { 120, 30 }, { 130, 40 }, { 140, 30 }, { 150, 40 } });
    action("Nobody", ActorAction::kEnter, "Walk", 1, 1);
    action("hero", 9, "", 0, 0);
    action("hero", ActorAction::kJump, "", 5, 5);
    action("Other", ActorAction::kExit, "", 0, 0);
    saveProject("actors.TPD", *story);
}

// A highlight file: the duration the editor knew, then the medium.
void writeHighlight()
{
    KSoundHiliteMediaPtr medium(new KSoundHiliteMedia());
    KBagPtr markers(new KBag());
    fillMarkers(*markers);
    // The markers index into the text set below, so the two must agree: the marker for \"upon\"
    // starts at 5, where the word stands in the text.
    medium->setMarkers(*markers);
    medium->setSoundFile(mediaNamed("Once.WAV", false));
    medium->setText(KString("Once upon a time"));
    writeWith("once.SHI", [&](KFile& f) {
        // Four words at 250 each make 1000, so the duration ends with the last word, whose marker
        // is at 750.
        f.writeLong(1000);
        medium->writeToFile(f, 1);
    });
}

// The damaged forms, built from their stored layout.
Bytes bag(bool Direct, const std::vector<Bytes>& Slots)
{
    // The array holds the slot count, the direct flag and the slots one after another; the bag
    // repeats the count behind its array. With the flag set the slots are bare values. Without it
    // each is a class ID followed by that object's block, or a lone zero long for an empty slot.
    // The caller must pass slots that suit the flag, or break this on purpose.
    const int32_t n = int32_t(Slots.size());
    const Bytes array = block("KArray", { section(1, cat({ longBE(n), Bytes { uint8_t(Direct) }, cat(Slots) })) });
    return block("KBag", { section(1, cat({ array, longBE(n), longBE(1), longBE(0) })) });
}

// The ID in front tells which class the slot holds and comes on top of the body's own header.
// ClassBlockMutator recognises an array's elements by this pair.
Bytes slot(const char* ClassName, const Bytes& Body) { return cat({ longBE(idOf(ClassName)), Body }); }

// The part that every element block here begins with. Callers pass the number of their kind: 2 for
// a stroke, 5 for a pause, 11 for an action and 12 for a motion.
Bytes tapeObject(int16_t Type) { return block("TapeObject", { section(1, cat({ shortBE(Type), Bytes { 1 }, stringBlock("") })) }); }

// A well-formed element, used as the sound neighbour of damaged or empty slots.
Bytes pauseSlot() { return slot("TumbalPause", block("TumbalPause", { section(1, cat({ tapeObject(5), longBE(100) })) })); }

Bytes rectangle(int16_t X, int16_t Y, int16_t W, int16_t H)
{
    return block("KGraphicRectangle", { section(1,
                                            cat({ block("KGraphicPoint", { section(1, cat({ shortBE(X), shortBE(Y) })) }),
                                                block("KGraphicSize", { section(1, cat({ shortBE(W), shortBE(H) })) }) })) });
}

// Elements is a whole stored bag, so a caller can hand in a damaged one while the tape around it
// stays well formed. A negative Lock leaves the second section out altogether, so a stored lock is
// always 0 or more.
Bytes tape(const Bytes& Elements, int16_t ActorTape = 0, int32_t Lock = -1)
{
    const Bytes first = section(1, cat({ Elements, longBE(0), longBE(20), block("KSet", { section(1, longBE(32)) }), shortBE(ActorTape) }));
    if (Lock < 0)
        return block("Tape", { first });
    return block("Tape", { first, section(2, longBE(Lock)) });
}

Bytes named(const std::vector<std::pair<std::string, Bytes>>& Entries)
{
    // Names and objects go into two bags of their own and are matched by position: the first name
    // belongs to the first object. Both have to be filled in the same order and to the same
    // length.
    std::vector<Bytes> names, objects;
    for (const auto& [name, object] : Entries) {
        names.push_back(slot("KString", stringBlock(name)));
        objects.push_back(object);
    }
    return block("KNamedBag", { section(1, cat({ bag(false, names), bag(false, objects) })) });
}

// A project file is its type code, a long of 3 and a named bag whose \"Tape\" entry holds the
// story.
Bytes project(const Bytes& Tape) { return cat({ text("TUDF"), longBE(3), named({ { "Tape", slot("Tape", Tape) } }) }); }

Bytes frame() { return slot("Tape", tape(bag(false, { pauseSlot() }), 1)); }

// Takes the frames as a stored bag, so that the damage can sit in the bag while the name and the
// numbers behind it remain in place.
Bytes sequence(const Bytes& Frames)
{
    return slot("ActorSequence", block("ActorSequence", { section(1, cat({ Frames, stringBlock("Walk"), longBE(2), shortBE(1) })) }));
}

Bytes actorFile(const Bytes& Sequences)
{
    // Only the bag of sequences varies between the actor seeds; the rectangle is empty and the
    // wrapping stays the same.
    const Bytes actor = block("Actor", { section(1, cat({ Sequences, rectangle(0, 0, 0, 0) })) });
    return cat({ text("TUAC"), longBE(2), named({ { "Actor", slot("Actor", actor) } }) });
}

// What the program's code writes, as bytes.
Bytes storedBy(const std::function<void(KFile&)>& Write)
{
    // The scratch file lies in the seed folder and is removed after reading, or it would be taken
    // for a seed. Its name is fixed, so a callback must not call storedBy again.
    writeWith("scratch.bin", Write);
    std::ifstream in(at("scratch.bin"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as the declaration
    // of a function.
    const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(at("scratch.bin"));
    return stored;
}

Bytes highlightFile(const Bytes& Markers)
{
    // The file reference is stored by the program's own code instead of being put together here,
    // so its layout need not be repeated in this tool.
    const Bytes reference = storedBy([](KFile& f) { mediaNamed("Once.WAV", false).writeToFile(f, 1); });
    return cat({ longBE(900), block("KSoundHiliteMedia", { section(1, cat({ Markers, reference, stringBlock("ab") })) }) });
}

Bytes markerSlot(int32_t Time)
{
    // The word starts at 0 and is 2 long, which fits the text \"ab\" that highlightFile stores.
    // The time alone differs from marker to marker.
    return slot("KSoundHiliteMarker",
        block("KSoundHiliteMarker", { section(1, cat({ longBE(Time), longBE(0), longBE(2), stringBlock("ab"), Bytes { 0 } })) }));
}

// Direct 32-bit point values in a bag of 100 slots, as strokes store them.
Bytes strokeWith(const std::vector<int32_t>& Values)
{
    // The values fill the first slots and zeros the rest, while the bag's count tells how many are
    // in use: four values give 100 slots and a count of 4. No more than 100 may be passed, as
    // later ones would be counted but not stored.
    Bytes payload = cat({ longBE(100), Bytes { 1 } });
    for (int32_t i = 0; i < 100; ++i)
        payload = cat({ payload, longBE(i < int32_t(Values.size()) ? Values[size_t(i)] : 0) });
    const Bytes points = block("KBag",
        { section(1, cat({ block("KArray", { section(1, payload) }), longBE(int32_t(Values.size())), longBE(100), longBE(100) })) });
    const Bytes graphic = block("TapeGraphicObject", { section(1, cat({ tapeObject(2), rectangle(0, 0, 0, 0) })) });
    const Bytes colour = block("KColor", { section(1, cat({ shortBE(0), shortBE(0), shortBE(0), doubleBE(0) })) });
    return slot("Stroke", block("Stroke", { section(1, cat({ graphic, points, shortBE(16), shortBE(16), colour })) }));
}

// An actor motion of the given point values under a bag claiming Count.
Bytes motionWith(const std::vector<int32_t>& Values, int32_t Count)
{
    // The array has at least 100 slots and grows with the values, so 4000 values give 4000 slots.
    // Count is written as given: two values with a count of 50 claim 48 more than were supplied,
    // and those read as zeros.
    const int32_t slots = std::max<int32_t>(100, int32_t(Values.size()));
    Bytes payload = cat({ longBE(slots), Bytes { 1 } });
    for (int32_t i = 0; i < slots; ++i)
        payload = cat({ payload, longBE(i < int32_t(Values.size()) ? Values[size_t(i)] : 0) });
    const Bytes points = block("KBag",
        { section(1, cat({ block("KArray", { section(1, payload) }), longBE(Count), longBE(100), longBE(100) })) });
    return slot("ActorMotion", block("ActorMotion", { section(1, cat({ tapeObject(12), points, stringBlock("hero") })) }));
}

Bytes actionWith(int16_t Kind, int32_t Duration, int16_t Order, const char* Actor)
{
    // The position takes both ends of the 16-bit range, so a sum or difference made from it in 16
    // bits overflows.
    const Bytes point = block("KGraphicPoint", { section(1, cat({ shortBE(-32768), shortBE(32767) })) });
    // The longs are the bit patterns of an infinite and a not-a-number value in 32-bit floating
    // point.
    const Bytes scale = block("KAnimationVector", { section(1, cat({ longBE(0x7F800000), longBE(0x7FC00000) })) });
    return slot("ActorAction", block("ActorAction", { section(1, cat({ tapeObject(11), stringBlock(Actor), stringBlock("Walk"),
                                                           shortBE(Kind), point, scale, longBE(Duration), shortBE(Order) })) }));
}

void writeDamaged()
{
    // Unknown kinds and orders, a huge duration, an infinite and a NaN
    // scale, names that are no file names; paths empty, of one value, of a
    // half point, claiming more points than stored, and of many.
    std::vector<int32_t> many;
    // Two values make a point, so these are 2000 points, each with the largest value first and the
    // smallest second.
    for (int32_t i = 0; i < 4000; ++i)
        many.push_back(i % 2 ? INT32_MIN : INT32_MAX);
    writeBytes("damaged-actor-elements.TPD",
        project(tape(bag(false,
            { actionWith(1, 0, 0, "hero"), actionWith(3, 0x7FFFFFFF, 9, "hero"), actionWith(-7, 10, 0, "hero"),
                actionWith(5, 10, -3, "hero"), actionWith(1, 10, 0, "../hero"), actionWith(1, 10, 0, "/tmp/hero"),
                motionWith({}, 0), motionWith({ 5 }, 1), motionWith({ 1, 2, 3 }, 3), motionWith({ 1, 2 }, 50),
                motionWith(many, 4000) }))));
    // The flag says direct, so the slots hold the bare numbers 5 and 7 where a tape's elements
    // should be objects.
    writeBytes("direct-elements.TPD", project(tape(bag(true, { longBE(5), longBE(7) }))));
    // The empty slot stands between two good pauses, so a reader meets it with something still to
    // read behind it.
    writeBytes("empty-slot-elements.TPD", project(tape(bag(false, { pauseSlot(), longBE(0), pauseSlot() }))));
    // The tape has two elements, while its second section gives a lock position of 2147483647.
    writeBytes("lock-past-end.TPD", project(tape(bag(false, { pauseSlot(), pauseSlot() }), 0, 0x7FFFFFFF)));
    // The first point lies at the opposite ends of the 32-bit range. Going from it to the second,
    // INT32_MIN less 20 does not fit in 32 bits.
    writeBytes("huge-stroke.TPD", project(tape(bag(false, { strokeWith({ 0x7FFFFFFF, INT32_MIN, 10, 20 }) }))));
    writeBytes("direct-sequences.ACT", actorFile(bag(true, { longBE(5), longBE(7) })));
    writeBytes("empty-slot-sequences.ACT", actorFile(bag(false, { sequence(bag(false, { frame() })), longBE(0) })));
    // Here the gap is one level further down than in the file before: the sequence is whole, but
    // the second of its three frames is empty.
    writeBytes("empty-slot-frames.ACT", actorFile(bag(false, { sequence(bag(false, { frame(), longBE(0), frame() })) })));
    // The actor, the sequence and the frame are well formed; only the bag of elements inside the
    // frame is direct. The damage is thus met only after three levels have been read.
    writeBytes("direct-frame-elements.ACT",
        actorFile(bag(false, { sequence(bag(false, { slot("Tape", tape(bag(true, { longBE(1) }), 1)) })) })));
    writeBytes("direct-markers.SHI", highlightFile(bag(true, { longBE(100), longBE(200) })));
    writeBytes("empty-slot-markers.SHI", highlightFile(bag(false, { markerSlot(100), longBE(0), markerSlot(200) })));
    // The singletons named in a document's entries.
    for (const char* name : { "KSpeechExtrasLibrary", "KSpeechExceptionHandler" }) {
        // The good tape comes first and the singleton second, under a name of its own. The
        // singleton's block has no sections, so there is nothing in it but the header.
        const Bytes file = cat({ text("TUDF"), longBE(3),
            named({ { "Tape", slot("Tape", tape(bag(false, { pauseSlot() }))) }, { "Library", slot(name, block(name, {})) } }) });
        writeBytes((std::string(name) + ".TPD").c_str(), file);
    }
}

KSpeechExceptionPtr exception(const char* Written, const char* Spoken)
{
    KSpeechExceptionPtr e(new KSpeechException());
    // An exception is itself the string of its written form, so the text is assigned through the
    // base class. The spoken form is a separate member with its own setter.
    static_cast<KString&>(*e) = Written;
    e->setSpokenAs(KString(Spoken));
    return e;
}

// The file, and one exception alone: the target also reads the input as the
// blocks behind a valid head.
void writeExceptions()
{
    const std::pair<const char*, const char*> pairs[] = { { "Dr", "Doctor" }, { "USA", "United States Of America" },
        { "etc", "et cetera" }, { "fox", "" } };
    writeWith("KSpeechExceptions.DAT", [&](KFile& f) {
        // The head is three longs: the bytes K, S, P, X, a zero and the number of exceptions, here
        // 4. The speech exceptions target puts the same 12-byte head before its input, but with a
        // huge count. The last pair has an empty spoken form.
        f.writeLong(0x4B535058);
        f.writeLong(0);
        f.writeLong(int32_t(std::size(pairs)));
        for (const auto& [written, spoken] : pairs)
            exception(written, spoken)->writeToFile(f, 1);
    });
    writeWith("one-exception.bin", [&](KFile& f) { exception("St", "Street")->writeToFile(f, 1); });
}

// libFuzzer's form: a name, then the bytes quoted with \x escapes.
void writeDictionary(const std::string& Path)
{
    // Uses the path as given and not the seed folder, which is not set in this mode.
    FILE* out = std::fopen(Path.c_str(), "w");
    if (!out)
        fail("cannot write " + Path);
    std::fprintf(out, "# The class IDs of the editor's registry as stored: 4 bytes, high byte first.\n");
    int32_t count = 0;
    for (KClass* c = KClass::getFirstClass(); c; c = c->getNext()) {
        // Made unsigned before shifting: a negative ID would otherwise fill with ones from the
        // left and print more than two digits for its first byte. The ID 0x00000102 comes out as
        // \x00\x00\x01\x02.
        const auto id = uint32_t(c->getID());
        std::fprintf(out, "%s=\"\\x%02X\\x%02X\\x%02X\\x%02X\"\n", c->getName(), id >> 24, (id >> 16) & 0xFF,
            (id >> 8) & 0xFF, id & 0xFF);
        ++count;
    }
    // The old-version reader's records, which old documents are made of.
    for (ZClass* c = ZClass::getFirstClass(); c; c = c->getNext()) {
        // The prefix keeps these entries apart from those above when a class has the same name in
        // both registries.
        const auto id = uint32_t(c->getClassID());
        std::fprintf(out, "old_%s=\"\\x%02X\\x%02X\\x%02X\\x%02X\"\n", c->getName().c_str(), id >> 24,
            (id >> 16) & 0xFF, (id >> 8) & 0xFF, id & 0xFF);
        ++count;
    }
    // The type codes of the stored files, and the stored form of "no object".
    for (const char* code : { "TUDF", "TUAC", "KSPX" })
        std::fprintf(out, "type_%s=\"%s\"\n", code, code);
    std::fprintf(out, "none=\"\\x00\\x00\\x00\\x00\"\n");
    std::fclose(out);
    std::fprintf(stderr, "fuzz_seeds: %d classes in %s\n", count, Path.c_str());
}

}

int main(int argc, char** argv)
{
    if (argc != 3)
        fail("usage: fuzz_seeds dictionary FILE | project FOLDER | exceptions FOLDER");
    const std::string mode = argv[1];
    // Taken before the start-up, which moves to the program's folder.
    const std::string target = std::filesystem::absolute(argv[2]).string();
    fuzzstartup::enterAsTheProgram();
    // The classes as the editor registers them.
    bindProgramClasses();
    // Registration comes before the mode is looked at, as every mode relies on it: the dictionary
    // lists the registries, and the seed writers store objects of these classes.
    registerProgramClasses();
    TumbalApplication::registerApplicationClasses();
    TumbalApplication::registerLegacyClasses();
    registerFrameworkFileTypes();
    fuzzstartup::makeProgramLibraries();

    // Returns before a folder is made, because the argument is a file in this mode and a directory
    // of that name would keep it from being opened.
    if (mode == "dictionary") {
        writeDictionary(target);
        return 0;
    }
    // Has to be set before any writer runs, since they all place their files through at.
    folder = target;
    std::filesystem::create_directories(folder);
    if (mode == "project") {
        writeStory();
        writeActor();
        writeActorStory();
        writeHighlight();
        writeDamaged();
    } else if (mode == "exceptions") {
        writeExceptions();
    } else {
        fail("unknown mode " + mode);
    }
    return 0;
}

// A writer of files, not a reader under test: what it leaves at exit is the
// libraries' own.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
