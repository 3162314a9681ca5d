// Writes a story that reads aloud, for trying pause and resume in the real
// programs:
//
//   reading_story FOLDER
//       FOLDER/Reading.TPD: a text narrated by a recorded sound with word
//       markers (FOLDER/Media/Narration.WAV), a text read by speech, a
//       speech and a sound, each waited for.
#include "app/document/TumbalProject.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "animation/KAnimationClassBinding.h"
#include "core/KBag.h"
#include "core/KFileReference.h"
#include "graphics/KColor.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaClassRegistration.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "widgets/KFrameworkBinding.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Sets both the length of the sound and the text shown, so the tones, the markers and the sentence
// stay in step when a word is added or removed.
constexpr const char* kWords[] = { "One", "two", "three", "four", "five", "six", "seven", "eight" };
constexpr int32_t kWordMilliseconds = 600;

KFileReference referenceTo(const fs::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.string().c_str()));
    return KFileReference(path);
}

// Writes the low byte first whatever the byte order of the machine, as WAV fields need: 22050
// (0x5622) in 4 bytes goes out as 22 56 00 00.
void put(std::ofstream& Out, uint32_t Value, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        Out.put(static_cast<char>((Value >> (8 * i)) & 0xFF));
}

// A mono 22050 Hz tone, one pitch per word, so that a resume from the
// start is heard as well as seen.
bool writeNarration(const fs::path& File, int32_t Words)
{
    const uint32_t rate = 22050;
    // Multiplies before dividing so that no frames are lost to rounding: 22050 * 4800 / 1000 =
    // 105840 frames for eight words, and the product still fits 32 bits.
    const uint32_t frames = rate * static_cast<uint32_t>(Words * kWordMilliseconds) / 1000;
    std::ofstream out(File, std::ios::binary);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 bytes of remaining headers plus 2 bytes a
    // frame, 211716 for eight words.
    put(out, 36 + frames * 2, 4);
    out.write("WAVEfmt ", 8);
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, rate, 4);
    put(out, rate * 2, 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out.write("data", 4);
    put(out, frames * 2, 4);
    for (uint32_t i = 0; i < frames; ++i) {
        // Frame 13230 is at 600 ms and so begins word 1. The product i * 1000 would wrap after
        // about 4.29 million frames, some 194 seconds of sound.
        const uint32_t word = i * 1000 / rate / kWordMilliseconds;
        // The period is in frames and shrinks with each word, so the pitch rises from about 220 Hz
        // (100 frames) to about 501 Hz (44 frames). It is unsigned: a word index of 13 would wrap
        // below zero.
        const uint32_t period = 100 - 8 * word;
        const int16_t sample = (i % period) < period / 2 ? 6000 : -6000;
        put(out, static_cast<uint16_t>(sample), 2);
    }
    // A failed open leaves the stream in a failed state that later writes do not clear, so this
    // one test reports it.
    return static_cast<bool>(out);
}

KTextBlockPtr blockOf(const std::string& Text)
{
    KTextBlockPtr block(new KTextBlock());
    KThingPtr line(new KTextLine(Text.c_str()));
    block->appendLine(static_cast<KTextLine&>(*line));
    return block;
}

TumbalTextPtr textAt(int16_t Y, const std::string& Text)
{
    TumbalTextPtr text(new TumbalText());
    text->setTextBlock(blockOf(Text).getObjectPointer());
    text->setBounds(KGraphicRectangle(20, Y, 600, 60));
    text->setWaitUntilFinished(true);
    text->setHighlightText(true);
    return text;
}

bool writeStory(const fs::path& Folder)
{
    // Makes the story folder as well as Media, and has to come first because an output stream
    // creates no folders.
    fs::create_directories(Folder / "Media");
    const int32_t words = static_cast<int32_t>(std::size(kWords));
    if (!writeNarration(Folder / "Media" / "Narration.WAV", words))
        return false;
    std::string sentence;
    KBagPtr markers(new KBag());
    for (int32_t i = 0; i < words; ++i) {
        KSoundHiliteMarkerPtr m(new KSoundHiliteMarker());
        // Each marker falls 50 ms into its tone, so "three" (i = 2) is marked at 1250 ms.
        m->setTime(i * kWordMilliseconds + 50);
        // Read before the word is appended, when the length of the sentence so far is the offset
        // of the new word: "three" starts at 8.
        m->setWordStart(static_cast<int32_t>(sentence.size()));
        m->setWordLength(static_cast<int32_t>(std::string(kWords[i]).size()));
        markers->append(*m);
        sentence += std::string(kWords[i]) + (i + 1 < words ? " " : "");
    }

    TumbalProjectPtr project(new TumbalProject());
    Tape& story = project->getTape();
    story.setPageWidth(640);
    story.setPageHeight(480);
    TumbalTextPtr narrated = textAt(40, sentence);
    narrated->setUseSoundHighlight(true);
    narrated->setHighlightSoundFile(referenceTo(Folder / "Media" / "Narration.WAV"));
    narrated->setHighlightMarkers(*markers);
    story.insertTapeObject(*narrated);
    TumbalTextPtr spoken = textAt(140, "This text is read aloud word by word by the speech engine of the computer");
    spoken->setUseSpeech(true);
    story.insertTapeObject(*spoken);
    TumbalSpeechPtr speech(new TumbalSpeech());
    speech->setText(KString("And this is a speech that is heard but not shown on the page at all"));
    speech->setWaitUntilFinished(true);
    story.insertTapeObject(*speech);
    TumbalSoundPtr sound(new TumbalSound());
    sound->setFileReference(new KFileReference(referenceTo(Folder / "Media" / "Narration.WAV")));
    sound->setWaitUntilFinished(true);
    story.insertTapeObject(*sound);
    story.setPosition(0);
    KFileReference document = referenceTo(Folder / "Reading.TPD");
    return project->save(document);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: reading_story FOLDER\n");
        return 2;
    }
    KClass::unregisterAll();
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplication* application = new KApplication();
    registerMediaClasses();
    registerTapeClasses();
    KSpeechExtrasLibrary::registerClasses();
    // Made absolute so that the references built from it do not depend on the current folder.
    const bool done = writeStory(fs::absolute(argv[1]));
    (void)application;
    // Released only after writeStory has returned, when its local pointers to the project and tape
    // objects are gone.
    KApplication::releaseApplication();
    return done ? 0 : 1;
}
