/*
 * Fixes what a KFont holds after construction, after copying and when its size is asked for
 * another platform. A font keeps its size together with the platform it was given for, and getSize
 * converts only on asking. Sizes on platforms 1 and 2 stand at 4 to 3, so 16 on the first equals
 * 12 on the second.
 */
#include "graphics/KFont.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Asks for the size on the font's own platform, so that no conversion hides the stored value. A
// null text counts as an empty name, since a std::string can't be made from null.
void expectFont(const KFont& f, const char* name, double size, int32_t platform, uint32_t style)
{
    EXPECT_EQ(std::string(f.getName().getText() ? f.getName().getText() : ""), name);
    EXPECT_EQ(f.getSize(f.getPlatform()), size);
    EXPECT_EQ(f.getPlatform(), platform);
    EXPECT_EQ(f.getStyle().getFlags(), style);
}

TEST(FontTest, ConstructorsTakeStandardFontsAndDefaultSizes)
{
    expectFont(KFont(), "Arial", 11.0, 2, 0);
    expectFont(KFont(kStandardFontSystem), "System", 11.0, 2, 0);
    expectFont(KFont(kStandardFontControl), "Arial", 11.0, 2, 0);
    // Numbers without a standard font of their own, here 4 and -1, fall back to helvetica at 12.
    expectFont(KFont(static_cast<KStandardFont>(4)), "helvetica", 12.0, 2, 0);
    expectFont(KFont(static_cast<KStandardFont>(-1)), "helvetica", 12.0, 2, 0);
    // A size of 0 keeps the standard size but the platform is still taken.
    expectFont(KFont(kStandardFontDialog, 0.0, 1), "Arial", 11.0, 1, 0);
    expectFont(KFont(kStandardFontDialog, 9.0, 2), "Arial", 9.0, 2, 0);
    expectFont(KFont(KString("helvetica"), 0.0, 1), "helvetica", 12.0, 1, 0);
    expectFont(KFont(KString("Courier New"), 10.5, 2), "Courier New", 10.5, 2, 0);
}

TEST(FontTest, CopiesAreIndependent)
{
    KFont f(KString("Times New Roman"), 14.0, 1);
    // Bold and underline together give the flags value 5 expected below.
    f.getStyle().set(kFontStyleBold | kFontStyleUnderline);
    KFont copy(f);
    expectFont(copy, "Times New Roman", 14.0, 1, 5);
    KFont assigned;
    assigned = f;
    expectFont(assigned, "Times New Roman", 14.0, 1, 5);
    // getName and getStyle hand out the font's own parts, so these lines change the original in
    // place; a copy sharing them would change too.
    f.getName() = "Arial";
    f.setSize(8.0, 2);
    f.getStyle().resetAll();
    expectFont(copy, "Times New Roman", 14.0, 1, 5);
    expectFont(assigned, "Times New Roman", 14.0, 1, 5);
}

TEST(FontTest, SizesConvertBetweenPlatforms)
{
    // Platform 5 asked for 1 turns 12 into 16, just as platform 2 does, but shows a notice.
    struct Case {
        double size;
        int32_t stored, asked;
        double want;
        const char* notice; // null: no notice
    } cases[] = {
        { 16.0, 1, 2, 12.0, nullptr },
        { 12.0, 2, 1, 16.0, nullptr },
        { 12.0, 2, 2, 12.0, nullptr },
        { 12.0, 0, 1, 12.0, nullptr },
        { 12.0, 1, 7, 12.0, nullptr },
        { 12.0, 2, 3, 12.0, "double kksConvertToLinuxFontSize(double Size, KPlatform P)" },
        { 12.0, 5, 1, 16.0, "double kksConvertToMacFontSize(double, Platform P)" },
        { 16.0, 3, 2, 12.0, "double kksConvertToMacFontSize(double, Platform P)" },
        { 16.0, 0, 2, 12.0, "double kksConvertToMacFontSize(double, Platform P)" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " asked " + std::to_string(c.asked));
        // A new answerer for each case, made before the font, so a notice counted here belongs to
        // this case.
        MessageBoxAnswerer boxes;
        KFont f(KString("Arial"), c.size, c.stored);
        EXPECT_DOUBLE_EQ(f.getSize(c.asked), c.want);
        if (c.notice) {
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "Not Yet Implemented!");
            EXPECT_EQ(boxes.boxes()[0].text, c.notice);
        } else {
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

}
