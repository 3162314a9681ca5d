/*
 * Builds project and actor files byte by byte, with bags that are stored in unusual or damaged
 * form, and checks what the document reader makes of them. The helpers nest from the inside out:
 * slots go into a bag, the bag into a tape, a tape into a sequence as a frame, and sequences into
 * an actor. The fixture's load puts the finished bytes into a file and opens it as a document. The
 * outcome is a full document, a partly read one, or null when it is refused, and in the damaged
 * cases no error may be recorded.
 */
#include "document/ProjectBytes.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "core/KFileReference.h"
#include "kernel/KDocument.h"
#include "support/ErrorRecorder.h"

#include <functional>
#include <vector>

using namespace tapebytes;

namespace {

// A bag whose slots are given as stored: objects (class ID and block, or a
// zero for an empty slot) or, for a direct bag, plain values.
Bytes bagOfSlots(bool direct, const std::vector<Bytes>& slots)
{
    // The number of slots is stored twice, once in the array and once in the bag around it, and
    // the two agree here. The damage lies in the direct flag or in the slots, not in the counts.
    const int32_t n = int32_t(slots.size());
    const Bytes array = block("KArray", { section(1, cat({ longBE(n), Bytes { uint8_t(direct) }, cat(slots) })) });
    return block("KBag", { section(1, cat({ array, longBE(n), longBE(1), longBE(0) })) });
}

// A filled slot is the class ID followed by the object's block; a bare longBE(0) in its place is
// an empty slot.
Bytes slot(const char* className, const Bytes& body) { return cat({ longBE(idOf(className)), body }); }

Bytes pauseSlot() { return slot("TumbalPause", pauseBlock(100)); }

Bytes tapeOfBag(const Bytes& bag, int16_t actorTape = 0)
{
    return block("Tape", { section(1, cat({ bag, longBE(0), longBE(20), setBlock(), shortBE(actorTape) })) });
}

// A frame is itself a tape, marked by the last value 1, with a single pause in it. An undamaged
// frame therefore counts one element.
Bytes frame() { return slot("Tape", tapeOfBag(bagOfSlots(false, { pauseSlot() }), 1)); }

Bytes sequenceOfBag(const Bytes& frames)
{
    return block("ActorSequence", { section(1, cat({ frames, stringBlock("Walk"), longBE(2), shortBE(1) })) });
}

Bytes actorOfBag(const Bytes& sequences)
{
    return block("Actor", { section(1, cat({ sequences, rectangleBlock(0, 0, 0, 0) })) });
}

// The hostile forms of a bag whose good slots are Good: direct, or with an
// empty slot between them.
struct Form {
    const char* label;
    // Makes the damaged bag from one good slot.
    std::function<Bytes(const Bytes&)> bag;
    // How many good objects must be left after reading.
    int32_t kept;
};

class StoredBagsTest : public TapeFixture {
protected:
    // Reads the document through the document reader; null when refused.
    KDocumentPtr load(const Bytes& bytes, int32_t typeCode)
    {
        // Used just to put the bytes into the file at path(); the empty reader takes nothing from
        // it, and the document opens the same file below.
        read(bytes, [](KFile&) {});
        KDocumentPtr document(new KDocument());
        KFileReferencePtr reference(new KFileReference(path()));
        document->setFileReference(*reference);
        document->setTypeCode(typeCode);
        if (!document->load())
            document.releaseObject();
        return document;
    }
};

// Four characters in one number, the first in the highest byte: T, U, D, F give 0x54554446. They
// are the same letters that open the project files built below.
constexpr int32_t kProjectCode = ('T' << 24) | ('U' << 16) | ('D' << 8) | 'F';

}

// A stored bag that is direct or holds an empty slot is damage wherever a
// reader takes objects from it: the document is partly read and nothing is
// fatal.
TEST_F(StoredBagsTest, DirectBagsAndEmptySlotsArePartlyReadDocuments)
{
    const Form forms[] = {
        { "direct", [](const Bytes&) { return bagOfSlots(true, { longBE(5), longBE(7) }); }, 0 },
        { "empty slot", [](const Bytes& good) { return bagOfSlots(false, { good, longBE(0), good }); }, 2 },
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.label);
        ErrorRecorder errors;
        {
            SCOPED_TRACE("a project tape's elements");
            KDocumentPtr document = load(projectDocument(tapeOfBag(f.bag(pauseSlot()))), kProjectCode);
            ASSERT_TRUE(document.hasObject());
            EXPECT_TRUE(document->isPartiallyRead());
            auto* tape = dynamic_cast<Tape*>(&document->getNamedObject(KString("Tape")));
            ASSERT_NE(tape, nullptr);
            EXPECT_EQ(tape->getSize(), f.kept);
            // What was kept must be the pauses, whose type is 5, and not something put in for the
            // empty slot.
            for (int32_t i = 0; i < tape->getSize(); ++i)
                EXPECT_EQ(tape->getTapeObjectAt(i).getType(), 5);
        }
        // The same damaged bag is placed at one of three depths of an actor, with the counts
        // expected at each level. Levels without damage keep one object. An empty slot among the
        // sequences gives 2, 1, 1; a direct bag there gives 0, and the loops over frames do not
        // run.
        struct Place {
            const char* label;
            Bytes actor;
            int32_t sequences, frames, elements;
        };
        const Bytes goodSequence = slot("ActorSequence", sequenceOfBag(bagOfSlots(false, { frame() })));
        const Place places[] = {
            { "an actor's sequences", actorOfBag(f.bag(goodSequence)), f.kept, 1, 1 },
            { "a sequence's frames", actorOfBag(bagOfSlots(false, std::vector<Bytes> { slot("ActorSequence", sequenceOfBag(f.bag(frame()))) })),
                1, f.kept, 1 },
            { "a frame's elements",
                actorOfBag(bagOfSlots(false,
                    { slot("ActorSequence",
                        sequenceOfBag(bagOfSlots(false, std::vector<Bytes> { slot("Tape", tapeOfBag(f.bag(pauseSlot()), 1)) }))) })),
                1, 1, f.kept },
        };
        for (const Place& p : places) {
            SCOPED_TRACE(p.label);
            const Bytes file = cat({ text("TUAC"), longBE(2), namedBag({ { "Actor", { "Actor", p.actor } } }) });
            KDocumentPtr document = load(file, Actor::kFileTypeCode);
            ASSERT_TRUE(document.hasObject());
            EXPECT_TRUE(document->isPartiallyRead());
            auto* actor = dynamic_cast<Actor*>(&document->getNamedObject(KString("Actor")));
            ASSERT_NE(actor, nullptr);
            ASSERT_EQ(actor->getSequenceCount(), p.sequences);
            for (int32_t s = 0; s < actor->getSequenceCount(); ++s) {
                ASSERT_EQ(actor->getSequenceAt(s).getFrameCount(), p.frames);
                for (int32_t k = 0; k < p.frames; ++k)
                    EXPECT_EQ(actor->getFrame(s, k).getSize(), p.elements);
            }
            document->removeAll();
        }
        // The recorder was set up before the first load of this form, so it covers the project and
        // the actor files. The damage is told through isPartiallyRead alone.
        EXPECT_TRUE(errors.empty()) << errors.codes().size();
    }
}

