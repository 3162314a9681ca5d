// The old-version reader's texts and Windows paths, and the old file kinds.
#include "LegacyFixture.h"

using namespace legacytest;

namespace {

// Adds no members: the tests build their own strings, paths and files, and share only what
// LegacyFixture.h brings in, such as alerts() and the record builders.
class LegacyStringsTest : public LegacyFixture { };

// Copies by stored length rather than up to the first zero byte, so a stray zero or a wrong length
// shows up in the comparison.
std::string textOf(const ZString& S) { return std::string(S.getBytes(), size_t(S.getLength())); }

TEST_F(LegacyStringsTest, TextOperations)
{
    struct Case {
        const char* what;
        std::string got;
        std::string want;
    };
    const ZString abc("abcabc");
    // The target starts as "old" so that a substring() which leaves its output untouched is
    // caught: counts of 0 and -1 must empty it.
    auto sub = [&](int16_t start, int16_t count) {
        ZString out("old");
        abc.substring(start, count, out);
        return textOf(out);
    };
    // Takes a lambda instead of a member pointer because the setters differ in their arguments;
    // setDouble also needs a number of decimals.
    auto number = [](auto set) {
        ZString s;
        set(s);
        return textOf(s);
    };
    auto changed = [](const char* text, void (ZString::*op)()) {
        ZString s(text);
        (s.*op)();
        return textOf(s);
    };
    ZString removed("a-b-c");
    removed.removeChar('-');
    ZString lineEnd("x");
    lineEnd.appendLineEnd();
    // A start below 0 moves to 0 and keeps its whole count: sub(-4, 2) gives "ab", not the empty
    // text left after spending the count on the missing bytes. A count past the end is cut, so
    // sub(4, 100) gives bytes 4 and 5. Rounding may lengthen a number: -9.996 to two decimals
    // carries into "-10.00".
    const Case cases[] = {
        { "substring in the text", sub(1, 3), "bca" },
        { "substring from below 0", sub(-4, 2), "ab" },
        { "substring cut at the end", sub(4, 100), "bc" },
        { "substring of count 0", sub(2, 0), "" },
        { "substring of a negative count", sub(2, -1), "" },
        { "left", textOf(abc.left(2)), "ab" },
        { "right", textOf(abc.right(2)), "bc" },
        { "left past the end", textOf(abc.left(99)), "abcabc" },
        { "joined", textOf(ZString("ab") + ZString("cd") + "e" + 'f'), "abcdef" },
        { "line end", textOf(lineEnd), "x\r\n" },
        { "a byte removed", textOf(removed), "abc" },
        { "setLong of -12", number([](ZString& s) { s.setLong(-12); }), "-12" },
        { "setLong of 0", number([](ZString& s) { s.setLong(0); }), "0" },
        { "setHex of 255", number([](ZString& s) { s.setHex(255); }), "0xFF" },
        { "setHex of 0", number([](ZString& s) { s.setHex(0); }), "0x0" },
        { "setDouble rounds up", number([](ZString& s) { s.setDouble(2.345, 2); }), "2.35" },
        { "setDouble carries", number([](ZString& s) { s.setDouble(-9.996, 2); }), "-10.00" },
        { "setDouble at most 8 decimals", number([](ZString& s) { s.setDouble(0.5, 12); }), "0.50000000" },
        { "upper case, ASCII only", changed("ab\xE9z", &ZString::toUpper), "AB\xE9Z" },
        { "lower case", changed("AbC", &ZString::toLower), "abc" },
        { "capitalize the first byte only", changed("ab cd", &ZString::capitalize), "Ab cd" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST_F(LegacyStringsTest, SearchingNumbersAndOrder)
{
    const ZString x("x");
    EXPECT_EQ(x.find("x"), 0);
    // Start 1 equals the length, so nothing is left to search and the answer is -1.
    EXPECT_EQ(x.find("x", 1), -1);
    // An empty text counts as not found, unlike std::string::find, which would answer 0.
    EXPECT_EQ(x.find(""), -1);
    EXPECT_FALSE(x.contains(""));
    const ZString abc("abcabc");
    // The match at 1 lies before the start and is skipped. The answer 4 counts from the beginning
    // of the text, not from the start position.
    EXPECT_EQ(abc.find("bc", 2), 4);
    EXPECT_EQ(abc.find("abcd"), -1);
    EXPECT_TRUE(abc.contains(ZString("cab")));
    EXPECT_EQ(abc.countChar('a'), 2);
    // An index outside 0 to 5 yields a zero byte on either side, so callers can't tell it from a
    // stored zero.
    EXPECT_EQ(abc.charAt(-1), 0);
    EXPECT_EQ(abc.charAt(6), 0);
    EXPECT_EQ(abc.charAt(5), 'c');

    struct Number {
        const char* text;
        int32_t value;
    };
    // Parsing stops at the first byte that doesn't fit: "-45x7" gives -45. One sign is taken at
    // most, so the plus in "-+8" ends the number before any digit and leaves 0.
    for (const Number& n : { Number { "123", 123 }, Number { "-45x7", -45 }, Number { "-+8", 8 }, Number { "", 0 },
             Number { "12 3", 12 } })
        EXPECT_EQ(ZString(n.text).toLong(), n.value) << n.text;
    // The decimal separator here is a comma.
    EXPECT_DOUBLE_EQ(ZString("-3,25").toDouble(), -3.25);

    // A prefix is the smaller; bytes compare signed, so 0xE9 is below "a".
    EXPECT_LT(ZString("ab"), ZString("abc"));
    EXPECT_GT(ZString("abc"), ZString("ab"));
    EXPECT_LT(ZString("\xE9"), ZString("a"));
    EXPECT_LE(ZString("ab"), ZString("ab"));
    EXPECT_EQ(ZString("ab"), "ab");
    EXPECT_NE(ZString("ab"), ZString("aB"));
}

TEST_F(LegacyStringsTest, WindowsPathsAreSplitAndBuilt)
{
    struct Case {
        const char* text;
        const char* volume;
        std::vector<std::string> directories;
        const char* name;
        const char* extension;
        const char* built;
    };
    // Parsing splits a name at its first dot, so "bell.old.wav" has the extension "old.wav". A
    // last part without a dot counts as a directory, which is why "C:\Story" is built back with a
    // closing backslash. Empty parts between backslashes are dropped, so building doesn't always
    // return the text that was parsed.
    const Case cases[] = {
        { "C:\\Story\\Media\\bell.old.wav", "C", { "Story", "Media" }, "bell", "old.wav", "C:\\Story\\Media\\bell.old.wav" },
        { "C:\\Story", "C", { "Story" }, "", "", "C:\\Story\\" },
        { "\\\\a\\\\b.c", "", { "a" }, "b", "c", "a\\b.c" },
        { "bell.wav", "", {}, "bell", "wav", "bell.wav" },
        { "", "", {}, "", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ZPath p;
        p.parse(ZString(c.text));
        EXPECT_EQ(textOf(p.getVolume()), c.volume);
        std::vector<std::string> directories;
        for (int32_t i = 0; i < p.getDirectoryCount(); ++i)
            directories.push_back(textOf(p.getDirectory(i)));
        EXPECT_EQ(directories, c.directories);
        EXPECT_EQ(textOf(p.getFileName()), c.name);
        EXPECT_EQ(textOf(p.getExtension()), c.extension);
        EXPECT_EQ(textOf(p.buildPath()), c.built);
    }
    // A file name set directly splits at its last dot.
    ZPath p;
    p.setFileName(ZString("bell.old.wav"));
    EXPECT_EQ(textOf(p.getFileName()), "bell.old");
    EXPECT_EQ(textOf(p.getExtension()), "wav");
    p.setExtensionForKind(1);
    EXPECT_EQ(textOf(p.getExtension()), "WAV");
    // Kind 3 has no extension and must clear the "WAV" left by kind 1.
    p.setExtensionForKind(3);
    EXPECT_TRUE(p.getExtension().isEmpty());
    // Only a file name was set, so there are no directories and even index 0 is out of range. The
    // result is ignored; the alert is what counts, and comparing the whole list also shows that
    // the calls before it raised none.
    p.getDirectory(0);
    EXPECT_EQ(alerts(), std::vector<std::string> { "ZPath::getDirectory(long Ix): Index out of range!" });
}

TEST_F(LegacyStringsTest, AFilesPathNameGivesItsPath)
{
    struct Case {
        const char* pathName;
        const char* volume;
        std::vector<std::string> directories;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        { "C:\\Story\\Media\\bell.wav", "C", { "Story", "Media" }, "bell", "wav" },
        { "bell.wav", "", {}, "bell", "wav" },
        { "Story\\bell.wav", "", { "Story" }, "bell", "wav" },
        { "C:bell.wav", "C", {}, "bell", "wav" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathName);
        ZPath p;
        // The path comes from the name alone: the file is neither created nor opened here.
        ZFile(ZString(c.pathName)).getPath(p);
        EXPECT_EQ(textOf(p.getVolume()), c.volume);
        std::vector<std::string> directories;
        for (int32_t i = 0; i < p.getDirectoryCount(); ++i)
            directories.push_back(textOf(p.getDirectory(i)));
        EXPECT_EQ(directories, c.directories);
        EXPECT_EQ(textOf(p.getFileName()), c.name);
        EXPECT_EQ(textOf(p.getExtension()), c.extension);
    }
}

TEST_F(LegacyStringsTest, AStringObjectReadsItsRecordAndText)
{
    ZFile f;
    // The second object is a colour's class record, placed where the next string would begin.
    openOn(f, cat({ stringObject("a\rb"), record("ZColor") }));
    ZString s;
    s.read(f);
    // A stored lone CR becomes CR LF in memory, so the three stored bytes make four.
    EXPECT_EQ(textOf(s), "a\r\nb");
    // Reading a string at the colour's record must fail on the class check, with one alert and the
    // file no longer good.
    s.read(f);
    EXPECT_FALSE(f.isGood());
    EXPECT_EQ(alerts(), std::vector<std::string> { "ZClass::readClassInfo: Wrong Class." });
}

}
