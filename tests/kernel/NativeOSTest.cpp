/*
 * Checks the small system services: character sets, portable file names, random numbers, byte
 * swaps, text helpers, message boxes, delays and starting programs. Most tests run a table of
 * inputs and expected results straight through one function. The message box tests put an answerer
 * in place of the user, which presses a chosen button and records each box. The delay tests
 * replace the tick source with a clock that advances only when it is read, so a wait takes no real
 * time and can start anywhere. Tick source and application hooks are global, so whoever sets them
 * has to take them out again. Only the tests that start programs touch the file system.
 */
#include "core/KString.h"
#include "kernel/KNativeOS.h"
#include "platform/Clock.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

using platform::MessageBoxButton;
using platform::MessageBoxButtons;
using platform::MessageBoxIcon;

TEST(NativeOSTest, PlatformAndCharacterSetCodes)
{
    EXPECT_EQ(knsGetPlatform(), 2);
    // Only platform 2 has character set 1. The others get 0, including numbers that name no
    // platform, such as 7, so the answer can always be given to the conversion functions.
    EXPECT_EQ(knsGetCharSetOfPlatform(2), 1);
    EXPECT_EQ(knsGetCharSetOfPlatform(1), 0);
    EXPECT_EQ(knsGetCharSetOfPlatform(0), 0);
    EXPECT_EQ(knsGetCharSetOfPlatform(7), 0);
    EXPECT_EQ(knsGetOSVersion(), 22);
    EXPECT_EQ(knsGetPlatformSignature(1), 0x434D4143u);
    EXPECT_EQ(knsGetPlatformSignature(2), 0x4357494Eu);
    EXPECT_EQ(knsGetPlatformSignature(3), 0x3F3F3F3Fu);
}

TEST(NativeOSTest, PathSeparatorsByForm)
{
    // Both arrays are indexed by the form, so an entry has to stay at its place. Form 3 shares the
    // slash with form 0 but has an empty volume separator.
    const char* separators[] = { "/", ":", "\\", "/" };
    const char* volumes[] = { "/", ":", ":\\", "" };
    for (int form = 0; form < 4; ++form) {
        EXPECT_STREQ(knsGetPathSeparator(form), separators[form]) << form;
        EXPECT_STREQ(knsGetVolumeSeparator(form), volumes[form]) << form;
    }
}

