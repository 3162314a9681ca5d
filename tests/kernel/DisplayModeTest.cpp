/*
 * Switches, lists and restores display modes, first through the Win32 functions and then through
 * the kernel call that asks for permission. What is reported is compared with the real mode read
 * in SetUp(). A changed mode, the permission and the restorer outlast a test, so TearDown() resets
 * all three.
 */
#include "core/KBag.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KDisplayModesWin32.h"
#include "platform/DisplayModes.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

namespace {

struct Triple {
    int32_t width, height, depth;
    bool operator==(const Triple&) const = default;
};

// The bag is a flat run of width, height and depth, so six entries make two modes.
std::vector<Triple> triplesOf(const KBag& modes)
{
    std::vector<Triple> result;
    auto at = [&](int32_t i) {
        // The number is stored in the pointer itself, which is never followed. Going through
        // intptr_t allows the narrowing to 32 bits.
        return static_cast<int32_t>(reinterpret_cast<intptr_t>(modes.getDirectDataAt(i)));
    };
    // Stops before an incomplete group: with 7 entries, i takes 0 and 3, and the last entry is
    // ignored.
    for (int32_t i = 0; i + 2 < modes.getSize(); i += 3)
        result.push_back({ at(i), at(i + 1), at(i + 2) });
    return result;
}

bool allowChanges() { return true; }
bool refuseChanges() { return false; }

class DisplayModeTest : public testing::Test {
protected:
    void SetUp() override
    {
        real = platform::getRealDisplayMode();
        // The tests ask for 640 by 480 as a mode that fits, so a smaller screen stops them here.
        ASSERT_GE(real.width, 640);
        ASSERT_GE(real.height, 480);
    }
    void TearDown() override
    {
        // Also runs when a test changed nothing or failed halfway, so the next one starts on the
        // real screen.
        restoreScreenSettingsWin32();
        knsSetDisplayChangePermission(nullptr);
        knsSetScreenRestorer(nullptr);
    }
    platform::DisplayMode real;
};

TEST_F(DisplayModeTest, ScreenSettingsAreTheRealScreenUntilAChange)
{
    int32_t w = 0, h = 0, d = 0;
    getScreenSettingsWin32(w, h, d);
    EXPECT_EQ(w, real.width);
    EXPECT_EQ(h, real.height);
    EXPECT_EQ(d, real.depth);
    EXPECT_EQ(knsGetScreenWidth(), real.width);
    EXPECT_EQ(knsGetScreenHeight(), real.height);
    EXPECT_EQ(knsGetScreenDepth(), real.depth);
}

TEST_F(DisplayModeTest, ChangingToTheCurrentModeChangesNothing)
{
    // Asking for the mode already in use succeeds, but it must neither count as a change nor
    // present anything.
    EXPECT_TRUE(changeScreenSettingsWin32(real.width, real.height, real.depth));
    EXPECT_FALSE(isDisplayChangedWin32());
    platform::DisplayMode presented;
    EXPECT_FALSE(platform::getPresentedDisplayMode(presented));
}

TEST_F(DisplayModeTest, ChangePresentsTheModeAndRestoreReadsTheScreenAgain)
{
    EXPECT_TRUE(changeScreenSettingsWin32(640, 480, real.depth));
    EXPECT_TRUE(isDisplayChangedWin32());
    EXPECT_EQ(knsGetScreenWidth(), 640);
    EXPECT_EQ(knsGetScreenHeight(), 480);
    platform::DisplayMode presented;
    ASSERT_TRUE(platform::getPresentedDisplayMode(presented));
    EXPECT_EQ(presented, (platform::DisplayMode { 640, 480, real.depth }));

    restoreScreenSettingsWin32();
    EXPECT_FALSE(isDisplayChangedWin32());
    EXPECT_FALSE(platform::getPresentedDisplayMode(presented));
    EXPECT_EQ(knsGetScreenWidth(), real.width);
    EXPECT_EQ(knsGetScreenHeight(), real.height);
}

TEST_F(DisplayModeTest, ModeNotOfferedShowsTheBoxAndKeepsTheSettings)
{
    // One pixel wider than the screen, a depth that is not offered, zero and negative sizes, and
    // 641, which fits the screen but is not a listed width.
    const Triple refused[] = { { real.width + 1, real.height, real.depth }, { 640, 480, real.depth + 8 },
        { 0, 0, real.depth }, { -640, 480, real.depth }, { 641, 480, real.depth } };
    for (const Triple& t : refused) {
        // Has to exist before the call that shows the box. A new one for each mode lets the count
        // start at 0.
        MessageBoxAnswerer answerer;
        EXPECT_FALSE(changeScreenSettingsWin32(t.width, t.height, t.depth)) << t.width << "x" << t.height;
        ASSERT_EQ(answerer.boxes().size(), 1u);
        EXPECT_EQ(answerer.boxes()[0].caption, "Error");
        EXPECT_EQ(answerer.boxes()[0].text, "Couldn't change display mode");
        EXPECT_EQ(answerer.boxes()[0].buttons, platform::MessageBoxButtons::Ok);
        EXPECT_EQ(answerer.boxes()[0].icon, platform::MessageBoxIcon::None);
        EXPECT_FALSE(isDisplayChangedWin32());
        EXPECT_EQ(knsGetScreenWidth(), real.width);
    }
}

TEST_F(DisplayModeTest, ListedModesReachTheMinimumsOnceEach)
{
    // Minimums of 0 let every mode through.
    const std::vector<Triple> all = triplesOf(getDisplayModesWin32(0, 0, 0));
    ASSERT_FALSE(all.empty());
    std::set<std::tuple<int32_t, int32_t, int32_t>> distinct;
    for (const Triple& t : all) {
        // insert() reports false in second when the same three values were there already, which
        // catches duplicates.
        EXPECT_TRUE(distinct.insert({ t.width, t.height, t.depth }).second) << t.width << "x" << t.height;
        EXPECT_LE(t.width, real.width);
        EXPECT_LE(t.height, real.height);
    }
    EXPECT_NE(std::find(all.begin(), all.end(), Triple { real.width, real.height, real.depth }), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), Triple { 640, 480, real.depth }), all.end());

    // The filter below does not look at the depth, so the comparison also demands that modes of
    // this size have at least the real depth. The order has to agree too.
    const std::vector<Triple> large = triplesOf(getDisplayModesWin32(800, 600, real.depth));
    std::vector<Triple> filtered;
    for (const Triple& t : all)
        if (t.width >= 800 && t.height >= 600)
            filtered.push_back(t);
    EXPECT_EQ(large, filtered);
    EXPECT_TRUE(triplesOf(getDisplayModesWin32(0, 0, real.depth + 1)).empty());
    // Every listed mode can be changed to.
    for (const Triple& t : all) {
        EXPECT_TRUE(changeScreenSettingsWin32(t.width, t.height, t.depth)) << t.width << "x" << t.height;
        // Each mode is tried from the real one, not from the mode tried before it.
        restoreScreenSettingsWin32();
    }
}

