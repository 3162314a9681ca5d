/*
 * Checks the standard font lookup, the conversion of sizes between platforms and the test for
 * break characters, mostly through tables of cases. ErrorRecorder and MessageBoxAnswerer are
 * created before the calls they watch, so that reports and notices can be compared as data.
 */
#include "platform/FontServices.h"
#include "core/KString.h"
#include "kernel/win32/KFontServicesWin32.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace {

// Constructing a std::string from a null pointer is undefined, so null text is turned into an
// empty string first.
std::string text(const KString& s) { return s.getText() ? s.getText() : ""; }

TEST(FontServicesTest, StandardFontsComeFromTheStockFonts)
{
    struct Case {
        int32_t kind;
        platform::Font stock;
    } cases[] = {
        { 0, platform::Font::stockSystem() },
        { 1, platform::Font::stockDefaultGui() },
        { 3, platform::Font::stockDefaultGui() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Starting from "old" shows that the call replaces the name rather than leaving it.
        KString name("old");
        double size = 0.0;
        kksGetStandardFont(c.kind, name, &size);
        const platform::LogFont& d = c.stock.description();
        EXPECT_EQ(text(name), d.faceName);
        // The stock height times 72 / 76, rounded, without its sign.
        const double want = std::abs(int(std::lround(d.height * 72.0 / 76.0)));
        // For a height of 16, 16 * 72 / 76 is 15.16 and rounds to 15; for -11 the result is
        // -10.42, which rounds to -10 and loses its sign.
        EXPECT_EQ(size, want);
    }
    // Heights of the system font 16 and the interface font -11 give 15 and 10.
    double size = 0.0;
    KString name;
    kksGetStandardFont(0, name, &size);
    EXPECT_EQ(size, 15.0);
    // Kind 2 is missing from the table above and is checked here by its size alone.
    kksGetStandardFont(2, name, &size);
    EXPECT_EQ(size, 10.0);
}

TEST(FontServicesTest, OtherKindsGetTheFixedFallback)
{
    // Values just past the handled kinds, farther past them and below zero must all take the same
    // fallback.
    for (int32_t kind : { 4, 7, -1 }) {
        KString name;
        double size = 0.0;
        kksGetStandardFont(kind, name, &size);
        EXPECT_EQ(text(name), "helvetica");
        EXPECT_EQ(size, 12.0);
    }
}

TEST(FontServicesTest, MissingSizeIsReported)
{
    ErrorRecorder errors;
    // The name must come through unchanged, so the missing size has to be noticed before anything
    // is written.
    KString name("kept");
    kksGetStandardFont(1, name, nullptr);
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> {
            { 18, "void kksGetStandardFont(KStandardFont F, KString& Name, double* Size)" } }));
    EXPECT_EQ(text(name), "kept");
}

TEST(FontServicesTest, SizesConvertBetweenPlatforms)
{
    const char* macNotice = "double kksConvertToMacFontSize(double, Platform P)";
    // From 2, the Macintosh conversion multiplies by 4/3, so 12 becomes 16; from 1, the Windows
    // one multiplies by 3/4, so 16 becomes 12. The row with 9 from 3 still expects a scaled 12
    // along with its notice.
    struct Case {
        double (*convert)(double, int32_t);
        double size;
        int32_t from;
        double want;
        const char* notice; // null: none
    } cases[] = {
        { kksConvertToMacFontSize, 12.0, 2, 16.0, nullptr },
        { kksConvertToMacFontSize, 12.0, 1, 12.0, nullptr },
        { kksConvertToMacFontSize, 12.0, 0, 12.0, nullptr },
        { kksConvertToMacFontSize, 9.0, 3, 12.0, macNotice },
        { kksConvertToWindowsFontSize, 16.0, 1, 12.0, nullptr },
        { kksConvertToWindowsFontSize, 16.0, 2, 16.0, nullptr },
        // The Windows conversion names the Macintosh one in its notice.
        { kksConvertToWindowsFontSize, 16.0, 0, 12.0, macNotice },
        { kksConvertToLinuxFontSize, 10.5, 2, 10.5,
            "double kksConvertToLinuxFontSize(double Size, KPlatform P)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " from " + std::to_string(c.from));
        // A new answerer for each row keeps the box count tied to a single conversion.
        MessageBoxAnswerer boxes;
        EXPECT_DOUBLE_EQ(c.convert(c.size, c.from), c.want);
        if (c.notice) {
            // Stops the test here if there is no box, since the next lines read the first one.
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

TEST(FontServicesTest, BreakCharacters)
{
    // An int counter can reach 256 and end the loop, and the cast covers the characters that are
    // negative where char is signed.
    for (int c = 0; c < 256; ++c) {
        const bool isBreak = c == ' ' || c == '-' || c == ';';
        EXPECT_EQ(kksIsBreakCharacter(static_cast<char>(c)), isBreak) << c;
    }
}

}