// Regression: a name whose object was stored as an empty slot stayed in the
// document, and asking for its object was a fatal stop.
TEST_F(StoredBagsTest, ANameStoredWithAnEmptySlotRefusesTheDocument)
{
    // Names and objects are two bags matched by position. With the names Tape and DocumentW and
    // the objects tape and zero, it is DocumentW that has no object.
    const auto namesAndSlots = [](const std::vector<std::string>& names, const std::vector<Bytes>& objects) {
        std::vector<Bytes> nameSlots;
        for (const std::string& n : names)
            nameSlots.push_back(slot("KString", stringBlock(n)));
        return block("KNamedBag", { section(1, cat({ bagOfSlots(false, nameSlots), bagOfSlots(false, objects) })) });
    };
    struct Case {
        const char* label;
        Bytes file;
        int32_t typeCode;
    };
    const Bytes tape = slot("Tape", tapeOfBag(bagOfSlots(false, { pauseSlot() })));
    const Case cases[] = {
        { "a story's tape", cat({ text("TUDF"), longBE(3), namesAndSlots({ "Tape" }, { longBE(0) }) }), kProjectCode },
        { "a story's page width",
            cat({ text("TUDF"), longBE(3), namesAndSlots({ "Tape", "DocumentW" }, { tape, longBE(0) }) }), kProjectCode },
        { "an actor file's actor", cat({ text("TUAC"), longBE(2), namesAndSlots({ "Actor" }, { longBE(0) }) }),
            Actor::kFileTypeCode },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ErrorRecorder errors;
        // Stricter than for a plain bag: a gap among elements leaves a partly read document, but a
        // name without its object refuses the whole file, even if it is just the page width.
        EXPECT_FALSE(load(c.file, c.typeCode).hasObject());
        EXPECT_TRUE(errors.empty()) << errors.codes().size();
    }
}

// Regression: every copy of a tape (publish, paste, undo) dropped the
// elements of the base classes that a file may hold, or made other
// elements of them: a publish differed from the project.
TEST_F(StoredBagsTest, ACopyKeepsElementsOfNoKindAsTheyAre)
{
    std::vector<Bytes> slots = { pauseSlot() };
    // Plain TapeObject elements with various type numbers. The last has 5, the type of a pause,
    // without being one, so a copy that chose the class by type would turn it into a pause.
    for (int16_t type : { 8, -1, 1000, 5 })
        slots.push_back(slot("TapeObject", tapeObjectBlock(type, true, "")));
    slots.push_back(slot("TapeGraphicObject", graphicObjectBlock(8, false, "mark", 1, 2, 30, 40)));
    ErrorRecorder errors;
    KDocumentPtr document = load(projectDocument(tapeOfBag(bagOfSlots(false, slots))), kProjectCode);
    ASSERT_TRUE(document.hasObject());
    auto* tape = dynamic_cast<Tape*>(&document->getNamedObject(KString("Tape")));
    ASSERT_NE(tape, nullptr);
    ASSERT_EQ(tape->getSize(), int32_t(slots.size()));
    TapePtr copy(new Tape());
    copy->copyFrom(*tape);
    ASSERT_EQ(copy->getSize(), tape->getSize());
    for (int32_t i = 0; i < copy->getSize(); ++i) {
        SCOPED_TRACE(i);
        const TapeObject& was = tape->getTapeObjectAt(i);
        const TapeObject& now = copy->getTapeObjectAt(i);
        // The copy must hold new elements of the same class and type, and they must belong to the
        // new tape, not to the one they came from.
        EXPECT_NE(&now, &was);
        EXPECT_EQ(now.getClass(), was.getClass());
        EXPECT_EQ(now.getType(), was.getType());
        EXPECT_EQ(now.isEnabled(), was.isEnabled());
        EXPECT_EQ(&now.getOwner(), copy.getObjectPointer());
    }
    // One pause and four plain elements come first, at 0 to 4, so 5 is the graphic element; its
    // bounds must come along with the copy.
    EXPECT_EQ(copy->getTapeObjectAt(5).getBounds(), KGraphicRectangle(1, 2, 30, 40));
    document->removeAll();
    EXPECT_TRUE(errors.empty()) << errors.codes().size();
}
