/*
 * Checks class blocks byte by byte in both directions: what KClassWriter puts on disk, and how
 * KClassReader walks, skips or rejects blocks the tests assemble themselves. The fixture registers
 * the classes, supplies a scratch file and sets the read tolerance, and each test then drives a
 * writer or reader over an open KFile. The layout is a 16-byte header (class ID, version, length
 * of what follows, section count) and then sections, each with an 8-byte header of tag and length,
 * where the length includes those 8 bytes. Calls go begin, newSection or nextSection, then end,
 * with nested blocks closed before the outer one. Many tests put a marker long after the block to
 * show that reading goes on in step.
 */
#include "ClassBlockBytes.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <functional>
#include <string>
#include <vector>

using namespace blockbytes;

namespace {

// StreamAlpha and StreamBeta add nothing to KThing and are siblings, so a block of one is a plain
// class mismatch for a reader that expects the other.
class StreamAlpha : public KThing {
    K_DECLARE_CLASS(StreamAlpha)
};
K_DEFINE_CLASS(StreamAlpha)

class StreamBeta : public KThing {
    K_DECLARE_CLASS(StreamBeta)
};
K_DEFINE_CLASS(StreamBeta)

class ClassBlock : public testing::Test {
protected:
    void SetUp() override
    {
        // This comes first because both stream classes take KThing's static class as their parent,
        // which is there only once KThing is registered.
        registerStreamClasses();
        // The registry outlives a single test, so the classes are registered only when absent.
        // Version 3 is the second long in the StreamAlpha blocks below, and differs from
        // StreamBeta's 1 so that mixed-up versions show.
        if (!KClass::isRegistered("StreamAlpha"))
            StreamAlpha::registerClass("StreamAlpha", KThing::getStaticClass(), 3);
        if (!KClass::isRegistered("StreamBeta"))
            StreamBeta::registerClass("StreamBeta", KThing::getStaticClass(), 1);
        // Fetched again for each test, since emptying the registry releases the old records and a
        // kept pointer would dangle.
        alpha = StreamAlpha::getStaticClass();
        beta = StreamBeta::getStaticClass();
    }

    int32_t alphaID() const { return idOf("StreamAlpha"); }

