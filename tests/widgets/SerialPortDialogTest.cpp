/*
 * Opens KSerialPortDialog modally, works its five pop-up lists through native mouse input, and
 * compares the entries shown and the variables left on the dialog with expected ones. One index
 * from 0 to 4 ties the helpers and tables together: it selects the variable name, the list and the
 * column. Variables are set before the modal run, since they decide which lists are enabled and
 * what they select. Work during the run sits in a callback scheduled beforehand, and variables are
 * read back once the run has returned.
 */
#include "../controls/DialogFixture.h"

#include "core/KVariable.h"
#include "platform/NativeValueControls.h"
#include "widgets/KSerialPortDialog.h"
#include "widgets/KToolsLibrary.h"
#include "widgets/KWidgetClassBinding.h"

#include <gtest/gtest.h>

#include <optional>

using namespace dialogtest;

namespace {

// The order must match the cases in list(), because index i means the same setting in both. Index
// 0 holds a string, the other four hold numbers.
const char* const kNames[] = { "PortName", "BaudRate", "Parity", "StopBits", "SerialFlow" };

class SerialPortDialogTest : public ::testing::Test, public DialogFixture {
protected:
    SerialPortDialogTest()
    {
        bindWidgetClasses();
        KToolsLibrary::registerClasses();
    }

    // Each call builds a new dialog, so no variable carries over from an earlier case. The pointer
    // stored in held keeps it alive after the local one goes out of scope.
    KSerialPortDialog& make()
    {
        auto* D = new KSerialPortDialog();
        KDialogPtr hold(*D);
        held.push_back(hold);
        return *D;
    }

    static KPopUpListControl& list(KSerialPortDialog& D, int32_t i)
    {
        switch (i) {
        case 0: return D.getPortList();
        case 1: return D.getBaudRateList();
        case 2: return D.getParityList();
        case 3: return D.getStopBitsList();
        default: return D.getFlowControlList();
        }
    }

    // The user opens the list and clicks its entry (0-based).
    static void pick(KPopUpListControl& L, int32_t entry)
    {
        namespace s = platform::synthetic;
        platform::WindowHandle h = getControlHWNDWin32(L);
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 60, 10, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 60, 10, 0);
        // The entry can be clicked only once the list has dropped down. A failed ASSERT leaves
        // pick alone; the calling test goes on with its own checks.
        ASSERT_TRUE(platform::nativeComboListOpen(h));
        ASSERT_TRUE(platform::nativeComboClickEntry(h, entry));
    }

    // Runs the dialog: At runs once it is up, then OK or Cancel is clicked.
    int32_t run(KSerialPortDialog& D, bool OK, std::function<void()> At)
    {
        Watchdog watchdog(10000);
        // Scheduled before runModal, which blocks until the dialog is answered. D is captured by
        // reference, which holds because the modal run ends inside this method.
        after(20, [&, OK, At] {
            At();
            sendClick(buttonOf(OK ? D.getOKButton() : D.getCancelButton()));
        });
        const int32_t result = D.runModal(OpenAndShow);
        EXPECT_FALSE(watchdog.hasFired());
        return result;
    }

    // Turns a variable into text so that one string comparison covers both kinds: a stored number
    // 5 becomes "5". An unset variable gives "missing", which keeps it apart from one holding 0.
    static std::string value(KSerialPortDialog& D, int32_t i)
    {
        KVariablePtr v;
        if (!D.getVariable(KString(kNames[i]), v))
            return "missing";
        return i == 0 ? v->getString().getBytes() : std::to_string(v->getLong());
    }
};

using Values = std::vector<std::optional<std::string>>;

