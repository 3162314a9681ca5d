/*
 * Checks the base tape elements: their stored records, copies, owner links and hit test. Records
 * are compared byte by byte with blocks built by the support helpers and then read into new
 * objects. Damaged or unfamiliar records are read as well, to see that the fields keep their
 * defaults and that the stream ends up behind the block.
 */
#include "tape/TapeTestSupport.h"

#include "support/ErrorRecorder.h"

using namespace tapebytes;

namespace {

class TapeObjectTest : public TapeFixture { };

TapeObject* element(int32_t type, bool enabled, const char* bookmark)
{
    // The caller takes over the bare pointer and should put it into a TapeObjectPtr at once. A new
    // element is enabled, so just the other case needs a call.
    auto* e = new TapeObject();
    e->setType(type);
    if (!enabled)
        e->disable();
    e->setBookmark(KString(bookmark));
    return e;
}

TEST_F(TapeObjectTest, RecordsAreWrittenAsLaidOutAndReadBack)
{
    // The type takes 16 bits with a sign in the record: 300 would be cut to 44 in a single byte,
    // and -3 has to come back negative.
    struct Case {
        const char* what;
        int32_t type;
        bool enabled;
        const char* bookmark;
    } cases[] = {
        { "plain", 5, true, "" },
        { "disabled with a bookmark", 1, false, "Intro" },
        { "type wider than 8 bits", 300, true, "" },
        { "negative type", -3, true, "x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapeObjectPtr source(element(c.type, c.enabled, c.bookmark));
        const Bytes want = tapeObjectBlock(int16_t(c.type), c.enabled, c.bookmark);
        EXPECT_EQ(hex(written([&](KFile& f) { source->writeToFile(f, 1); })), hex(want));

        TapeObjectPtr back(new TapeObject());
        // Set beforehand because the drawn mark is not part of the record; reading has to clear
        // it, or a freshly read element would count as already on the page.
        back->setDrawn(true);
        int32_t stopped = 0;
        read(want, [&](KFile& f) { back->readFromFile(f); }, &stopped);
        EXPECT_EQ(back->getType(), c.type);
        EXPECT_EQ(back->isEnabled(), c.enabled);
        // An empty bookmark is compared as "" without calling getText, so the check does not
        // depend on what getText gives for an empty string.
        EXPECT_EQ(std::string(back->getBookmark().isEmpty() ? "" : back->getBookmark().getText()), c.bookmark);
        EXPECT_FALSE(back->isDrawn());
        EXPECT_EQ(stopped, int32_t(want.size()));
    }
}

TEST_F(TapeObjectTest, GraphicRecordNestsTheBaseBlockAndTheBounds)
{
    TapeGraphicObjectPtr source(new TapeGraphicObject());
    source->setType(2);
    source->setBookmark(KString("B"));
    source->setBounds(KGraphicRectangle(10, -20, 300, 40));
    const Bytes want = graphicObjectBlock(2, true, "B", 10, -20, 300, 40);
    EXPECT_EQ(hex(written([&](KFile& f) { source->writeToFile(f, 1); })), hex(want));

    TapeGraphicObjectPtr back(new TapeGraphicObject());
    read(want, [&](KFile& f) { back->readFromFile(f); });
    EXPECT_EQ(back->getRectangle(), KGraphicRectangle(10, -20, 300, 40));
    // The base class has no extent apart from the stored rectangle, so both answers agree.
    EXPECT_EQ(back->getBounds(), KGraphicRectangle(10, -20, 300, 40));
    EXPECT_EQ(back->getType(), 2);
}

// Only a first section 1 is read; newer records with more sections still
// read, and the stream always ends up after the block.
TEST_F(TapeObjectTest, SectionsOtherThanTheFirstOneAreSkipped)
{
    // The contents of a valid section 1: type 7, one byte of 0 and the bookmark "m". Under section
    // number 2 the same bytes must have no effect, which leaves the type at 0.
    const Bytes fields = cat({ shortBE(7), Bytes { 0 }, stringBlock("m") });
    struct Case {
        const char* what;
        Bytes bytes;
        int32_t type;
    } cases[] = {
        { "first section numbered 2", block("TapeObject", { section(2, fields) }), 0 },
        { "a further section", block("TapeObject", { section(1, fields), section(3, longBE(99)) }), 7 },
        { "more in section 1", block("TapeObject", { section(1, cat({ fields, longBE(5) })) }), 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The four bytes behind the block show where reading stopped: had part of the block been
        // left over or too much been taken, the next long would not be 0x12345678.
        const Bytes bytes = cat({ c.bytes, longBE(0x12345678) });
        TapeObjectPtr back(new TapeObject());
        int32_t stopped = 0;
        int32_t after = 0;
        // The position and the following long are taken inside the call, while the file is at
        // hand.
        read(bytes, [&](KFile& f) {
            back->readFromFile(f);
            stopped = f.getPosition();
            f.readLong(after);
        });
        EXPECT_EQ(back->getType(), c.type);
        EXPECT_EQ(stopped, int32_t(c.bytes.size()));
        EXPECT_EQ(after, 0x12345678);
    }
}

TEST_F(TapeObjectTest, TruncatedRecordLeavesDefaults)
{
    const Bytes whole = tapeObjectBlock(4, false, "Long bookmark");
    // The cuts fall at different depths, from the first bytes of the block to just before its end.
    for (size_t cut : { size_t(3), size_t(17), size_t(24), whole.size() - 2 }) {
        SCOPED_TRACE(cut);
        TapeObjectPtr back(new TapeObject());
        read(Bytes(whole.begin(), whole.begin() + long(cut)), [&](KFile& f) { back->readFromFile(f); });
        // The type is 4 if it was read before the data ran out and 0 if not; a value put together
        // from part of the bytes would be neither.
        EXPECT_TRUE(back->getType() == 0 || back->getType() == 4);
    }
}

TEST_F(TapeObjectTest, TypeNames)
{
    // An unknown code such as 12 gives an empty name and not an error.
    const std::pair<int32_t, const char*> names[] = { { 0, "None" }, { 1, "Wait" }, { 2, "Stroke" },
        { 7, "Page Transition" }, { 8, "Ulvo Macro" }, { 10, "Image" }, { 11, "Actor" }, { 12, "" } };
    for (const auto& [code, name] : names) {
        KStringPtr s(TapeObject::getTypeName(code));
        EXPECT_EQ(std::string(s->isEmpty() ? "" : s->getText()), name) << code;
    }
}

TEST_F(TapeObjectTest, CopiesTakeKindFlagAndBookmarkButNoOwner)
{
    TapePtr tape(new Tape());
    TapeObjectPtr source(element(5, false, "Mark"));
    tape->insertTapeObject(*source);
    // The source now has an owner and a drawn mark, so their absence from the copy shows that they
    // were left out on purpose.
    source->setDrawn(true);

    TapeObjectPtr copy(new TapeObject(*source));
    EXPECT_EQ(copy->getType(), 5);
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(copy->getBookmark() == "Mark");
    EXPECT_FALSE(copy->hasOwner());
    EXPECT_FALSE(copy->isDrawn());

    TapeObjectPtr other(new TapeObject());
    // copyFrom must carry over the same fields as the copy constructor and leave the source as it
    // was, with its bookmark and owner.
    other->copyFrom(*source);
    EXPECT_TRUE(other->getBookmark() == "Mark");
    EXPECT_TRUE(source->getBookmark() == "Mark");
    EXPECT_TRUE(source->hasOwner());
}

TEST_F(TapeObjectTest, BaseAnswersAndOwner)
{
    TapeObjectPtr e(new TapeObject());
    EXPECT_EQ(e->getBounds(), KGraphicRectangle());
    {
        ErrorRecorder errors;
        // Asking for a missing owner reports error 18, while getOwnerPtr below answers false
        // without needing one. Code that may meet an element outside a tape should use the latter.
        e->getOwner();
        EXPECT_TRUE(errors.hasCode(18));
    }
    TapePtr owner;
    EXPECT_FALSE(e->getOwnerPtr(owner));
    TapePtr tape(new Tape());
    e->setOwner(*tape);
    EXPECT_TRUE(e->getOwnerPtr(owner));
    EXPECT_EQ(&owner.getObject(), &tape.getObject());
    // Gives up the test's own hold on the tape before the element's link is cleared.
    owner.releaseObject();
    e->clearOwner();
    EXPECT_FALSE(e->hasOwner());
}

TEST_F(TapeObjectTest, GraphicContainsPointExcludesRightAndBottomEdges)
{
    TapeGraphicObjectPtr g(new TapeGraphicObject());
    // x runs from 10 to 14 and y from 20 to 23: 10 + 5 = 15 and 20 + 4 = 24 are the first values
    // outside.
    g->setBounds(KGraphicRectangle(10, 20, 5, 4));
    EXPECT_TRUE(g->containsPoint(KGraphicPoint(10, 20)));
    EXPECT_TRUE(g->containsPoint(KGraphicPoint(14, 23)));
    EXPECT_FALSE(g->containsPoint(KGraphicPoint(15, 23)));
    EXPECT_FALSE(g->containsPoint(KGraphicPoint(14, 24)));
    EXPECT_FALSE(g->containsPoint(KGraphicPoint(9, 20)));
}

}
