/*
 * Checks how a KString holds its text: construction, assignment, copying, comparison, conversion
 * of the character set at construction, and the handle KStringPtr. An empty string may have no
 * text block or hold a zero-length text, and the tests keep the two apart while requiring them to
 * compare equal. Repeated themes are that copies have bytes of their own and that a source inside
 * the string being changed is read in time. The parameterized self-edits run over a spread of
 * lengths, because short and long texts are stored differently.
 */
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads by length and not up to a zero; null text gives an empty result, so both empty forms look
// alike here and tests that care look at getText().
std::string bytesOf(const KString& s)
{
    return s.getText() ? std::string(s.getText(), static_cast<size_t>(s.getLength())) : std::string();
}

// A default string returns null text, but copying it gives a string with a real "" in it. Code
// that passes getText() on must allow for both.
TEST(StringStorage, EmptyFormsAndTheirCopies)
{
    KString blockless;
    EXPECT_EQ(blockless.getLength(), 0);
    EXPECT_EQ(blockless.getText(), nullptr);
    EXPECT_TRUE(blockless.isEmpty());
    EXPECT_EQ(blockless.getCharacterSet(), 1);

    KString copy(blockless);
    EXPECT_EQ(copy.getLength(), 0);
    ASSERT_NE(copy.getText(), nullptr);
    EXPECT_STREQ(copy.getText(), "");

    // The cast chooses the const char* constructor, since a bare nullptr would fit several. Null
    // text compares equal to an empty string and unequal to "a".
    KString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.getText(), nullptr);
    EXPECT_TRUE(fromNull == static_cast<const char*>(nullptr));
    EXPECT_FALSE(fromNull != static_cast<const char*>(nullptr));
    EXPECT_FALSE(KString("a") == static_cast<const char*>(nullptr));

    // Both forms compare equal to each other and to "".
    EXPECT_TRUE(blockless == copy);
    EXPECT_TRUE(copy == "");
}

// The constructor has no count to go by, so the 'c' after the first zero is lost; setText with a
// length is the way to keep such bytes.
TEST(StringStorage, TextIsReadUpToItsFirstZero)
{
    const char withZero[] = { 'a', 'b', 0, 'c', 0 };
    KString s(withZero);
    EXPECT_EQ(s.getLength(), 2);
    EXPECT_EQ(s.getText()[2], 0);

    const unsigned char unsignedText[] = { 0xE9, 'x', 0 };
    KString u(unsignedText);
    EXPECT_EQ(bytesOf(u), "\xE9x");
}

// Index 3 is the first one past the text and gives 0, as does an index below zero or a string
// without a block.
TEST(StringStorage, CharAtOutsideTheTextReadsZero)
{
    KString s("abc");
    EXPECT_EQ(s.getCharAt(0), 'a');
    EXPECT_EQ(s.getCharAt(2), 'c');
    EXPECT_EQ(s.getCharAt(-1), 0);
    EXPECT_EQ(s.getCharAt(3), 0);
    EXPECT_EQ(KString().getCharAt(0), 0);
}

// In both assignments the source is the text being replaced, so releasing it first would leave
// nothing valid to copy.
TEST(StringAssignment, SelfAndOwnTextLeaveTheStringUnchanged)
{
    KString s("hello");
    KString& alias = s;
    s = alias;
    EXPECT_EQ(bytesOf(s), "hello");
    s = s.getText();
    EXPECT_EQ(bytesOf(s), "hello");
}

TEST(StringAssignment, PointerIntoOwnMiddleIsCopiedBeforeTheBlockGoes)
{
    KString s("hello world");
    // The pointer is the start of "world" inside s; the five bytes and a new closing zero must be
    // in place once the old text is gone.
    s = s.getText() + 6;
    EXPECT_EQ(bytesOf(s), "world");
    EXPECT_EQ(s.getText()[5], 0);
}

TEST(StringAssignment, ReplacesTextAndTerminates)
{
    KString s("something long");
    s = "ab";
    EXPECT_EQ(s.getLength(), 2);
    EXPECT_STREQ(s.getText(), "ab");
    // Assigning null leaves the string without text, so getText() is null and not "".
    s = static_cast<const char*>(nullptr);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(s.getText(), nullptr);

    KString other("xyz");
    s = other;
    EXPECT_STREQ(s.getText(), "xyz");
    EXPECT_NE(s.getText(), other.getText()); // never shared
    s = KString("");
    EXPECT_TRUE(s.isEmpty());
}

// makeEmpty drops the text altogether: getText() is null afterwards, where a string holding ""
// would return a pointer.
TEST(StringAssignment, MakeEmptyWithoutBlockChangesNothing)
{
    KString s;
    s.makeEmpty();
    EXPECT_EQ(s.getText(), nullptr);
    EXPECT_EQ(s.getCharacterSet(), 1);

    KString t("abc");
    t.makeEmpty();
    EXPECT_EQ(t.getText(), nullptr);
    EXPECT_EQ(t.getLength(), 0);
}

