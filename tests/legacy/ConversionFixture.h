/*
 * Old documents are put together here from the inside out: each builder returns finished bytes
 * that the next one takes as an argument, from colours and file references through elements and
 * slots to the tape and the document. The element builders start with the TapeObject part,
 * followed by a class record and its fields. ConversionFixture installs its ScriptedQuestions as
 * the current answerer; a test sets the answers, runs a conversion, then reads the counts, the
 * alerts and the new project folder.
 */
#pragma once

// Old elements and documents built from their layouts, a registry of the
// current element classes beside the old ones, and answers to the
// conversion's questions.
#include "LegacyFixture.h"

#include "app/document/OldVersionQuestions.h"
#include "app/document/KMediaPublisher.h"
#include "platform/Clock.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "tape/TapeTestSupport.h"

#include <optional>

namespace legacytest {

// The kind pairs with the class record that follows it: 2 with Stroke, 3 with TumbalText, up to 10
// with Image. The element builders leave enabled at its default, so a disabled element has to be
// put together by hand.
inline Bytes tapeObjectPart(int32_t kind, bool enabled = true)
{
    return cat({ record("TapeObject"), longBE(kind), byte(enabled ? 1 : 0) });
}

inline Bytes fileReference(const std::string& path) { return cat({ record("ZFile"), byte(0), text(path) }); }

inline Bytes macFileReference(const std::string& path)
{
    // The 2 is the length of the block after it, AA BB. The two must agree, or a reader would take
    // the value and the path from the wrong offsets.
    return cat({ record("ZFile"), byte(1), longBE(2), Bytes { 0xAA, 0xBB }, longBE(0x5A5A5A5A), text(path) });
}

inline Bytes colorObject(uint16_t r, uint16_t g, uint16_t b)
{
    // The casts keep the bits: a full 0xFFFF becomes -1 and is still written as FF FF.
    return cat({ record("ZColor"), shortBE(int16_t(r)), shortBE(int16_t(g)), shortBE(int16_t(b)) });
}

inline Bytes rectangleObject(int16_t x, int16_t y, int16_t w, int16_t h)
{
    return cat({ record("ZRectangle"), shortBE(x), shortBE(y), shortBE(w), shortBE(h) });
}

inline Bytes pause(int32_t seconds) { return cat({ tapeObjectPart(5), record("TumbalPause"), longBE(seconds) }); }

inline Bytes speech(const std::string& words, const std::string& voice, bool wait)
{
    return cat({ tapeObjectPart(4), record("TumbalSpeech"), text(words), text(voice), byte(wait) });
}

inline Bytes sound(const Bytes& file, bool wait)
{
    return cat({ tapeObjectPart(6), record("TumbalSound"), file, byte(wait) });
}

inline Bytes wipeOut(const Bytes& color, const Bytes& file, int32_t effect, int32_t withKind)
{
    return cat({ tapeObjectPart(7), record("WipeOut"), color, file, longBE(effect), longBE(withKind) });
}

inline Bytes movie(const Bytes& file, const Bytes& bounds, bool stoppable)
{
    return cat({ tapeObjectPart(9), record("QTMovie"), file, bounds, byte(stoppable) });
}

inline Bytes image(const Bytes& file, const Bytes& bounds, bool transparentWhite)
{
    return cat({ tapeObjectPart(10), record("Image"), file, bounds, byte(transparentWhite) });
}

// The points as a new stroke's bag holds them: direct, swapped, at least
// the 100 slots of its minimum.
inline Bytes stroke(const std::vector<int32_t>& values, int16_t pen, int16_t secondPen, const Bytes& color)
{
    // Six values give 100 slots, the last 94 of them zero, while the bag part still says 6 in use.
    // From 101 values on, the slots match the values.
    const int32_t slots = std::max<int32_t>(100, int32_t(values.size()));
    Bytes data;
    for (int32_t i = 0; i < slots; ++i)
        data = cat({ data, longBE(i < int32_t(values.size()) ? values[size_t(i)] : 0) });
    return cat({ tapeObjectPart(2), record("Stroke"), arrayPart(slots, true, data, 2, true),
        bagPart(int32_t(values.size()), 100, 100), shortBE(pen), shortBE(secondPen), color });
}

// A version-1 style of a font record alone.
inline Bytes windowsStyle(int32_t height, const std::string& face)
{
    // The face name fills a fixed field, so it must not be longer than 32 bytes. The 60 written
    // ahead is the size of the record: five longs (20), 8 single bytes and these 32. The record's
    // longs are little-endian, unlike the stream's own.
    Bytes name(32, 0);
    std::copy(face.begin(), face.end(), name.begin());
    return cat({ record("ZStyleInfo", 1), longBE(60), longLE(height), longLE(0), longLE(0), longLE(0), longLE(400),
        Bytes(8, 0), name });
}

inline Bytes macStyle(const Bytes& color, int16_t size, const std::string& face)
{
    // The qualified storedbytes::text matters: plain text is the helper that puts an int16 length
    // in front, as the face name needs.
    return cat({ record("ZStyleInfo", 2), storedbytes::text("MACD"), longBE(0), color, shortBE(size), shortBE(0),
        text(face) });
}

inline Bytes styledText(const std::string& words, const Bytes& style, int16_t justification, const Bytes& background)
{
    return cat({ record("ZStyledText"), text(words), style, shortBE(justification), background });
}

// Version 2 adds the highlight colour and flag.
inline Bytes textElement(int32_t version, const Bytes& styled, const Bytes& bounds, const std::string& voice,
    bool wait, bool transparent, bool useSpeech, const Bytes& highlight = {}, bool highlightText = true)
{
    Bytes out = cat({ tapeObjectPart(3), record("TumbalText", version), styled, bounds, text(voice), byte(wait),
        byte(transparent), byte(useSpeech) });
    // A version 1 call drops both highlight arguments without notice. A version 2 call has to pass
    // a colour, since the default is no bytes at all and the flag would then stand in the colour's
    // place.
    if (version >= 2)
        out = cat({ out, highlight, byte(highlightText) });
    return out;
}

// The tag decides which class the reader creates; the element's own bytes begin with the
// TapeObject record, whatever its class.
inline Bytes slot(const char* name, const Bytes& element) { return cat({ longBE(idOf(name)), element }); }

// The old tape: its array and bag parts, then its own.
inline Bytes tape(const std::vector<Bytes>& slots, int32_t position = 0, int32_t speed = 20, bool loop = false,
    bool hide = true)
{
    return cat({ arrayPart(int32_t(slots.size()), false, cat(slots)), bagPart(int32_t(slots.size()), 1, 0),
        record("Tape"), longBE(position), longBE(speed), byte(loop), byte(hide) });
}

inline Bytes document(const Bytes& tapeBytes) { return cat({ storedbytes::text("TUDF"), tapeBytes }); }

// Answers given in turn, each question counted.
class ScriptedQuestions : public OldVersionQuestions {
public:
    bool askToConvert() override
    {
        ++convertAsked;
        return convert;
    }
    int32_t askForNewProject(const KString& DefaultName, KString& Directory, KString& Name) override
    {
        ++projectAsked;
        defaultName = DefaultName.getBytes();
        Directory = KString(directory.c_str());
        Name = KString(name.c_str());
        // Directory and Name are filled in before this, so they are set even when the answer is 2,
        // the refusal.
        return projectOK ? 1 : 2;
    }
    bool askFromMacintosh() override
    {
        ++platformAsked;
        return macintosh;
    }