TEST_F(DisplayModeTest, KernelChangeNeedsTheApplicationsPermission)
{
    // No permission function at all refuses just like one that answers false. The cast gives both
    // list entries the same type.
    for (KDisplayChangePermission permission :
        { static_cast<KDisplayChangePermission>(nullptr), &refuseChanges }) {
        knsSetDisplayChangePermission(permission);
        ErrorRecorder recorder;
        EXPECT_FALSE(knsChangeScreenSettings(640, 480, real.depth));
        ASSERT_EQ(recorder.reports().size(), 1u);
        EXPECT_EQ(recorder.reports()[0], (ErrorRecorder::Report { 9, "knsChangeScreenSettings" }));
        EXPECT_FALSE(isDisplayChangedWin32());
    }
    knsSetDisplayChangePermission(&allowChanges);
    // The test installs no restorer itself, so one must be in place after this change for the call
    // below to undo it.
    EXPECT_TRUE(knsChangeScreenSettings(640, 480, real.depth));
    EXPECT_EQ(knsGetScreenWidth(), 640);
    // The fatal stop and the kernel exit undo it through the restorer.
    knsCallScreenRestorer();
    EXPECT_FALSE(isDisplayChangedWin32());
    EXPECT_EQ(knsGetScreenWidth(), real.width);
}

}