// deepCopy returns the base type, so the cast proves that the copy is really a KString; the owner
// made at the end takes charge of the heap object.
TEST(StringCopy, DeepCopyIsAnIndependentHeapString)
{
    KString s("abc");
    KThing* copy = s.deepCopy();
    ASSERT_NE(copy, nullptr);
    KString* c = dynamic_cast<KString*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isOnHeap());
    EXPECT_TRUE(*c == s);
    EXPECT_NE(c->getText(), s.getText());
    KStringPtr owner(c); // releases the copy
}

// One pair of texts and the order expected between them.
struct OrderCase {
    const char* a;
    const char* b;
    int order; // -1 a before b, 0 equal, 1 a after b
};

class StringOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(StringOrder, ComparesAsSignedBytesThenByLength)
{
    const OrderCase& c = GetParam();
    KString a(c.a);
    KString b(c.b);
    // Base references make the comparisons go through KComparable, as code that knows just the
    // base type would call them.
    const KComparable& ca = a;
    const KComparable& cb = b;
    EXPECT_EQ(ca == cb, c.order == 0);
    EXPECT_EQ(ca != cb, c.order != 0);
    EXPECT_EQ(ca < cb, c.order < 0);
    EXPECT_EQ(ca > cb, c.order > 0);
    EXPECT_EQ(ca <= cb, c.order <= 0);
    EXPECT_EQ(ca >= cb, c.order >= 0);
    // The text forms follow the same rule.
    EXPECT_EQ(a == c.b, c.order == 0);
    EXPECT_EQ(a != c.b, c.order != 0);
    EXPECT_EQ(a < c.b, c.order < 0);
    EXPECT_EQ(a > c.b, c.order > 0);
    EXPECT_EQ(a <= c.b, c.order <= 0);
    EXPECT_EQ(a >= c.b, c.order >= 0);
}

// Bytes compare as signed, so 0xE9 counts as -23 and sorts before both 'A' and the space, while
// 0xFF (-1) sorts after 0x80 (-128). If one text begins the other, the shorter comes first.
INSTANTIATE_TEST_SUITE_P(Cases, StringOrder,
    testing::Values(OrderCase { "abc", "abc", 0 }, OrderCase { "abc", "abcd", -1 }, OrderCase { "abd", "abc", 1 },
        OrderCase { "Z", "a", -1 }, OrderCase { "B", "A", 1 }, OrderCase { "\xE9", "A", -1 },
        OrderCase { "\xE9", " ", -1 }, OrderCase { "", "a", -1 }, OrderCase { "", "", 0 },
        OrderCase { "\xFF", "\x80", 1 }, OrderCase { "a\xE9", "a", 1 }, OrderCase { "ab", "a\x7F", -1 }));

// Comparison runs over the stored length: the two strings differ just in the byte after the zero,
// which a C string comparison would not reach.
TEST(StringOrder, EmbeddedZeroBytesCount)
{
    KString a;
    a.setText("a\0b", 3);
    KString b;
    b.setText("a\0c", 3);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(a == b);
    // The text form stops at its zero: "a" is shorter than the three bytes.
    EXPECT_TRUE(a > "a");
}

// One byte, the platform code it is given with, and the byte that should be stored.
struct ConversionCase {
    unsigned char byte;
    int32_t platform;
    unsigned char expected;
};

class StringCharacterSet : public testing::TestWithParam<ConversionCase> { };

TEST_P(StringCharacterSet, PlatformCodeConvertsOnceAtConstruction)
{
    const ConversionCase& c = GetParam();
    const unsigned char text[] = { 'x', c.byte, 0 };
    KString s(text, c.platform);
    // The stored set reads 1 whichever code was passed in, so that number does not tell what the
    // source was.
    EXPECT_EQ(s.getCharacterSet(), 1);
    ASSERT_EQ(s.getLength(), 2);
    EXPECT_EQ(s.getCharAt(0), 'x');
    EXPECT_EQ(static_cast<unsigned char>(s.getCharAt(1)), c.expected);

    KString signedForm(reinterpret_cast<const char*>(text), c.platform);
    EXPECT_TRUE(signedForm == s);
}

// Mac Roman e acute is 0x8E, Windows 0xE9; Mac Roman A diaeresis is 0x80,
// Windows 0xC4. Any code but 2 is taken as Mac Roman text.
INSTANTIATE_TEST_SUITE_P(Cases, StringCharacterSet,
    testing::Values(ConversionCase { 0x8E, 1, 0xE9 }, ConversionCase { 0x8E, 2, 0x8E },
        ConversionCase { 0x80, 1, 0xC4 }, ConversionCase { 'A', 1, 'A' }, ConversionCase { 0x8E, 7, 0xE9 }));