    bool convert = true;
    bool projectOK = true;
    bool macintosh = false;
    std::string directory;
    std::string name = "Converted";
    int convertAsked = 0, projectAsked = 0, platformAsked = 0;
    std::string defaultName;
};

class ConversionFixture : public TapeFixture {
protected:
    void SetUp() override
    {
        // Must come first: the folder used below is the base fixture's.
        TapeFixture::SetUp();
        // A text's record holds its highlight sound's.
        KSpeechExtrasLibrary::registerClasses();
        registerLegacyClasses();
        // These flags are global, so an answer from an earlier test would otherwise still count.
        legacyPlatformMatters = legacyPlatformKnown = legacyFromMacintosh = false;
        questions.directory = (folder / "Projects").string();
        std::filesystem::create_directories(folder / "Projects");
        std::filesystem::create_directories(folder / "Old" / "Media");
        OldVersionQuestions::setCurrent(&questions);
        // The retry's second passes at once.
        platform::setTickSource([] {
            // Each reading moves the clock on by 200, so a wait of 1000 ticks is over after five
            // more readings, without sleeping.
            static uint32_t now = 0;
            return now += 200;
        });
    }
    void TearDown() override
    {
        platform::setTickSource(nullptr);
        // The registered answerer is a member of this fixture and must not stay current once the
        // fixture is gone.
        OldVersionQuestions::setCurrent(nullptr);
        ZClass::unregisterAll();
        ZPath::removeAllFileTypes();
        TapeFixture::TearDown();
    }

    std::filesystem::path putOld(const Bytes& bytes, const std::string& name = "Story.TUO")
    {
        const auto p = folder / "Old" / name;
        std::ofstream(p, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
    void putMedia(const std::string& name, const std::string& contents)
    {
        std::ofstream(folder / "Old" / "Media" / name, std::ios::binary) << contents;
    }
    static KPath pathOf(const std::filesystem::path& p)
    {
        KPath out;
        out.setFromNativeString(KString(p.string().c_str()));
        return out;
    }
    // A folder's path ends with the separator.
    static KPath folderPathOf(const std::filesystem::path& p) { return pathOf(p.string() + "/"); }
    // Follows questions.name as it is at the time of the call.
    std::filesystem::path newProject() const { return folder / "Projects" / questions.name; }
    std::vector<std::string> alerts() const
    {
        std::vector<std::string> out;
        for (const auto& box : boxes.boxes())
            out.push_back(box.caption + ": " + box.text);
        return out;
    }

    ScriptedQuestions questions;
    MessageBoxAnswerer boxes;
};

}
