/*
 * Exercises the operations that build, search and change KString text: joining, substrings,
 * finding, editing, trimming, padding and letter case. Tables hold the ordinary cases next to the
 * limits, such as negative or huge positions, empty and null arguments. Several tests pass a
 * string to its own edit, which works only if the source bytes are read before they are
 * overwritten or released. Results are compared over the stored length, and many edits also have
 * their closing zero checked.
 */
#include "core/KString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Copies getLength() bytes rather than stopping at a zero, which the embedded-zero case of setText
// needs. Null text becomes an empty result.
std::string bytesOf(const KString& s)
{
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// Every edit leaves a block of exactly length + 1 bytes ending in a zero.
void expectTerminated(const KString& s)
{
    // A string without a block returns null here and has no closing zero to look at.
    if (s.getText()) {
        EXPECT_EQ(s.getText()[s.getLength()], 0);
    }
}

// Covers the append forms with the string itself as source, with sources that add nothing, and on
// a string that has no block yet.
TEST(StringConcatenation, AppendingFormsAndSelfAppend)
{
    KString s("ab");
    s.append(s);
    EXPECT_EQ(bytesOf(s), "abab");
    s += s;
    EXPECT_EQ(bytesOf(s), "abababab");
    // The string holds eight bytes, so offset 6 points at its own last "ab"; those two bytes must
    // still be readable when the longer text is put together.
    s.appendText(s.getText() + 6);
    EXPECT_EQ(bytesOf(s), "ababababab");
    expectTerminated(s);

    // Zero characters, null pointers and empty strings add nothing; an appended zero byte would
    // otherwise raise the length and show in bytesOf.
    KString t("x");
    t.appendChar(0);
    t += static_cast<char>(0);
    t.appendText(nullptr);
    t += static_cast<const char*>(nullptr);
    t += KString();
    t.append(KString());
    EXPECT_EQ(bytesOf(t), "x");

    t += 'y';
    t.appendChar('z');
    t += "12";
    t.appendCRLF();
    t.appendCR();
    t.appendLF();
    EXPECT_EQ(bytesOf(t), "xyz12\r\n\r\n");
    expectTerminated(t);

    KString blockless;
    blockless.appendText("q");
    EXPECT_EQ(bytesOf(blockless), "q");
}

// The sum is a new string: a and b are checked at the end, after five additions.
TEST(StringConcatenation, OperatorPlusLeavesOperandsAlone)
{
    KString a("ab");
    KString b("cd");
    EXPECT_EQ(bytesOf(a + b), "abcd");
    EXPECT_EQ(bytesOf(a + "x"), "abx");
    EXPECT_EQ(bytesOf(a + static_cast<const char*>(nullptr)), "ab");
    EXPECT_EQ(bytesOf(a + KString()), "ab");
    EXPECT_EQ(bytesOf(a + 'z'), "abz");
    EXPECT_EQ(bytesOf(a), "ab");
    EXPECT_EQ(bytesOf(b), "cd");
}

// The last text prepended ends up first, so "ab", '-' and "<" in front of "cd" give "<-abcd". The
// self-prepend then has to move the old text while still reading it.
TEST(StringConcatenation, Prepending)
{
    KString s("cd");
    s.prependText("ab");
    s.prependChar('-');
    s.prependChar(0);
    s.prependText(nullptr);
    s.prepend(KString("<"));
    s.prepend(KString());
    EXPECT_EQ(bytesOf(s), "<-abcd");
    s.prepend(s);
    EXPECT_EQ(bytesOf(s), "<-abcd<-abcd");
    expectTerminated(s);
}

// One range asked of "abcdef" and the text it should give.
struct RangeCase {
    int32_t start;
    int32_t count;
    const char* expected;
};

class StringSubString : public testing::TestWithParam<RangeCase> { };

// A negative start moves to 0 and the count stays whole, so -2 with 3 gives "abc" and not "a".
// Remove treats the same range differently.
TEST_P(StringSubString, ClampsTheRange)
{
    const RangeCase& c = GetParam();
    KString s("abcdef");
    KString sub = s.getSubString(c.start, c.count);
    EXPECT_EQ(bytesOf(sub), c.expected);
    expectTerminated(sub);
    // The target begins with text of its own, so getMid must replace it, also when the range is
    // empty.
    KString mid("old");
    s.getMid(c.start, c.count, mid);
    EXPECT_EQ(bytesOf(mid), c.expected);
    EXPECT_EQ(bytesOf(s), "abcdef");
}

// With INT32_MAX as both start and count, start + count does not fit in 32 bits, so the end has to
// be clamped without forming that sum in an int32_t.
INSTANTIATE_TEST_SUITE_P(Cases, StringSubString,
    testing::Values(RangeCase { -2, 3, "abc" }, RangeCase { 4, 10, "ef" }, RangeCase { 6, 1, "" },
        RangeCase { 1, 2, "bc" }, RangeCase { 0, 0, "" }, RangeCase { 2, -1, "" }, RangeCase { 100, 5, "" },
        RangeCase { 0, INT32_MAX, "abcdef" }, RangeCase { INT32_MAX, INT32_MAX, "" },
        RangeCase { INT32_MIN, INT32_MAX, "abcdef" }));

// Counts below zero give an empty string and counts above the length give the whole text. For
// getRight, length minus INT32_MIN would overflow, so the sign must be dealt with first.
TEST(StringSubString, LeftAndRight)
{
    KString s("abcdef");
    const struct {
        int32_t n;
        const char* left;
        const char* right;
    } cases[] = {
        { 2, "ab", "ef" }, { 0, "", "" }, { 6, "abcdef", "abcdef" }, { 10, "abcdef", "abcdef" },
        { -1, "", "" }, { INT32_MIN, "", "" }, { INT32_MAX, "abcdef", "abcdef" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bytesOf(s.getLeft(c.n)), c.left) << c.n;
        EXPECT_EQ(bytesOf(s.getRight(c.n)), c.right) << c.n;
    }
    EXPECT_EQ(bytesOf(KString().getRight(3)), "");
}

// One search; needle may be null, and expected is the index of the match or -1.
struct FindCase {
    const char* text;
    const char* needle;
    int32_t start;
    bool backward;
    int32_t expected;
};

class StringFind : public testing::TestWithParam<FindCase> { };

// The pointer and KString forms must agree, also for a null needle, which becomes an empty KString
// in the second call.
TEST_P(StringFind, FindsOrGivesMinusOne)
{
    const FindCase& c = GetParam();
    KString s(c.text);
    EXPECT_EQ(s.find(c.needle, c.start, c.backward), c.expected);
    EXPECT_EQ(s.find(KString(c.needle), c.start, c.backward), c.expected);
}

// Going forward, start is the first index tried: "cd" in "abcd" is found from 2 but not from 3. A
// negative start gives -1 instead of being clamped, and an empty needle is not found.
INSTANTIATE_TEST_SUITE_P(Forward, StringFind,
    testing::Values(FindCase { "aaab", "aab", 0, false, 1 }, FindCase { "abcd", "cd", 3, false, -1 },
        FindCase { "abcd", "cd", 2, false, 2 }, FindCase { "abcd", "", 0, false, -1 },
        FindCase { "abcd", "ab", -1, false, -1 }, FindCase { "abab", "ab", 1, false, 2 },
        FindCase { "ab", "abc", 0, false, -1 }, FindCase { "", "a", 0, false, -1 },
        FindCase { "abc", nullptr, 0, false, -1 }));

// Going backward, a match at index 0 is not reported: "/abc" from 3 gives -1. A start past the end
// is brought back into the text, so 50 in "a/b" finds the slash at 1, while a negative start gives
// -1.
INSTANTIATE_TEST_SUITE_P(Backward, StringFind,
    testing::Values(FindCase { "a/b/c", "/", 4, true, 3 }, FindCase { "/abc", "/", 3, true, -1 },
        FindCase { "xaxab", "ab", 4, true, 3 }, FindCase { "xaxab", "ab", 2, true, -1 },
        FindCase { "abc", "a", 0, true, -1 }, FindCase { "a/b", "/", -1, true, -1 },
        FindCase { "a/b", "/", 50, true, 1 }, FindCase { "abab", "", 3, true, -1 }));

TEST(StringSearch, ContainsAndCharacters)
{
    KString s("banana");
    EXPECT_TRUE(s.contains("nan"));
    EXPECT_TRUE(s.contains(KString("ba")));
    EXPECT_FALSE(s.contains("nab"));
    EXPECT_FALSE(s.contains(""));
    EXPECT_FALSE(s.contains(static_cast<const char*>(nullptr)));

    // The argument is a set of characters, not a text to find as a whole. Hits at the first and
    // last positions both count, and an empty set matches nothing.
    KString forbidden("\\/:*?\"<>|");
    EXPECT_TRUE(KString("/abc").containsAnyOf(forbidden));
    EXPECT_TRUE(KString("ab|").containsAnyOf(forbidden));
    EXPECT_FALSE(KString("abc").containsAnyOf(forbidden));
    EXPECT_FALSE(KString("abc").containsAnyOf(KString()));

    EXPECT_EQ(s.findChar('a'), 1);
    EXPECT_EQ(s.findChar('b'), 0);
    // The search begins after the given index, so a result can be passed back to get the next hit:
    // 'a' in "banana" gives 3 from 1, and -1 from 5 although index 5 holds an 'a'. The default
    // start still finds index 0, but -2 is refused.
    EXPECT_EQ(s.findChar('a', 1), 3);
    EXPECT_EQ(s.findChar('a', 5), -1);
    EXPECT_EQ(s.findChar('a', -2), -1);
    EXPECT_EQ(s.findChar('z'), -1);
    EXPECT_EQ(s.findChar('a', INT32_MAX), -1);
    EXPECT_EQ(s.countChar('a'), 3);
    EXPECT_EQ(s.countChar('z'), 0);
    EXPECT_EQ(KString().countChar('a'), 0);
}

// The range is cut to the part inside the text: -2 with 3 covers -2 to 0, so just index 0 goes and
// "bcdef" stays. For 3 with INT32_MAX the end would pass the 32-bit limit, yet the result must be
// "abc".
TEST(StringEditing, Remove)
{
    const struct {
        int32_t position;
        int32_t count;
        const char* expected;
    } cases[] = {
        { 1, 2, "adef" }, { 4, 10, "abcd" }, { 10, 1, "abcdef" }, { 0, 6, "" }, { 0, 1, "bcdef" },
        { 6, 1, "abcdef" }, { -2, 3, "bcdef" }, { -5, 2, "abcdef" }, { 2, 0, "abcdef" },
        // A negative count removes nothing rather than repeating bytes.
        { 3, -1, "abcdef" }, { 3, INT32_MAX, "abc" }, { INT32_MAX, INT32_MAX, "abcdef" },
    };
    for (const auto& c : cases) {
        KString s("abcdef");
        s.remove(c.position, c.count);
        EXPECT_EQ(bytesOf(s), c.expected) << c.position << "," << c.count;
        expectTerminated(s);
    }
    KString empty;
    empty.remove(0, 1);
    EXPECT_TRUE(empty.isEmpty());
}

// Positions are clamped to 0 and the length, so -3 inserts in front and 10 at the end.
TEST(StringEditing, Insert)
{
    const struct {
        int32_t position;
        const char* expected;
    } cases[] = {
        { 2, "abXYcd" }, { -3, "XYabcd" }, { 10, "abcdXY" }, { 0, "XYabcd" }, { 4, "abcdXY" },
        { INT32_MIN, "XYabcd" }, { INT32_MAX, "abcdXY" },
    };
    for (const auto& c : cases) {
        KString s("abcd");
        s.insert(c.position, KString("XY"));
        EXPECT_EQ(bytesOf(s), c.expected) << c.position;
        expectTerminated(s);
    }
    KString s("ab");
    // Inserting "ab" into itself at 1 gives a + ab + b; the source must be read as it was before
    // the tail moved.
    s.insert(1, s);
    EXPECT_EQ(bytesOf(s), "aabb");
    s.insert(1, KString());
    EXPECT_EQ(bytesOf(s), "aabb");
    s.insertChar(2, '-');
    s.insertChar(0, 0);
    EXPECT_EQ(bytesOf(s), "aa-bb");
    KString blockless;
    blockless.insert(3, KString("x"));
    EXPECT_EQ(bytesOf(blockless), "x");
}

// Truncating to more than the length changes nothing, and a negative length empties the string.
TEST(StringEditing, TruncateReplaceAndSetChar)
{
    KString s("abcdef");
    s.truncate(10);
    EXPECT_EQ(bytesOf(s), "abcdef");
    s.truncate(3);
    EXPECT_EQ(bytesOf(s), "abc");
    expectTerminated(s);
    s.truncate(-1);
    EXPECT_TRUE(s.isEmpty());

    KString p("a.b.c");
    p.replaceChar('.', '/');
    EXPECT_EQ(bytesOf(p), "a/b/c");
    p.removeChar('/');
    EXPECT_EQ(bytesOf(p), "abc");
    expectTerminated(p);
    p.setCharAt(1, 'X');
    p.setCharAt(-1, 'Y');
    // Index 3 is the closing zero of "abc"; writing there would leave the text unterminated, so it
    // counts as outside.
    p.setCharAt(3, 'Z');
    EXPECT_EQ(bytesOf(p), "aXc");
    KString only("xxx");
    only.removeChar('x');
    EXPECT_TRUE(only.isEmpty());
}

// The scan goes left to right and passes over what it has just put in. Otherwise replacing "a" by
// "aa" would keep finding new matches and not end. Matches do not overlap: "aaa" with "aa" to "b"
// gives "ba". An empty search text changes nothing.
TEST(StringEditing, ReplaceAll)
{
    const struct {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    } cases[] = {
        { "banana", "a", "aa", "baanaanaa" }, { "banana", "", "x", "banana" }, { "banana", "an", "", "ba" },
        { "a/b/c", "/", "\\", "a\\b\\c" }, { "aaa", "aa", "b", "ba" }, { "abc", "x", "y", "abc" },
        { "abab", "ab", "abab", "abababab" },
    };
    for (const auto& c : cases) {
        KString s(c.text);
        s.replaceAll(KString(c.from), KString(c.to));
        EXPECT_EQ(bytesOf(s), c.expected) << c.text << " " << c.from << " " << c.to;
    }
    // Here the string is its own search text, and below its own replacement, so both must keep
    // their old bytes while the result is built: "ab" with "b" replaced by itself gives "aab".
    KString self("abc");
    self.replaceAll(self, KString("x"));
    EXPECT_EQ(bytesOf(self), "x");
    KString self2("ab");
    self2.replaceAll(KString("b"), self2);
    EXPECT_EQ(bytesOf(self2), "aab");
}

// Trimming stops at the first other character, so inner ones stay. The width in padding is the
// total length wanted, not the number of characters to add: "5" to 3 gives "005". Longer texts, a
// zero pad character and a negative width change nothing.
TEST(StringEditing, TrimAndPad)
{
    const struct {
        const char* text;
        char c;
        const char* leading;
        const char* trailing;
    } trims[] = {
        { "   ", ' ', "", "" }, { "..a.", '.', "a.", "..a" }, { "abc", ' ', "abc", "abc" }, { "", ' ', "", "" },
        { " a b ", ' ', "a b ", " a b" },
    };
    for (const auto& c : trims) {
        KString l(c.text);
        l.trimLeading(c.c);
        EXPECT_EQ(bytesOf(l), c.leading) << c.text;
        KString t(c.text);
        t.trimTrailing(c.c);
        EXPECT_EQ(bytesOf(t), c.trailing) << c.text;
    }

    const struct {
        const char* text;
        char c;
        int32_t width;
        const char* left;
        const char* right;
    } pads[] = {
        { "7", '0', 2, "07", "70" }, { "123", '0', 2, "123", "123" }, { "5", '0', 3, "005", "500" },
        { "", '*', 2, "**", "**" }, { "ab", 0, 5, "ab", "ab" }, { "ab", 'x', -3, "ab", "ab" },
    };
    for (const auto& c : pads) {
        KString l(c.text);
        l.padLeft(c.c, c.width);
        EXPECT_EQ(bytesOf(l), c.left) << c.text << " " << c.width;
        KString r(c.text);
        r.padRight(c.c, c.width);
        EXPECT_EQ(bytesOf(r), c.right) << c.text << " " << c.width;
    }
}

// The counted form stores embedded zeros and returns the length it stored; null text or a negative
// count stores nothing and returns 0.
TEST(StringEditing, SetTextAndCopyTo)
{
    KString s("old");
    EXPECT_EQ(s.setText("a\0b", 3), 3);
    EXPECT_EQ(bytesOf(s), std::string("a\0b", 3));
    expectTerminated(s);
    // The source is the last byte of the string's own text, so it has to be copied before the old
    // text is dropped.
    EXPECT_EQ(s.setText(s.getText() + 2, 1), 1);
    EXPECT_EQ(bytesOf(s), "b");
    EXPECT_EQ(s.setText(nullptr, 4), 0);
    EXPECT_EQ(s.setText("abc", -1), 0);

    KString t("xyz");
    char buffer[8];
    // The filler shows how far copyTo writes: "xyz" and its zero take four bytes, and buffer[4]
    // must still be '#'. No size is passed, so a caller has to provide length + 1 bytes.
    std::memset(buffer, '#', sizeof buffer);
    t.copyTo(buffer);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(buffer[4], '#');
    KString().copyTo(buffer);
    EXPECT_STREQ(buffer, "");
    t.copyTo(nullptr);
}

TEST(StringCase, Cp1252LettersAndTheRestUnchanged)
{
    KString ete("\xE9t\xE9");
    ete.toUpperCase();
    EXPECT_EQ(bytesOf(ete), "\xC9T\xC9");
    ete.toLowerCase();
    EXPECT_EQ(bytesOf(ete), "\xE9t\xE9");

    // Every byte: the pairs are A-Z and 0xC0..0xDD without 0xD0 and 0xD7.
    for (int b = 1; b < 256; ++b) {
        // 0xD7 and 0xF7 are the multiplication and division signs, not letters; 0xD0 and 0xF0 are
        // letters but are left unpaired here. The partners differ by 32, as 0xC9 and 0xE9 do.
        bool upper = (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDD && b != 0xD0 && b != 0xD7);
        bool lower = (b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFD && b != 0xF0 && b != 0xF7);
        char c = static_cast<char>(b);
        char one[2] = { c, 0 };
        KString s(one);
        // Where char is signed, 0xE9 would read as -23, so the bytes are compared as unsigned.
        EXPECT_EQ(static_cast<unsigned char>(s.getLowerCase().getCharAt(0)), upper ? b + 32 : b) << b;
        EXPECT_EQ(static_cast<unsigned char>(s.getUpperCase().getCharAt(0)), lower ? b - 32 : b) << b;
        EXPECT_EQ(bytesOf(s), one); // the copies leave it alone
    }

    // 0x8A and 0x9A are a capital and small letter in this code page, yet they stay as they are,
    // because they lie outside the converted ranges.
    KString mixed("hello World \xDF\xFF\x8A\x9A");
    EXPECT_EQ(bytesOf(mixed.getUpperCase()), "HELLO WORLD \xDF\xFF\x8A\x9A");
    EXPECT_EQ(bytesOf(mixed.getLowerCase()), "hello world \xDF\xFF\x8A\x9A");
    EXPECT_EQ(bytesOf(KString("\xE0le").getCapitalized()), "\xC0le");
    KString c("abc");
    c.capitalize();
    EXPECT_EQ(bytesOf(c), "Abc");
    KString empty;
    empty.capitalize();
    empty.toUpperCase();
    EXPECT_TRUE(empty.isEmpty());
}

}