TEST(StringCharacterSet, NullTextWithPlatformCodeIsEmpty)
{
    KString s(static_cast<const char*>(nullptr), 1);
    EXPECT_EQ(s.getText(), nullptr);
    EXPECT_EQ(s.getCharacterSet(), 1);
}

// The same byte is stored as 0xE9 with code 1 and stays 0x8E with code 2, so the strings differ.
// Copying must keep 0x8E; a second conversion would turn it into 0xE9.
TEST(StringCharacterSet, ComparisonAndCopyDoNotConvert)
{
    KString mac("\x8E", 1);
    KString win("\x8E", 2);
    EXPECT_FALSE(mac == win);
    KString copy(win);
    EXPECT_EQ(static_cast<unsigned char>(copy.getCharAt(0)), 0x8E);
}

// Short texts are held inside the string, longer ones in a block of their
// own: every edit that crosses that line, or reads its own text while it
// writes, keeps the bytes.
class StringAcrossTheInlineSize : public testing::TestWithParam<int> {
protected:
    // Letters run through the alphabet and start again after 26, so a byte moved by one place
    // shows up as a wrong letter.
    std::string base() const
    {
        std::string t;
        for (int i = 0; i < GetParam(); ++i)
            t += static_cast<char>('a' + i % 26);
        return t;
    }
};

// The parameter is the length of the starting text. Each edit works on a fresh copy of s, so an
// error in one does not spoil the next.
TEST_P(StringAcrossTheInlineSize, SelfEditsKeepTheirBytes)
{
    const std::string t = base();
    KString s(t.c_str());
    ASSERT_EQ(bytesOf(s), t);
    ASSERT_EQ(s.getText()[s.getLength()], 0);

    KString doubled(s);
    doubled.append(doubled);
    EXPECT_EQ(bytesOf(doubled), t + t);
    EXPECT_EQ(doubled.getText()[doubled.getLength()], 0);

    KString fronted(s);
    fronted.prepend(fronted);
    EXPECT_EQ(bytesOf(fronted), t + t);

    KString inserted(s);
    // For length 7 the split is at 3: three letters, the whole text, then the other four.
    inserted.insert(inserted.getLength() / 2, inserted);
    EXPECT_EQ(bytesOf(inserted), t.substr(0, t.size() / 2) + t + t.substr(t.size() / 2));

    KString tail(s);
    tail = tail.getText() + 1;
    EXPECT_EQ(bytesOf(tail), t.substr(1));

    KString grown(s);
    grown.appendChar('!');
    EXPECT_EQ(bytesOf(grown), t + "!");
    // Cuts the '!' and the last letter as well. From length 1 this leaves an empty string, on
    // which the following remove must do nothing.
    grown.truncate(static_cast<int32_t>(t.size()) - 1);
    EXPECT_EQ(bytesOf(grown), t.substr(0, t.size() - 1));
    grown.remove(0, 1);
    // For length 1, size() - 2 wraps to a huge count, which substr cuts to what is there; starting
    // at the end is allowed, so "" is expected.
    EXPECT_EQ(bytesOf(grown), t.substr(1, t.size() - 2));

    // Copies never share the bytes, whichever side of the line they hold.
    KString copy(s);
    KString assigned;
    assigned = s;
    EXPECT_NE(copy.getText(), s.getText());
    EXPECT_NE(assigned.getText(), s.getText());
    s.setCharAt(0, '#');
    EXPECT_EQ(bytesOf(copy), t);
    EXPECT_EQ(bytesOf(assigned), t);

    // A heap copy outlives the string it was made from.
    KStringPtr kept(static_cast<KString*>(copy.deepCopy()));
    copy = "x";
    EXPECT_EQ(bytesOf(*kept), t);
}

// Self edits double these lengths, 7 to 14 and 8 to 16, so a text can begin short and end long
// within one edit.
INSTANTIATE_TEST_SUITE_P(Lengths, StringAcrossTheInlineSize, testing::Values(1, 7, 8, 14, 15, 16, 17, 31, 40));

TEST(StringPtr, MakesAnEmptyString)
{
    KStringPtr p;
    // The handle is filled here, before its object is used through p->.
    p.newObject();
    ASSERT_TRUE(p.hasObject());
    EXPECT_TRUE(p->isEmpty());
    EXPECT_EQ(p->getCharacterSet(), 1);
    p->appendText("abc");
    // q is made after the append and must lead to the text "abc"; the check holds whether the
    // object is shared or copied.
    KStringPtr q(p);
    EXPECT_TRUE(q.getObject() == "abc");
}

}