TEST_F(SerialPortDialogTest, VariablesChooseTheListsAndOKWritesBackOnlyWhatTheUserPicked)
{
    // The columns of in, shown and out follow kNames, and enabled has one digit per list, so
    // "00100" means that only the parity list can be used.
    struct Case {
        const char* what;
        Values in; // port name, then the four indexes; nullopt: not set
        std::vector<std::pair<int32_t, int32_t>> picks; // list, entry
        bool ok;
        std::vector<std::string> shown;
        std::string enabled;
        Values out;
    };
    const std::optional<std::string> none;
    // In the second row the pick { 1, 7 } takes the eighth speed, so the list shows 19200 and
    // BaudRate goes from 5 to 7 on OK. The cancelled row makes the same pick and shows 19200 too,
    // but its variable stays 5.
    const Case cases[] = {
        { "all five, kept", { "COM3:", "5", "2", "0", "1" }, {}, true,
            { "COM3:", "9600", "Odd", "1 Stop Bit", "XOn XOff" }, "11111", { "COM3:", "5", "2", "0", "1" } },
        { "all five, each picked", { "COM3:", "5", "2", "0", "1" }, { { 0, 6 }, { 1, 7 }, { 2, 1 }, { 3, 2 }, { 4, 4 } },
            true, { "COM7:", "19200", "Even", "2 Stop Bits", "RTS CTS" }, "11111", { "COM7:", "7", "1", "2", "4" } },
        { "none set", { none, none, none, none, none }, {}, true,
            { "COM1:", "300", "None", "1 Stop Bit", "No Flow Control" }, "00000", { none, none, none, none, none } },
        { "only parity", { none, none, "1", none, none }, { { 2, 2 } }, true,
            { "COM1:", "300", "Odd", "1 Stop Bit", "No Flow Control" }, "00100", { none, none, "2", none, none } },
        { "speed picked, cancelled", { none, "5", none, none, none }, { { 1, 7 } }, false,
            { "COM1:", "19200", "None", "1 Stop Bit", "No Flow Control" }, "01000", { none, "5", none, none, none } },
        // What a list cannot show stays the caller's unless the user picks.
        { "unknown port and out-of-range indexes, kept", { "COM12:", "13", "-1", "3", "9" }, {}, true,
            { "COM1:", "300", "None", "1 Stop Bit", "No Flow Control" }, "11111", { "COM12:", "13", "-1", "3", "9" } },
        { "unknown port and an out-of-range speed, picked", { "/dev/ttyS0", "40", none, none, none }, { { 0, 1 }, { 1, 12 } },
            true, { "COM2:", "256000", "None", "1 Stop Bit", "No Flow Control" }, "11000",
            { "COM2:", "12", none, none, none } },
        { "the speeds past 38400", { none, "10", none, none, none }, {}, true,
            { "COM1:", "115200", "None", "1 Stop Bit", "No Flow Control" }, "01000", { none, "10", none, none, none } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KSerialPortDialog& D = make();
        for (int32_t i = 0; i < 5; ++i) {
            if (!c.in[i])
                continue;
            KVariablePtr v(new KVariable());
            if (i == 0)
                v->setString(KString(c.in[i]->c_str()));
            else
                v->setLong(std::stoi(*c.in[i]));
            D.setVariable(KString(kNames[i]), *v);
        }
        std::vector<std::string> shownAfter;
        std::string enabled;
        // Enabled states are collected before the picks, the selections after them but before OK
        // or Cancel is clicked.
        const int32_t result = run(D, c.ok, [&] {
            for (int32_t i = 0; i < 5; ++i)
                enabled += list(D, i).isEnabled() ? "1" : "0";
            for (auto [l, entry] : c.picks)
                pick(list(D, l), entry);
            for (int32_t i = 0; i < 5; ++i)
                shownAfter.push_back(list(D, i).getSelectedItem().getBytes());
        });
        EXPECT_EQ(result, c.ok ? 1 : 2);
        EXPECT_EQ(enabled, c.enabled);
        EXPECT_EQ(shownAfter, c.shown);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(value(D, i), c.out[i] ? *c.out[i] : "missing") << kNames[i];
    }
}

// Every subset of the five variables: exactly those lists are enabled, and
// OK without a pick leaves each as it was and creates none.
TEST_F(SerialPortDialogTest, EachSubsetOfVariablesEnablesItsListsAndOKKeepsThem)
{
    const char* const given[] = { "COM4:", "8", "2", "1", "3" };
    for (int32_t mask = 0; mask < 32; ++mask) {
        SCOPED_TRACE(mask);
        KSerialPortDialog& D = make();
        std::string wanted;
        for (int32_t i = 0; i < 5; ++i) {
            // Bit i stands for kNames[i]: mask 5 has bits 0 and 2, so PortName and Parity are set
            // and wanted becomes "10100".
            const bool set = mask & (1 << i);
            wanted += set ? "1" : "0";
            if (!set)
                continue;
            KVariablePtr v(new KVariable());
            if (i == 0)
                v->setString(KString(given[0]));
            else
                v->setLong(std::stoi(given[i]));
            D.setVariable(KString(kNames[i]), *v);
        }
        std::string enabled;
        EXPECT_EQ(run(D, true, [&] {
            for (int32_t i = 0; i < 5; ++i)
                enabled += list(D, i).isEnabled() ? "1" : "0";
        }), 1);
        EXPECT_EQ(enabled, wanted);
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(value(D, i), (mask & (1 << i)) ? given[i] : "missing") << kNames[i];
    }
}

TEST_F(SerialPortDialogTest, EverySpeedOfThePortIsOfferedAndReadBack)
{
    // The position in this table is the number stored in BaudRate, so 19200 is kept as 7.
    const char* const speeds[] = { "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600",
        "115200", "128000", "256000" };
    for (int32_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(speeds[i]);
        KSerialPortDialog& D = make();
        KVariablePtr v(new KVariable());
        v->setLong(i);
        D.setVariable(KString("BaudRate"), *v);
        std::string shown;
        std::vector<std::string> offered;
        run(D, true, [&] {
            shown = D.getBaudRateList().getSelectedItem().getBytes();
            platform::WindowHandle h = getControlHWNDWin32(D.getBaudRateList());
            for (int32_t e = 0; e < platform::nativeComboCount(h); ++e)
                offered.push_back(platform::nativeComboText(h, e));
            // A pick takes the native list's time: a few suffice.
            if (i % 4 == 0)
                pick(D.getBaudRateList(), 12 - i);
        });
        EXPECT_EQ(shown, speeds[i]);
        EXPECT_EQ(offered, std::vector<std::string>(std::begin(speeds), std::end(speeds)));
        // Picks happen at 0, 4, 8 and 12 and take the mirrored entry, so 0 ends as 12 and 4 as 8.
        // The other indexes must come back as they were set.
        EXPECT_EQ(value(D, 1), std::to_string(i % 4 == 0 ? 12 - i : i));
    }
}

TEST_F(SerialPortDialogTest, TheDialogIsCentredWithItsListsInOneColumnAndItsPortsInOrder)
{
    KSerialPortDialog& D = make();
    EXPECT_FALSE(D.hasPortList());
    // A plain window of the expected size, centred on the same screen, supplies the expected
    // frame, so no screen size is written into the test. The width 282 is a 250 wide list with 16
    // on either side.
    KWindowPtr reference(new KWindow());
    reference->setFrameRectangle(KGraphicRectangle(0, 0, 282, 200));
    reference->centerOnScreen();
    std::vector<std::string> frames, ports;
    std::string title;
    KGraphicRectangle frame;
    run(D, false, [&] {
        title = D.getTitle().getBytes();
        frame = D.getFrameRectangle();
        for (int32_t i = 0; i < 5; ++i) {
            const KGraphicRectangle& F = list(D, i).getFrame();
            frames.push_back(std::to_string(F.getX()) + "," + std::to_string(F.getY()) + ","
                + std::to_string(F.getWidth()) + "," + std::to_string(F.getHeight()));
            EXPECT_TRUE(static_cast<KControlsLayer&>(D.getControlsLayer()).containsControl(list(D, i)));
        }
        platform::WindowHandle h = getControlHWNDWin32(D.getPortList());
        for (int32_t e = 0; e < platform::nativeComboCount(h); ++e)
            ports.push_back(platform::nativeComboText(h, e));
    });
    EXPECT_EQ(title, "Serial Port");
    EXPECT_EQ(frame, reference->getFrameRectangle());
    // The rows are 24 apart, 20 for a list and 4 between: the fourth starts at 16 + 3 * 24 = 88.
    EXPECT_EQ(frames, (std::vector<std::string> { "16,16,250,20", "16,40,250,20", "16,64,250,20", "16,88,250,20",
                          "16,112,250,20" }));
    EXPECT_EQ(ports, (std::vector<std::string> { "COM1:", "COM2:", "COM3:", "COM4:", "COM5:", "COM6:", "COM7:",
                         "COM8:", "COM9:" }));
    KPopUpListControlPtr out;
    EXPECT_TRUE(D.getFlowControlList(out));
    // This comparison has to come before the release, while the dialog still has the list.
    // Afterwards the pointer form returns false and clears out.
    EXPECT_EQ(out.getObjectPointer(), &D.getFlowControlList());
    D.releaseFlowControlList();
    EXPECT_FALSE(D.getFlowControlList(out));
    EXPECT_FALSE(out.hasObject());
}

}