// Rows of both tables: the system's own choices and samples of the
// published correspondence.
TEST(CharacterTableTest, MacRomanToWindows)
{
    // Set 0 is Mac Roman and set 1 Windows. A byte with no counterpart becomes 0x7F, so several
    // bytes share that result and it cannot be converted back. Look-alikes can share a result too:
    // 0xD7 and 0xFA both give 0xB7.
    struct Case {
        uint8_t mac;
        uint8_t windows;
    };
    // clang-format off
    const Case cases[] = {
        // no counterpart
        {0xAD, 0x7F}, {0xB0, 0x7F}, {0xB2, 0x7F}, {0xB3, 0x7F}, {0xB6, 0x7F}, {0xB7, 0x7F}, {0xB8, 0x7F},
        {0xB9, 0x7F}, {0xBA, 0x7F}, {0xBD, 0x7F}, {0xC3, 0x7F}, {0xC5, 0x7F}, {0xC6, 0x7F}, {0xCA, 0x7F},
        {0xD4, 0x7F}, {0xD5, 0x7F}, {0xDE, 0x7F}, {0xDF, 0x7F}, {0xE3, 0x7F}, {0xF0, 0x7F}, {0xF5, 0x7F},
        {0xF9, 0x7F}, {0xFD, 0x7F}, {0xFE, 0x7F}, {0xFF, 0x7F},
        // look-alikes
        {0xA1, 0xA4}, {0xBC, 0xB0}, {0xD0, 0xAD}, {0xD2, 0x94}, {0xD3, 0x93}, {0xD7, 0xB7}, {0xDA, 0x2F},
        {0xDC, 0x3C}, {0xDD, 0x3E}, {0xFA, 0xB7}, {0xFB, 0xB0},
        // same character
        {0x80, 0xC4}, {0x8A, 0xE4}, {0x8E, 0xE9}, {0x9F, 0xFC}, {0xA0, 0x86}, {0xA5, 0x95}, {0xA7, 0xDF},
        {0xAA, 0x99}, {0xC4, 0x83}, {0xC9, 0x85}, {0xCE, 0x8C}, {0xD1, 0x97}, {0xD8, 0xFF}, {0xD9, 0x9F},
        {0xDB, 0x80}, {0xE2, 0x82}, {0xE4, 0x89}, {0xF6, 0x88}, {0xF7, 0x98}, {0xFC, 0xB8},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(knsConvertChar(c.mac, 0, 1), c.windows) << std::hex << int(c.mac);
}

TEST(CharacterTableTest, WindowsToMacRoman)
{
    // This direction has its own choices and is not simply the first table reversed. For example
    // 0x96 gives 0xD0, but 0xD0 gives 0xAD on the way back.
    struct Case {
        uint8_t windows;
        uint8_t mac;
    };
    // clang-format off
    const Case cases[] = {
        {0x81, 0x7F}, {0x8D, 0x7F}, {0x8E, 0x7F}, {0x8F, 0x7F}, {0x90, 0x7F}, {0x91, 0x7F}, {0x9D, 0x7F},
        {0x9E, 0x7F}, {0xBC, 0x7F}, {0xBD, 0x7F}, {0xBE, 0x7F}, {0xDE, 0x7F}, {0xF0, 0x7F}, {0xF7, 0x7F},
        {0xFE, 0x7F},
        {0x8A, 0x53}, {0x8B, 0x3C}, {0x92, 0xAB}, {0x93, 0xD3}, {0x94, 0xD2}, {0x9A, 0x53}, {0x9B, 0x3E},
        {0xA0, 0x20}, {0xA4, 0xA1}, {0xA6, 0x7C}, {0xAD, 0xD0}, {0xB0, 0xBC}, {0xB2, 0x32}, {0xB3, 0x33},
        {0xB9, 0x31}, {0xBA, 0x30}, {0xD0, 0x44}, {0xD7, 0x78}, {0xDD, 0x59}, {0xFD, 0x79},
        {0x80, 0xDB}, {0x82, 0xE2}, {0x85, 0xC9}, {0x8C, 0xCE}, {0x96, 0xD0}, {0x97, 0xD1}, {0x9F, 0xD9},
        {0xC4, 0x80}, {0xDF, 0xA7}, {0xE4, 0x8A}, {0xE9, 0x8E}, {0xFC, 0x9F}, {0xFF, 0xD8},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(knsConvertChar(c.windows, 1, 0), c.mac) << std::hex << int(c.windows);
}

TEST(CharacterTableTest, LowHalfIsUnchangedInBothDirections)
{
    // Checks every byte below 128 in both directions, so plain text can be converted without
    // change, even more than once.
    for (int b = 0; b < 128; ++b) {
        EXPECT_EQ(knsConvertChar(uint8_t(b), 0, 1), b);
        EXPECT_EQ(knsConvertChar(uint8_t(b), 1, 0), b);
    }
}

TEST(CharacterTableTest, EqualOrUnknownSetsLeaveTheByte)
{
    // With equal sets, or a set number that is not known such as 5, the byte comes back as it was;
    // it is not replaced by 0x7F.
    for (int b = 128; b < 256; ++b) {
        EXPECT_EQ(knsConvertChar(uint8_t(b), 0, 0), b);
        EXPECT_EQ(knsConvertChar(uint8_t(b), 1, 1), b);
        EXPECT_EQ(knsConvertChar(uint8_t(b), 5, 1), b);
    }
}

TEST(CharacterTableTest, CharactersWithCounterpartsSurviveTheRoundTrip)
{
    // Every Windows byte whose Mac byte leads back to it; the look-alikes do not.
    const std::set<int> oneWay = { 0x8A, 0x8B, 0x92, 0x9A, 0x9B, 0xA0, 0xA4, 0xA6, 0xAD, 0xB0, 0xB2, 0xB3,
        0xB9, 0xBA, 0xD0, 0xD7, 0xDD, 0xFD, 0x84, 0x96 };
    for (int b = 128; b < 256; ++b) {
        const uint8_t mac = knsConvertChar(uint8_t(b), 1, 0);
        // A byte without a counterpart has lost its value in 0x7F, and the listed ones come back
        // as a different character, so neither can be expected to return.
        if (mac == 0x7F || oneWay.count(b))
            continue;
        EXPECT_EQ(knsConvertChar(mac, 0, 1), b) << std::hex << b;
    }
    // These two stand among the look-alikes of the first table and still form a pair: 0x94 gives
    // 0xD2, and 0xD2 gives 0x94 again.
    EXPECT_EQ(knsConvertChar(knsConvertChar(0x94, 1, 0), 0, 1), 0x94);
    EXPECT_EQ(knsConvertChar(knsConvertChar(0xD2, 0, 1), 1, 0), 0xD2);
}

TEST(CharacterTableTest, ConvertTextWorksInPlaceOnTheGivenLength)
{
    // The literals are split because a and b are hex digits and would otherwise be read as part of
    // the escape before them. The length 3 covers 0x8A, a and 0xD2, so 0x8E at the end has to stay
    // as it is.
    char text[] = "\x8A"
                  "a\xD2"
                  "b\x8E";
    knsConvertText(text, 3, 0, 1);
    EXPECT_EQ(std::string(text),
        std::string("\xE4"
                    "a\x94"
                    "b\x8E"));
    // Null text and a negative length are accepted and change nothing.
    knsConvertText(nullptr, 3, 0, 1);
    knsConvertText(text, -1, 0, 1);
    EXPECT_EQ(std::string(text),
        std::string("\xE4"
                    "a\x94"
                    "b\x8E"));
}

TEST(PortableFileNameTest, NamesFromTheTable)
{
    // Reserved device names are found in any case and also before an extension, whose dot then
    // turns into an underscore: con.txt becomes Con_txt, while ok name.wav keeps its dot. Only a
    // single digit from 1 to 9 makes com or lpt reserved, so com0 and com10 pass. At the start,
    // spaces go before dots and only once: the dot of \". name\" is removed and the space behind
    // it stays. A name with nothing left becomes a single underscore.
    struct Case {
        const char* name;
        const char* portable;
    };
    // clang-format off
    const Case cases[] = {
        {"con", "Con_"}, {"CON", "Con_"}, {"con.txt", "Con_txt"}, {"con.wav", "Con_wav"}, {"prn", "Prn_"},
        {"Aux.doc", "Aux_doc"}, {"nul", "Nul_"}, {"com1", "Com_"}, {"COM9", "Com_"}, {"LPT3", "lpt_"},
        {"com10", "com10"}, {"com0", "com0"}, {"console", "console"}, {"con.", "Con_"},
        {" .name. ", "name"}, {". name", " name"}, {"...", "_"}, {"", "_"}, {"   ", "_"}, {"a|b", "a_b"},
        {"a\\b:c/d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"}, {"tab\there\x01", "tab_here_"},
        {"ok name.wav", "ok name.wav"}, {"..hidden", "hidden"},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(knsMakePortableFileNameText(c.name, false), c.portable) << '"' << c.name << '"';
}

TEST(PortableFileNameTest, TransliterationMakesPlainLetters)
{
    // With letters asked for, one byte may become two, so the result can be longer than the name:
    // the five bytes of the sixth row give seven letters. A high byte without a plain form becomes
    // an underscore, like 0x80 in the last row. Without the option the high bytes stay as they
    // are.
    struct Case {
        const char* name;
        const char* withLetters;
        const char* withoutLetters;
    };
    // clang-format off
    const Case cases[] = {
        {"M\xE4" "dchen.wav", "Maedchen.wav", "M\xE4" "dchen.wav"},
        {"\xC4\xD6\xDC\xF6\xFC", "AeOeUeoeue", "\xC4\xD6\xDC\xF6\xFC"},
        {"\xE9\xC9\xE8\xC8\xE0\xC0\xE7\xC7", "eEeEaAcC", "\xE9\xC9\xE8\xC8\xE0\xC0\xE7\xC7"},
        {"\xF4\xE2\xEE\xEA\xFB", "oaieu", "\xF4\xE2\xEE\xEA\xFB"},
        {"Stra\xDF" "e", "Strasse", "Stra\xDF" "e"},
        {"\xE5\xE6\x9C\xF1\xD1", "aaeoenN", "\xE5\xE6\x9C\xF1\xD1"},
        {"na\xEFve \x80", "na_ve _", "na\xEFve \x80"},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(knsMakePortableFileNameText(c.name, true), c.withLetters) << c.withLetters;
        EXPECT_EQ(knsMakePortableFileNameText(c.name, false), c.withoutLetters) << c.withLetters;
    }
}

TEST(PortableFileNameTest, KStringFormKeepsBytesAfterAZero)
{
    KString name;
    // The length is given because the text contains a zero byte. Both the zero and the colon
    // become underscores, and the b behind them shows that the work does not stop at the zero.
    name.setText("a\0:b", 4);
    const KString portable = knsMakePortableFileName(name, false);
    ASSERT_EQ(portable.getLength(), 4);
    EXPECT_EQ(std::memcmp(portable.getText(), "a__b", 4), 0);
    EXPECT_TRUE(knsMakePortableFileName(KString("con.wav"), true) == "Con_wav");
}

TEST(NativeOSTest, RandomStaysInItsRange)
{
    // Both limits belong to the range, so equal limits leave just one possible value, also at the
    // two ends of the 16-bit range.
    EXPECT_EQ(knsRandom(7, 7), 7);
    EXPECT_EQ(knsRandom(0, 0), 0);
    EXPECT_EQ(knsRandom(65535, 65535), 65535);
    std::set<uint16_t> seen;
    for (int i = 0; i < 5000; ++i) {
        const uint16_t r = knsRandom(3, 6);
        ASSERT_GE(r, 3);
        ASSERT_LE(r, 6);
        seen.insert(r);
    }
    // The range from 3 to 6 has four values, and in 5000 draws each of them has to turn up, the
    // two limits included.
    EXPECT_EQ(seen.size(), 4u);
    for (int i = 0; i < 1000; ++i) {
        // The full range has 65536 values, a count that no longer fits in 16 bits, so the
        // calculation must be done in a wider type. Any result is within the range, so it is
        // enough that the call returns.
        const uint16_t r = knsRandom(0, 65535);
        (void)r;
        const uint16_t s = knsRandom(60000, 65535);
        ASSERT_GE(s, 60000);
    }
}

TEST(NativeOSTest, SwapsReverseTheBytes)
{
    EXPECT_EQ(knsSwapShort(0x1234), 0x3412);
    // Uses a value whose top bit is set, because the sign must not spread into the other byte
    // during the swap: 0xFF00 has to give 0x00FF and not 0xFFFF.
    EXPECT_EQ(knsSwapShort(int16_t(0xFF00)), 0x00FF);
    EXPECT_EQ(knsSwapLong(0x12345678), 0x78563412);
    EXPECT_EQ(knsSwapLong(int32_t(0x800000FF)), int32_t(0xFF000080));
    EXPECT_EQ(knsSwapFloatBits(0x3F800000u), 0x0000803Fu);
    EXPECT_EQ(knsSwapDoubleBits(0x0102030405060708ull), 0x0807060504030201ull);
}

TEST(NativeOSTest, FloatSwapsKeepEveryBitPattern)
{
    // clang-format off
    const uint32_t floatPatterns[] = {0x7F800001u, 0x7FC00000u, 0xFFBFFFFFu, 0x7F800000u, 0x00000001u,
        0x80000000u, 0x01FF807Fu, 0x0000807Fu, 0x0100807Fu};
    // Some patterns are NaNs, and others become one when swapped: 0x0100807F turns into
    // 0x7F800001. Loading such a value as a float may change its bits on some processors, so the
    // swapped value has to come through with every bit intact.
    for (uint32_t bits : floatPatterns) {
        float f;
        // Copies the bits as they are; an ordinary conversion would change the number's
        // representation.
        std::memcpy(&f, &bits, 4);
        const float swapped = knsSwapFloat(knsSwapFloat(f));
        uint32_t back;
        std::memcpy(&back, &swapped, 4);
        EXPECT_EQ(back, bits) << std::hex << bits;
        // Swapping twice would also succeed with a function that does nothing, so a single swap is
        // compared with the expected byte order as well.
        const float once = knsSwapFloat(f);
        std::memcpy(&back, &once, 4);
        EXPECT_EQ(back, __builtin_bswap32(bits)) << std::hex << bits;
    }
    const uint64_t doublePatterns[] = {0x7FF0000000000001ull, 0x7FF8000000000000ull, 0xFFF7FFFFFFFFFFFFull,
        0x01000000000080FFull};
    for (uint64_t bits : doublePatterns) {
        double d;
        std::memcpy(&d, &bits, 8);
        const double swapped = knsSwapDouble(knsSwapDouble(d));
        uint64_t back;
        std::memcpy(&back, &swapped, 8);
        EXPECT_EQ(back, bits) << std::hex << bits;
    }
}

TEST(NativeOSTest, SmallTextFunctions)
{
    EXPECT_EQ(knsStrLen("hello"), 5);
    EXPECT_EQ(knsStrLen(""), 0);
    EXPECT_EQ(knsStrLen(nullptr), 0);

    // Much larger than the text, because the conversions work in place and the long case below
    // needs 300 bytes.
    char text[300] = "abc";
    knsCToPascalString(text);
    EXPECT_EQ(knsPascalLength(reinterpret_cast<unsigned char*>(text)), 3);
    // The length takes the first byte, so the characters have moved up by one. The way back moves
    // them down again and restores the zero at the end.
    EXPECT_EQ(std::memcmp(text + 1, "abc", 3), 0);
    knsPascalToCString(reinterpret_cast<unsigned char*>(text));
    EXPECT_STREQ(text, "abc");

    // A Pascal string keeps its length in one byte, so 299 characters are cut to 255.
    std::memset(text, 'x', 299);
    text[299] = 0;
    knsCToPascalString(text);
    EXPECT_EQ(knsPascalLength(reinterpret_cast<unsigned char*>(text)), 255);

    char copy[8];
    knsCopyCString(copy, "abc");
    EXPECT_STREQ(copy, "abc");

    EXPECT_TRUE(knsIsUpperCase('A'));
    // Letters above 127 are judged by the Windows character set, and char may be signed, so these
    // two arrive as negative values.
    EXPECT_TRUE(knsIsUpperCase('\xC4'));
    EXPECT_FALSE(knsIsUpperCase('a'));
    EXPECT_FALSE(knsIsUpperCase('\xE4'));
}

class MessageBoxServiceTest : public testing::Test { };

TEST_F(MessageBoxServiceTest, QuestionBoxesAnswerByTheButtonPressed)
{
    using Ask = int32_t (*)(const char*, const char*);
    // The answers are 1 for cancel, 2 for yes and 3 for no. A button the box does not offer falls
    // to the cautious side: anything but yes counts as no in a yes/no box, and anything but yes or
    // no counts as cancel when there are three buttons.
    struct Case {
        const char* name;
        Ask ask;
        MessageBoxButton pressed;
        int32_t answer;
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {"YesNo", knsAskYesNo, MessageBoxButton::Yes, 2},
        {"YesNo", knsAskYesNo, MessageBoxButton::No, 3},
        {"YesNo", knsAskYesNo, MessageBoxButton::Cancel, 3},
        {"YesNoDefaultNo", knsAskYesNoDefaultNo, MessageBoxButton::Yes, 2},
        {"YesNoDefaultNo", knsAskYesNoDefaultNo, MessageBoxButton::No, 3},
        {"YesNoCancel", knsAskYesNoCancel, MessageBoxButton::Yes, 2},
        {"YesNoCancel", knsAskYesNoCancel, MessageBoxButton::No, 3},
        {"YesNoCancel", knsAskYesNoCancel, MessageBoxButton::Cancel, 1},
        {"YesNoCancel", knsAskYesNoCancel, MessageBoxButton::Ok, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new answerer for each case, so its record holds exactly the one box this question
        // opens.
        MessageBoxAnswerer boxes(c.pressed);
        EXPECT_EQ(c.ask("Caption", "Text"), c.answer);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Caption");
        EXPECT_EQ(boxes.boxes()[0].text, "Text");
        EXPECT_EQ(boxes.boxes()[0].icon, MessageBoxIcon::Question);
    }
}

TEST_F(MessageBoxServiceTest, BoxesHaveTheirButtonsAndDefaults)
{
    // One answerer serves all five calls, so the boxes are looked up by the order of the calls
    // below: alert first, the OK/Cancel box last.
    MessageBoxAnswerer boxes(MessageBoxButton::Ok);
    knsAlert("a", "b");
    knsAskYesNo("a", "b");
    knsAskYesNoDefaultNo("a", "b");
    knsAskYesNoCancel("a", "b");
    knsAskOkCancel("a", "b");
    ASSERT_EQ(boxes.boxes().size(), 5u);
    EXPECT_EQ(boxes.boxes()[0].icon, MessageBoxIcon::Information);
    EXPECT_EQ(boxes.boxes()[0].buttons, MessageBoxButtons::Ok);
    EXPECT_EQ(boxes.boxes()[1].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(boxes.boxes()[1].defaultButton, MessageBoxButton::Yes);
    EXPECT_EQ(boxes.boxes()[2].defaultButton, MessageBoxButton::No);
    EXPECT_EQ(boxes.boxes()[3].buttons, MessageBoxButtons::YesNoCancel);
    EXPECT_EQ(boxes.boxes()[4].icon, MessageBoxIcon::Stop);
    EXPECT_EQ(boxes.boxes()[4].buttons, MessageBoxButtons::OkCancel);
}

TEST_F(MessageBoxServiceTest, OkCancelIsTrueWhenNotOk)
{
    // The result is the reverse of what the name suggests: true means the user did not press OK. A
    // caller has to stop on true.
    MessageBoxAnswerer boxes(MessageBoxButton::Ok);
    EXPECT_FALSE(knsAskOkCancel("a", "b"));
    boxes.setAnswer(MessageBoxButton::Cancel);
    EXPECT_TRUE(knsAskOkCancel("a", "b"));
}

TEST_F(MessageBoxServiceTest, NotYetImplementedShowsTheSignatureAndReturns)
{
    MessageBoxAnswerer boxes;
    // Nothing but the box happens: the call returns to its caller, and the signature is shown as
    // it was passed, with the same caption for both forms.
    knsNotYetImplemented("void KWindow::zoom()");
    knsNotYetImplemented(KString("void KMenu::tear()"));
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
    EXPECT_EQ(boxes.boxes()[0].text, "void KWindow::zoom()");
    EXPECT_EQ(boxes.boxes()[1].text, "void KMenu::tear()");
}

TEST_F(MessageBoxServiceTest, KStringFormsPassTheTextsOn)
{
    // The quotation marks are bytes above 127 and have to reach the box unconverted, along with
    // the answer coming back through the KString form.
    MessageBoxAnswerer boxes(MessageBoxButton::Yes);
    EXPECT_EQ(knsAskYesNo(KString("Save?"),
                  KString("Save the story \x93"
                          "Tom\x94?")),
        2);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Save?");
    EXPECT_EQ(boxes.boxes()[0].text,
        "Save the story \x93"
        "Tom\x94?");
}

namespace {

// A clock that moves by a fixed step on every reading.
uint32_t fakeNow = 0;
uint32_t fakeStep = 1;
uint32_t fakeReadings = 0;
// Returns the time before the step, so the latest value anyone has seen is fakeNow less one step.
// The unsigned addition wraps to 0 after 0xFFFFFFFF, as the real tick does.
uint32_t fakeTicks()
{
    ++fakeReadings;
    const uint32_t now = fakeNow;
    fakeNow += fakeStep;
    return now;
}

// Installs the fake tick source for the length of a block. The destructor takes it out again,
// which the test with the real clock relies on. The state is global, so two of these must not
// overlap.
class FakeClock {
public:
    FakeClock(uint32_t start, uint32_t step)
    {
        fakeNow = start;
        fakeStep = step;
        fakeReadings = 0;
        platform::setTickSource(&fakeTicks);
    }
    ~FakeClock() { platform::setTickSource(nullptr); }
};

// Counters at file level, because the hooks below are lambdas without captures and can reach
// nothing local.
int pumpBegins = 0;
int pumpPolls = 0;
int pumpEnds = 0;

}

TEST(DelayTest, WaitsAcrossTheWrapOfTheTick)
{
    // The wait ends only when more than the asked time has passed, rounded up to the clock's step:
    // 40 with step 1 gives 41, 0 with step 2 gives 2, and 5 with step 3 gives 6. The starting
    // points make the tick pass its wrap or its sign bit during the wait.
    struct Case {
        uint32_t start;
        uint32_t step;
        uint32_t milliseconds;
        uint32_t waitedAtLeast;
    };
    // clang-format off
    const Case cases[] = {
        {0xFFFFFFF0u, 1, 40, 41},
        {0x7FFFFFFEu, 2, 0, 2},
        {0x7FFFFFF0u, 1, 40, 41},
        {0xFFFFFFFFu, 3, 5, 6},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.start);
        FakeClock clock(c.start, c.step);
        knsDelay(c.milliseconds, false);
        // The time at the last reading, counted from the start. Unsigned subtraction stays right
        // across the wrap: from 0xFFFFFFF0 to 0x19 it gives 41.
        const uint32_t waited = fakeNow - c.start - c.step;
        EXPECT_GE(waited, c.waitedAtLeast);
        // Leaves room for two more readings, since the test should not depend on how often the
        // delay looks at the clock.
        EXPECT_LE(waited, c.waitedAtLeast + 2 * c.step);
    }
}

TEST(DelayTest, RealClockWaitsMoreThanTheTime)
{
    const auto before = std::chrono::steady_clock::now();
    const uint32_t ticksBefore = knsGetTicks();
    knsDelay(0, false);
    // Even a delay of 0 waits until the tick has changed.
    EXPECT_NE(knsGetTicks(), ticksBefore);
    knsDelay(30, false);
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_GE(waited, std::chrono::milliseconds(30));
    // A generous upper limit, so a busy machine does not fail the test while a delay that hangs on
    // for far too long does.
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
}

TEST(DelayTest, PumpingDelayRunsTheApplicationLoop)
{
    KApplicationHooks hooks;
    hooks.beginPumping = [] { ++pumpBegins; };
    hooks.pollEvents = [] { ++pumpPolls; };
    hooks.endPumping = [] { ++pumpEnds; };
    knsSetApplicationHooks(&hooks);
    pumpBegins = pumpPolls = pumpEnds = 0;
    {
        FakeClock clock(100, 1);
        knsDelay(5, true);
    }
    EXPECT_EQ(pumpBegins, 1);
    // The clock moves by 1 per reading, so a delay of 5 needs several rounds, and each round has
    // to poll. Beginning and ending happen once around all of them.
    EXPECT_GE(pumpPolls, 5);
    EXPECT_EQ(pumpEnds, 1);

    pumpBegins = pumpPolls = pumpEnds = 0;
    {
        FakeClock clock(100, 1);
        // The hooks are still installed here, so the zero counts come from the second argument
        // alone.
        knsDelay(5, false);
    }
    EXPECT_EQ(pumpPolls + pumpBegins + pumpEnds, 0);
    // The hooks are a local object known by address, so they must be taken out before this
    // function ends. It also sets up the last case, where pumping is asked for with no application
    // present.
    knsSetApplicationHooks(nullptr);

    FakeClock clock(100, 1);
    knsDelay(5, true); // no application: just waits
    EXPECT_EQ(pumpPolls, 0);
}

namespace {

// Gives each test a new folder of its own and removes it with its contents afterwards, so files
// made by the started programs do not stay behind or meet those of another test.
class ExecuteTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Has to be a writable array, because mkdtemp puts the actual name in place of the X
        // characters.
        char pattern[] = "/tmp/kns-execute-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Started programs are not waited for.
    bool appears(const std::filesystem::path& path)
    {
        // Looks up to 200 times with 10 ms between, so a slow start has about two seconds, while a
        // file that is already there ends the wait at once.
        for (int i = 0; i < 200; ++i) {
            if (std::filesystem::exists(path))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    std::filesystem::path folder;
};

}

TEST_F(ExecuteTest, StartsAProgramWithItsArguments)
{
    // The name contains spaces, so the quotes in the command line have to keep it together as one
    // argument; otherwise touch would make three files and none with this name.
    const auto target = folder / "made by touch";
    EXPECT_TRUE(knsExecute(("touch \"" + target.string() + "\"").c_str()));
    EXPECT_TRUE(appears(target));
}

TEST_F(ExecuteTest, AFileNameCannotChangeTheCommand)
{
    // The name holds a semicolon, a command substitution and backticks, which a shell would act on
    // even, for the last two, within double quotes. Here they have to arrive as plain characters,
    // so the file made carries exactly this name.
    const auto name = folder / "a; touch injected $(touch subst) `touch tick`";
    EXPECT_TRUE(knsExecute(("touch \"" + name.string() + "\"").c_str()));
    EXPECT_TRUE(appears(name));
    // Gives a command that was started by mistake time to make its file; without the pause the
    // checks below could pass too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
    // The names inside the command have no folder, so their files would appear in the current
    // folder of the test.
    EXPECT_FALSE(std::filesystem::exists("injected"));
    EXPECT_FALSE(std::filesystem::exists("subst"));
    EXPECT_FALSE(std::filesystem::exists("tick"));
}

TEST_F(ExecuteTest, MissingProgramOrEmptyLineFails)
{
    // Programs are not waited for, yet one that cannot be started is still reported to the caller,
    // whether it is given by path or looked up by name. A line that is empty, blank or null fails
    // the same way.
    EXPECT_FALSE(knsExecute("/nonexistent/program-that-is-not-there"));
    EXPECT_FALSE(knsExecute("program-that-is-not-on-the-path-kns"));
    EXPECT_FALSE(knsExecute(""));
    EXPECT_FALSE(knsExecute("   "));
    EXPECT_FALSE(knsExecute(static_cast<const char*>(nullptr)));
}
