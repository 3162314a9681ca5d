/*
 * Checks how KTextStyle and KTextStyleRun start out, copy, register, and go to and from a file.
 * Expected bytes come from the block builders in the support header, so the stored format is
 * tested independently of the classes' own writing code. Reading tests put several blocks in one
 * file or damage a block, then check both the values and where reading stopped.
 */
#include "TextTestSupport.h"

#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

using namespace texttest;

namespace {

// GoogleTest makes a new fixture for each test, so each has its own scratch file. The classes are
// registered before the test body runs.
class TextStyleTest : public testing::Test {
protected:
    void SetUp() override { registerTextClasses(); }
    ScratchFile scratch;
};

TEST_F(TextStyleTest, DefaultsAreStandardFontOneInOpaqueBlack)
{
    const KTextStyle s;
    EXPECT_EQ(std::string(s.getFont().getName().getText()), "Arial");
    EXPECT_EQ(s.getFont().getSize(2), 11.0);
    EXPECT_EQ(s.getColor(), KColor(kColorBlack));
    EXPECT_EQ(s.getColor().getTransparency(), 0.0);
    const KTextStyleRun r;
    EXPECT_EQ(r.getLength(), 0);
    EXPECT_EQ(r.getColor(), KColor(kColorBlack));
    EXPECT_EQ(std::string(r.getFont().getName().getText()), "Arial");
}

TEST_F(TextStyleTest, StoredFormsAreWrittenByteForByte)
{
    const KTextStyle s(font("Times New Roman", 14.5, kFontStyleBold), KColor(0x1200, 0xFF00, 0x0100));
    const Bytes fontBytes = fontBlock("Times New Roman", 14.5, 2, 1);
    const Bytes colourBytes = colorBlock(0x1200, 0xFF00, 0x0100);
    // The second argument of writeToFile is 9 here and 0 for the run below, and the expected bytes
    // depend on neither. The style is const, so a temporary copy is written.
    EXPECT_EQ(hex(scratch.written([&](KFile& f) { KTextStyle(s).writeToFile(f, 9); })),
        hex(styleBlock(fontBytes, colourBytes)));
    // A run nests a whole style block before its length.
    KTextStyleRun run(s, -3);
    EXPECT_EQ(hex(scratch.written([&](KFile& f) { run.writeToFile(f, 0); })),
        hex(runBlock(styleBlock(fontBytes, colourBytes), -3)));
}

TEST_F(TextStyleTest, StoredRunsAndStylesReadBack)
{
    const Bytes nested = styleBlock(fontBlock("Courier New", 10.0, 1, 6), colorBlock(1, 2, 3, 0.25));
    KTextStyleRun run;
    KTextStyle alone;
    // The second block can be read properly only if the run stops exactly at the end of its own
    // block.
    const Bytes bytes = cat({ runBlock(nested, 42), nested });
    const int32_t end = scratch.read(bytes, [&](KFile& f) {
        run.readFromFile(f);
        alone.readFromFile(f);
    });
    EXPECT_EQ(end, int32_t(bytes.size()));
    EXPECT_EQ(run.getLength(), 42);
    const KTextStyle* both[] = { &run, &alone };
    // Both objects are checked through the base class, since a run must give back its nested style
    // just as a plain style does.
    for (const KTextStyle* s : both) {
        EXPECT_EQ(std::string(s->getFont().getName().getText()), "Courier New");
        EXPECT_EQ(s->getFont().getSize(1), 10.0);
        EXPECT_EQ(s->getFont().getStyle().getFlags(), 6u);
        EXPECT_EQ(s->getColor(), KColor(1, 2, 3, 0.25));
    }

    // Written by the class and read into a fresh run.
    KTextStyleRun written(KTextStyle(font("DejaVu Sans", 9.0, kFontStyleItalic), KColor(kColorRed)), 7);
    KTextStyleRun back;
    scratch.read(scratch.written([&](KFile& f) { written.writeToFile(f, 1); }),
        [&](KFile& f) { back.readFromFile(f); });
    EXPECT_EQ(back.getLength(), 7);
    EXPECT_EQ(back.getColor(), KColor(kColorRed));
    EXPECT_EQ(back.getFont().getName(), written.getFont().getName());
    EXPECT_EQ(back.getFont().getStyle(), written.getFont().getStyle());
}

TEST_F(TextStyleTest, OtherFirstTagsAndDamagedBlocksLeaveTheValue)
{
    const Bytes nested = styleBlock(fontBlock("Courier New", 10.0, 1, 6), colorBlock(1, 2, 3));
    // Each block is well formed but carries a section tag other than the 1 that the builders use
    // for real data. Its contents must be skipped, not taken over.
    struct Case {
        const char* what;
        bool plainStyle;
        Bytes bytes;
    } cases[] = {
        { "style of tag 2", true,
            block("KTextStyle", { section(2, cat({ fontBlock("X", 1.0, 2, 0), colorBlock(9, 9, 9) })) }) },
        { "run of tag 0", false, block("KTextStyleRun", { section(0, cat({ nested, longBE(5) })) }) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTextStyleRun run(KTextStyle(font("Arial", 12.0), KColor(kColorBlue)), 3);
        KTextStyle after;
        const Bytes bytes = cat({ c.bytes, nested });
        const int32_t end = scratch.read(bytes, [&](KFile& f) {
            // The qualified call reads a bare KTextStyle block into the style part of the run,
            // bypassing the run's own reader, which expects a KTextStyleRun block.
            if (c.plainStyle)
                run.KTextStyle::readFromFile(f);
            else
                run.readFromFile(f);
            // This read starts wherever the skipped block left the file, so a wrong skip shows up
            // in the colour and the end position.
            after.readFromFile(f);
        });
        EXPECT_EQ(run.getLength(), 3);
        EXPECT_EQ(end, int32_t(bytes.size()));
        // What follows is read in step.
        EXPECT_EQ(after.getColor(), KColor(1, 2, 3));
    }
    {
        // Tag 2 of a style leaves font and colour.
        KTextStyle s(font("Arial", 12.0), KColor(kColorBlue));
        scratch.read(cases[0].bytes, [&](KFile& f) { s.readFromFile(f); });
        EXPECT_EQ(s.getColor(), KColor(kColorBlue));
        EXPECT_EQ(s.getFont().getSize(2), 12.0);
    }
    {
        // Blocks cut short, or a section too short for the length, fail
        // without touching the run.
        const Bytes whole = runBlock(nested, 77);
        // The three cases lose the last two bytes, keep just the first 30 bytes, and hold a
        // complete style without a length. The last one shows that a style already read must not
        // be assigned before the length has been read too.
        const Bytes damaged[] = { Bytes(whole.begin(), whole.end() - 2),
            Bytes(whole.begin(), whole.begin() + 30), block("KTextStyleRun", { section(1, nested) }) };
        for (const Bytes& bytes : damaged) {
            KTextStyleRun run(KTextStyle(font("Arial", 12.0), KColor(kColorBlue)), 3);
            // The recorder has to exist while the damaged block is read, so that errors reported
            // on the way go to it.
            ErrorRecorder errors;
            scratch.read(bytes, [&](KFile& f) { run.readFromFile(f); });
            EXPECT_EQ(run.getLength(), 3);
            EXPECT_EQ(run.getColor(), KColor(kColorBlue));
        }
    }
}

TEST_F(TextStyleTest, CopiesAssignmentsAndNoDeepCopy)
{
    KTextStyleRun a(KTextStyle(font("DejaVu Sans", 20.0), KColor(kColorRed)), 9);
    KTextStyleRun b;
    b = a;
    EXPECT_EQ(b.getLength(), 9);
    EXPECT_EQ(b.getColor(), KColor(kColorRed));
    EXPECT_EQ(b.getFont().getSize(2), 20.0);
    // A plain style assigned to a run leaves its length.
    KTextStyleRun c(KTextStyle(), 4);
    // The cast selects the assignment of the base class, which replaces font and colour and knows
    // nothing of the length.
    static_cast<KTextStyle&>(c) = KTextStyle(font("Arial", 8.0), KColor(kColorGreen));
    EXPECT_EQ(c.getLength(), 4);
    EXPECT_EQ(c.getColor(), KColor(kColorGreen));
    // The getters hand out the style's own font and colour.
    c.getFont().setSize(30.0, 2);
    c.getColor().setRGB(1, 1, 1);
    EXPECT_EQ(c.getFont().getSize(2), 30.0);
    EXPECT_EQ(c.getColor(), KColor(1, 1, 1));

    ErrorRecorder errors;
    EXPECT_EQ(KTextStyle().deepCopy(), nullptr);
    EXPECT_EQ(a.deepCopy(), nullptr);
    // Each of the two deepCopy calls returns null and reports code 11 once, for the run as well as
    // for the style.
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 11, 11 }));
}

TEST_F(TextStyleTest, RegisteredClassesMakeDefaultObjects)
{
    for (const char* name : { "KTextStyle", "KTextStyleRun" }) {
        SCOPED_TRACE(name);
        KClass* c = KClass::findClass(name);
        ASSERT_NE(c, nullptr);
        // The smart pointer takes the new object, so it is released at the end of each round.
        KThingPtr made(c->createObject());
        EXPECT_EQ(made->getClass(), c);
        EXPECT_EQ(static_cast<KTextStyle&>(*made).getColor(), KColor(kColorBlack));
    }
    EXPECT_TRUE(KTextStyleRun::getStaticClass()->isSubClass(KTextStyle::getStaticClass()));
}

}