    ScratchFile scratch;
    // Starts each test with mode LeaveOut and zero counters, so the counter checks see only that
    // test's own blocks. Tests that need another mode open a second scope inside this one.
    ToleranceScope tolerance { KReadTolerance::LeaveOut };
    KClass* alpha = nullptr;
    KClass* beta = nullptr;
};

// begin is given neither lengths nor a section count, so the final header values depend on what is
// written after it. The expected bytes are spelled out long by long rather than made with the
// block helper, and each case runs in direct and in-memory mode, which must give the same file.
TEST_F(ClassBlock, WriterPatchesLengthsAndCounts)
{
    struct Case {
        const char* name;
        std::function<void(KFile&, KClass*)> write;
        Bytes expected;
    };
    const int32_t id = idOf("StreamAlpha");
    const Case cases[] = {
        { "no section", [](KFile& f, KClass* c) {
              KClassWriter w;
              w.begin(f, c);
              w.end();
          },
            cat({ longBE(id), longBE(3), longBE(0), longBE(0) }) },
        { "one section with a long: 28 bytes", [](KFile& f, KClass* c) {
              KClassWriter w;
              w.begin(f, c);
              w.newSection(1);
              f.writeLong(7);
              w.end();
          },
            cat({ longBE(id), longBE(3), longBE(12), longBE(1), longBE(1), longBE(12), longBE(7) }) },
        { "two sections, an empty one last", [](KFile& f, KClass* c) {
              KClassWriter w;
              w.begin(f, c);
              w.newSection(1);
              f.writeShort(-2);
              // Starting a section also finishes the one before; there is no call to end a
              // section. Section 1 comes to 8 + 2 = 10, the empty section 5 to 8, and the block
              // length to 18.
              w.newSection(5);
              w.end();
          },
            cat({ longBE(id), longBE(3), longBE(18), longBE(2), longBE(1), longBE(10), shortBE(-2), longBE(5), longBE(8) }) },
        { "a nested block counts in the outer lengths", [](KFile& f, KClass* c) {
              KClassWriter outer;
              outer.begin(f, c);
              outer.newSection(1);
              {
                  KClassWriter inner;
                  inner.begin(f, KClass::findClass("StreamBeta"));
                  inner.newSection(2);
                  f.writeLong(-1);
                  // The inner block must end before the outer section goes on, so that the 'z'
                  // belongs to outer section 1. The inner block takes 16 + 12 = 28 bytes, which
                  // makes the outer section 8 + 28 + 1 = 37.
                  inner.end();
              }
              f.writeChar('z');
              outer.end();
          },
            cat({ longBE(id), longBE(3), longBE(37), longBE(1), longBE(1), longBE(37),
                longBE(idOf("StreamBeta")), longBE(1), longBE(12), longBE(1), longBE(2), longBE(12), longBE(-1), text("z") }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (KFileMode mode : { kFileModeDirect, kFileModeWriteToMemory }) {
            const Bytes got = scratch.written([&](KFile& f) { c.write(f, alpha); }, mode);
            EXPECT_EQ(hex(got), hex(c.expected)) << "mode " << mode;
        }
    }
}

TEST_F(ClassBlock, ReaderGivesVersionSectionsAndTags)
{
    // The block holds two sections of different data sizes under tags that are not consecutive, so
    // tags have to come from the file and not from a running index.
    const Bytes bytes = cat({ block(alphaID(), 3, { section(4, longBE(11)), section(9, shortBE(5)) }), longBE(0x51) });
    for (KFileMode mode : { kFileModeDirect, kFileModeReadAll }) {
        scratch.read(bytes, [&](KFile& f) {
            KClassReader r;
            int32_t version = 0, count = 0, tag = 0;
            r.begin(f, alpha, version, count);
            EXPECT_EQ(version, 3);
            EXPECT_EQ(count, 2);
            r.nextSection(tag);
            EXPECT_EQ(tag, 4);
            // The data size leaves out the section header: the stored length is 12, less 8 gives
            // 4.
            EXPECT_EQ(r.getSectionDataSize(), 4);
            // Not read at all: the next section is still found.
            r.nextSection(tag);
            EXPECT_EQ(tag, 9);
            int16_t s = 0;
            f.readShort(s);
            EXPECT_EQ(s, 5);
            // Once the sections are used up, nextSection gives tag -1, which is the end signal
            // that reading loops test for.
            r.nextSection(tag);
            EXPECT_EQ(tag, -1);
            r.end();
            int32_t after = 0;
            f.readLong(after);
            EXPECT_EQ(after, 0x51);
            EXPECT_EQ(f.getError(), 0);
        }, mode);
    }
    // Asking for a section after the last one is the full walk, so neither pass counts as
    // unfinished, even though section 4's data was left unread.
    EXPECT_EQ(KReadTolerance::unfinishedBlocks, 0);
}

TEST_F(ClassBlock, EmptyBlockHasNoSection)
{
    scratch.read(block(alphaID(), 3, {}), [&](KFile& f) {
        KClassReader r;
        // The count starts at -1 so that the 0 checked below must have been stored by begin.
        int32_t version = 0, count = -1, tag = 0;
        r.begin(f, alpha, version, count);
        EXPECT_EQ(count, 0);
        r.nextSection(tag);
        EXPECT_EQ(tag, -1);
        r.end();
        // Only the 16-byte header was consumed; end has nothing to skip.
        EXPECT_EQ(f.getPosition(), 16);
    });
}

TEST_F(ClassBlock, EndSkipsUnreadSectionsAndCountsTheBlock)
{
    const Bytes bytes = cat({ block(alphaID(), 3, { section(1, longBE(1)), section(2, longBE(2)) }), longBE(0x77) });
    scratch.read(bytes, [&](KFile& f) {
        KClassReader r;
        int32_t version = 0, count = 0, tag = 0;
        r.begin(f, alpha, version, count);
        r.nextSection(tag);
        int32_t v = 0;
        f.readLong(v);
        EXPECT_EQ(v, 1);
        // Section 2 was never entered. end still has to move to the end of the block, so that the
        // next long is the marker 0x77 and not section 2's tag.
        r.end();
        f.readLong(v);
        EXPECT_EQ(v, 0x77);
    });
    // Leaving out a whole section is what counts as unfinished, in contrast to the next test,
    // where only the tail of the last section is left.
    EXPECT_EQ(KReadTolerance::unfinishedBlocks, 1);
}

TEST_F(ClassBlock, ReaderStoppingInsideTheLastSectionGoesOnAfterTheBlock)
{
    const Bytes bytes = cat({ block(alphaID(), 3, { section(1, cat({ longBE(1), longBE(2) })) }), longBE(0x99) });
    scratch.read(bytes, [&](KFile& f) {
        KClassReader r;
        int32_t version = 0, count = 0, tag = 0;
        r.begin(f, alpha, version, count);
        r.nextSection(tag);
        int32_t v = 0;
        f.readLong(v);
        r.end();
        // 16 bytes of block header, 8 of section header and two longs make 32. Reading had stopped
        // at 28, so end skipped the second long.
        EXPECT_EQ(f.getPosition(), 32);
        f.readLong(v);
        EXPECT_EQ(v, 0x99);
    });
    EXPECT_EQ(KReadTolerance::unfinishedBlocks, 0);
}

TEST_F(ClassBlock, NestingBeyondTheLimitMakesTheFileUnreadable)
{
    // Built from the inside out: each round wraps the block so far in a new section 1, adding 16 +
    // 8 = 24 bytes. After 250 rounds the file has 16 + 250 * 24 = 6016 bytes and is well formed,
    // so only its depth can make it fail.
    Bytes nested = block(alphaID(), 3, {});
    for (int i = 0; i < 250; ++i)
        nested = block(alphaID(), 3, { section(1, nested) });
    scratch.read(nested, [&](KFile& f) {
        // All readers stay open together, one per level. The unique_ptr keeps each at a fixed
        // address while the vector grows.
        std::vector<std::unique_ptr<KClassReader>> readers;
        int32_t tag = 0;
        for (int depth = 0; depth < 250; ++depth) {
            readers.push_back(std::make_unique<KClassReader>());
            int32_t version = 0, count = 0;
            readers.back()->begin(f, alpha, version, count);
            readers.back()->nextSection(tag);
            // Each level but the innermost holds a section 1, so any other tag within these 250
            // steps means that the reader has given up.
            if (tag != 1)
                break;
        }
        // The exact limit is left open: the reader that failed is counted too, and the total must
        // lie between 101 and 249.
        EXPECT_LT(readers.size(), 250u);
        EXPECT_GT(readers.size(), 100u) << "ordinary nesting still reads";
        EXPECT_EQ(f.getRemaining(), 0);
        // Innermost first, as nested blocks must close. This includes the reader whose begin or
        // nextSection failed, for which end must still be callable.
        for (auto it = readers.rbegin(); it != readers.rend(); ++it)
            (*it)->end();
    });
}

TEST_F(ClassBlock, MismatchInLenientModesPassesOverTheWholeBlock)
{
    // The sections take 12 and 8 + 3 = 11 bytes, so passing over the block means moving 16 + 23 =
    // 39 bytes to reach the marker.
    const Bytes bytes = cat({ block(idOf("StreamBeta"), 1, { section(1, longBE(5)), section(2, text("xyz")) }), longBE(0x1234) });
    for (int32_t mode : { KReadTolerance::KeepEmpty, KReadTolerance::LeaveOut }) {
        SCOPED_TRACE(mode);
        // Besides setting the mode, the scope clears the counters, so the second round also
        // expects exactly one mismatch.
        ToleranceScope scope(mode);
        scratch.read(bytes, [&](KFile& f) {
            KClassReader r;
            int32_t version = 0, count = -1, tag = 0;
            r.begin(f, alpha, version, count);
            // The file says two sections, but the caller is told 0. A loop over the count or over
            // the tags therefore does nothing with foreign data.
            EXPECT_EQ(count, 0);
            r.nextSection(tag);
            EXPECT_EQ(tag, -1);
            r.end();
            int32_t after = 0;
            f.readLong(after);
            EXPECT_EQ(after, 0x1234) << "what follows the block is read in step";
            EXPECT_EQ(f.getError(), 0);
        });
        EXPECT_EQ(KReadTolerance::mismatchedBlocks, 1);
        // The skipped sections count as part of the mismatch and not as an unfinished block as
        // well.
        EXPECT_EQ(KReadTolerance::unfinishedBlocks, 0);
    }
}

TEST_F(ClassBlock, MismatchInStrictModeIsErrorAndReadsOn)
{
    ToleranceScope scope(KReadTolerance::Strict);
    scratch.read(block(idOf("StreamBeta"), 1, { section(6, longBE(5)) }), [&](KFile& f) {
        ErrorRecorder errors;
        KClassReader r;
        int32_t version = 0, count = 0, tag = 0;
        r.begin(f, alpha, version, count);
        // Strict mode reports error 31 but does not refuse the block: the count, tag and data
        // below are those of the StreamBeta block.
        EXPECT_EQ(errors.reports(), (std::vector<ErrorRecorder::Report> { { 31, "KClassReader::begin" } }));
        EXPECT_EQ(count, 1);
        r.nextSection(tag);
        EXPECT_EQ(tag, 6);
        int32_t v = 0;
        f.readLong(v);
        EXPECT_EQ(v, 5);
        r.end();
    });
    // The counter belongs to the lenient modes; here the mismatch shows up as a reported error
    // instead.
    EXPECT_EQ(KReadTolerance::mismatchedBlocks, 0);
}

TEST_F(ClassBlock, SkipBlockAndReadObject)
{
    const Bytes bytes = cat({ block(idOf("Unheard"), 9, { section(1, text("abcdef")) }), stringBlock("Hi"), longBE(0x42) });
    scratch.read(bytes, [&](KFile& f) {
        EXPECT_FALSE(KClassReader::isClassReadable(idOf("Unheard")));
        EXPECT_FALSE(KClassReader::isClassReadable(0));
        EXPECT_TRUE(KClassReader::isClassReadable(idOf("KString")));
        // An object of an unregistered class gives null, but its block of 16 + 8 + 6 = 30 bytes
        // must still be consumed, or the string after it could not be read.
        EXPECT_EQ(KClassReader::readObject(f, idOf("Unheard")), nullptr);
        KThing* object = KClassReader::readObject(f, idOf("KString"));
        // Inside a lambda a failed ASSERT leaves only the lambda; the helper then still closes the
        // file.
        ASSERT_NE(object, nullptr);
        KStringPtr held(dynamic_cast<KString*>(object));
        EXPECT_TRUE(*held == "Hi");
        int32_t after = 0;
        f.readLong(after);
        EXPECT_EQ(after, 0x42);
    });
}

TEST_F(ClassBlock, MisuseIsReported)
{
    struct Case {
        const char* name;
        std::function<void(KFile&)> act;
        std::vector<ErrorRecorder::Report> expected;
    };
    const Case cases[] = {
        { "writer begin without a class", [](KFile& f) {
              KClassWriter w;
              w.begin(f, nullptr);
          },
            { { 18, "KClassWriter::begin" } } },
        { "writer section and end without begin", [](KFile&) {
              KClassWriter w;
              w.newSection(1);
              w.end();
          },
            { { 18, "KClassWriter::newSection" }, { 18, "KClassWriter::end" } } },
        { "reader without begin", [](KFile&) {
              KClassReader r;
              int32_t tag = 0;
              r.nextSection(tag);
              r.skipSection();
              r.end();
          },
            { { 18, "KClassReader::nextSection" }, { 18, "KClassReader::skipSection" }, { 18, "KClassReader::end" } } },
        { "writer destroyed open", [this](KFile& f) {
              KClassWriter w;
              w.begin(f, alpha);
          },
            { { 43, "KClassWriter::~KClassWriter()" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Used only to get an open file; the bytes it returns do not matter here.
        scratch.written([&](KFile& f) {
            ErrorRecorder errors;
            c.act(f);
            EXPECT_EQ(errors.reports(), c.expected);
        });
    }

    scratch.read(block(alphaID(), 3, {}), [&](KFile& f) {
        // The inner braces destroy the reader before the check. Unlike the writer, a reader whose
        // begin got no class still reports 43 when destroyed without end.
        ErrorRecorder errors;
        {
            KClassReader r;
            int32_t version = 0, count = 0;
            r.begin(f, nullptr, version, count);
        }
        EXPECT_EQ(errors.reports(),
            (std::vector<ErrorRecorder::Report> { { 18, "KClassReader::begin" }, { 43, "KClassReader::~KClassReader()" } }));
    });
}

// Lengths and counts that do not fit what holds them make the file
// unreadable; nothing is read past them and nothing is allocated for them.
TEST_F(ClassBlock, DamagedBlocksFailAsUnreadable)
{
    const int32_t id = alphaID();
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // Each case breaks one rule. 0x7FFFFFF0 plus the 16-byte header no longer fits in int32_t; two
    // sections need at least 16 bytes where the block has 12; a section of 20 starting at 16 would
    // end at 36, past the block's end at 28. In the last case the nested block claims 16 + 12 = 28
    // bytes in a section holding 24, with more file data behind it, so checking against the file's
    // end alone would not catch it.
    const Case cases[] = {
        { "truncated header", cat({ longBE(id), longBE(3), longBE(0) }) },
        { "block longer than the file", cat({ longBE(id), longBE(3), longBE(0x7FFFFFF0), longBE(1), longBE(1), longBE(12), longBE(7) }) },
        { "negative block length", cat({ longBE(id), longBE(3), longBE(-4), longBE(0) }) },
        { "negative section count", cat({ longBE(id), longBE(3), longBE(12), longBE(-1), longBE(1), longBE(12), longBE(7) }) },
        { "more sections than room", cat({ longBE(id), longBE(3), longBE(12), longBE(2), longBE(1), longBE(12), longBE(7) }) },
        { "section shorter than its header", cat({ longBE(id), longBE(3), longBE(12), longBE(1), longBE(1), longBE(4), longBE(7) }) },
        { "section past its block", cat({ longBE(id), longBE(3), longBE(12), longBE(1), longBE(1), longBE(20), longBE(7), longBE(8) }) },
        { "negative section length", cat({ longBE(id), longBE(3), longBE(12), longBE(1), longBE(1), longBE(-12), longBE(7) }) },
        { "truncated section", cat({ longBE(id), longBE(3), longBE(12), longBE(1), longBE(1), longBE(12) }) },
        { "nested block longer than its section",
            block(id, 3, { section(1, cat({ longBE(idOf("StreamBeta")), longBE(1), longBE(12), longBE(1), longBE(1), longBE(12) })), section(2, longBE(0)) }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (KFileMode mode : { kFileModeDirect, kFileModeReadAll }) {
            KReadTolerance::resetCounters();
            scratch.read(c.bytes, [&](KFile& f) {
                ErrorRecorder errors;
                KClassReader r;
                int32_t version = 0, count = 0, tag = 0;
                r.begin(f, alpha, version, count);
                int32_t tags = 0;
                // The limit of 4 keeps the loop finite should nextSection fail to give -1 on
                // damaged data.
                for (r.nextSection(tag); tag != -1 && tags < 4; r.nextSection(tag), ++tags) {
                    if (tag == 1) {
                        // Whatever the section holds is a nested block.
                        KClassReader inner;
                        int32_t v = 0, n = 0, t = 0;
                        inner.begin(f, beta, v, n);
                        inner.nextSection(t);
                        inner.end();
                    }
                }
                r.end();
                // Damage in the data shows as an error on the file, not as a reported error;
                // reports are for misuse and strict mismatches.
                EXPECT_TRUE(errors.empty());
                EXPECT_NE(f.getError(), 0) << "mode " << mode;
                // Only the nested case gets as far as one section; its inner failure must then
                // stop the outer reader too.
                EXPECT_LE(tags, 1);
                EXPECT_EQ(f.getRemaining(), 0) << "reading stops at the end of the file";
            }, mode);
        }
    }
}

TEST_F(ClassBlock, FitsChecksAgainstSectionAndFile)
{
    scratch.read(cat({ block(alphaID(), 3, { section(1, longBE(1)) }), longBE(2) }), [&](KFile& f) {
        KClassReader r;
        int32_t version = 0, count = 0, tag = 0;
        r.begin(f, alpha, version, count);
        r.nextSection(tag);
        // Asked before any data is read, so all 4 bytes of the section are still available;
        // exactly 4 is within bounds.
        EXPECT_TRUE(r.fits(4));
        EXPECT_TRUE(r.fits(0));
        EXPECT_EQ(f.getError(), 0);
        // A failed check is not just an answer: it also sets the file's error, and after that
        // nextSection gives -1.
        EXPECT_FALSE(r.fits(5)) << "the next 4 bytes of the file lie outside the section";
        EXPECT_NE(f.getError(), 0);
        r.nextSection(tag);
        EXPECT_EQ(tag, -1);
        r.end();
    });
}

}
