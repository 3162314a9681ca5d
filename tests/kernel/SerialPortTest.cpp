/*
 * Runs KSerialPort against a pseudo-terminal, so that no serial hardware is needed. Bytes written
 * to the device side come out of the port's read methods, and what the port writes is collected
 * from the device side, while a third descriptor looks at the terminal's settings. Most tests
 * follow the same order: set the time-out and line settings, open COM1:, check that it opened,
 * then exchange text. Waiting is checked twice over, by elapsed time and, where the device has
 * hung up or stays silent, by processor time.
 */
#include "core/KString.h"
#include "kernel/KPreferences.h"
#include "kernel/KSerialPort.h"
#include "platform/Registry.h"
#include "platform/Serial.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// A null text pointer is replaced because std::string must not be built from one; the explicit
// length keeps zero bytes inside the text.
std::string textOf(const KString& s) { return std::string(s.getText() ? s.getText() : "", s.getLength()); }

// A steady clock, so that a change of the system time cannot distort a measured wait.
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The port opens the terminal side of a pseudo-terminal pair as COM1:; the
// test plays the device on the other side.
class SerialPortTest : public testing::Test {
protected:
    void SetUp() override
    {
        // O_NOCTTY keeps the pair from becoming the test process's controlling terminal. The
        // terminal side can be opened only after grantpt() and unlockpt().
        device = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(device, 0);
        ASSERT_EQ(grantpt(device), 0);
        ASSERT_EQ(unlockpt(device), 0);
        // ptsname() returns a buffer that a later call may overwrite, so the path is copied.
        terminalPath = ptsname(device);
        // Held before the port opens, to read the terminal's settings.
        observer = ::open(terminalPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(observer, 0);
        platform::setSerialPortDevice(1, terminalPath);
    }
    void TearDown() override
    {
        platform::setSerialPortDevice(1, "");
        ::close(observer);
        // Tests that hang up close the device early and set it to -1; closing the old number again
        // could hit a descriptor opened since.
        if (device >= 0)
            ::close(device);
    }
    void deviceSends(const std::string& bytes)
    {
        ASSERT_EQ(::write(device, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits up to waitMs for the first bytes, then goes on until 50 ms pass in silence, so text
    // sent in several writes comes back as one string. Nothing received gives an empty string.
    std::string deviceReceives(int waitMs = 500)
    {
        std::string got;
        pollfd p { device, POLLIN, 0 };
        while (poll(&p, 1, waitMs) > 0) {
            char buffer[256];
            const ssize_t n = ::read(device, buffer, sizeof buffer);
            if (n <= 0)
                break;
            got.append(buffer, static_cast<size_t>(n));
            waitMs = 50;
        }
        return got;
    }
    // Settings belong to the terminal and not to a descriptor, so the observer sees the speed the
    // port has set.
    speed_t terminalSpeed()
    {
        termios t {};
        tcgetattr(observer, &t);
        return cfgetospeed(&t);
    }

    int device = -1;
    int observer = -1;
    std::string terminalPath;
};

TEST(SerialPortNames, NinePortsInOrder)
{
    KBag names = KSerialPort::getPortNames();
    ASSERT_EQ(names.getSize(), 9);
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(textOf(static_cast<KString&>(names[i])), "COM" + std::to_string(i + 1) + ":");
}

TEST(SerialPortSettings, IndexesOutOfRangeKeepTheSetting)
{
    KSerialPort port;
    int32_t b, d, p, s, f;
    port.getSettings(b, d, p, s, f);
    EXPECT_EQ((std::array { b, d, p, s, f }), (std::array { 5, 3, 0, 0, 0 }));
    // The highest index tried for each argument is taken: 12, 2, 2 and 4, with 0 for the second.
    // The next call is one past the range in every place and the one after it one below, so both
    // leave these values standing.
    port.setSettings(12, 0, 2, 2, 4);
    port.setSettings(13, 4, 3, 3, 5);
    port.setSettings(-1, -1, -1, -1, -1);
    port.getSettings(b, d, p, s, f);
    EXPECT_EQ((std::array { b, d, p, s, f }), (std::array { 12, 0, 2, 2, 4 }));
}

TEST_F(SerialPortTest, LinesEndAtTheTerminatorWhichIsNotKept)
{
    KSerialPort port;
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    // Both lines arrive together, so the first readLine() must leave "second\r" for the next call.
    deviceSends("first\rsecond\r");
    bool complete = false;
    EXPECT_EQ(textOf(port.readLine(complete)), "first");
    EXPECT_TRUE(complete);
    EXPECT_EQ(textOf(port.readLine(complete)), "second");
    EXPECT_TRUE(complete);

    // Takes effect on the open port, unlike the baud rate. writeLine() appends the terminator and
    // writeText() does not, hence "AT\n+X".
    port.setTerminator('\n');
    port.writeLine(KString("AT"));
    port.writeText(KString("+X"));
    EXPECT_EQ(deviceReceives(), "AT\n+X");
}

TEST_F(SerialPortTest, LineWithoutTerminatorComesBackIncompleteAfterTheTimeOut)
{
    KSerialPort port;
    port.setTimeout(200);
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    deviceSends("abc");
    bool complete = true;
    const int64_t before = nowMs();
    EXPECT_EQ(textOf(port.readLine(complete)), "abc");
    EXPECT_FALSE(complete);
    const int64_t waited = nowMs() - before;
    // Slightly under the 200 ms time-out to allow for rounding; the upper limit is wide so that a
    // busy machine does not fail the test.
    EXPECT_GE(waited, 195);
    EXPECT_LT(waited, 1500);
}

TEST_F(SerialPortTest, ReadCountWaitsForSilenceNotForTheWholeCount)
{
    KSerialPort port;
    port.setTimeout(200);
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    deviceSends("a\rc");
    const int64_t before = nowMs();
    // Three of five bytes come back once the time-out passes, and the \r among them does not end
    // the read.
    EXPECT_EQ(textOf(port.readCount(5)), "a\rc");
    EXPECT_GE(nowMs() - before, 195);

    deviceSends("12345678");
    EXPECT_EQ(textOf(port.readCount(5)), "12345");
    uint32_t waiting = 0;
    EXPECT_TRUE(port.getBytesWaiting(waiting));
    // Of eight bytes sent, five were read and three remain. With nothing left, getBytesWaiting()
    // answers false and sets the count to 0.
    EXPECT_EQ(waiting, 3u);
    port.discardInput();
    EXPECT_FALSE(port.getBytesWaiting(waiting));
    EXPECT_EQ(waiting, 0u);
}

TEST_F(SerialPortTest, BytesReceivedBeforeOpeningAreDropped)
{
    KSerialPort port;
    deviceSends("old");
    // Gives the bytes time to reach the terminal's input; arriving after the open, they would not
    // be dropped.
    usleep(20000);
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    char c;
    EXPECT_EQ(port.read(&c, 1), 0);
    deviceSends("n");
    bool complete;
    port.setTimeout(100);
    EXPECT_EQ(textOf(port.readLine(complete)), "n");
}

TEST_F(SerialPortTest, SettingsTakeEffectAtTheNextOpen)
{
    KSerialPort port;
    port.setBaudRate(10);
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(terminalSpeed(), B115200);
    port.setBaudRate(2);
    // The new rate is stored but the open terminal keeps its speed until reopen(), which uses the
    // same port name again.
    EXPECT_EQ(terminalSpeed(), B115200);
    port.reopen();
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(terminalSpeed(), B1200);
    EXPECT_EQ(textOf(port.getPortName()), "COM1:");
}

TEST_F(SerialPortTest, DestroyingAPortClosesIt)
{
    {
        KSerialPort first;
        first.open(KString("COM1:"));
        ASSERT_TRUE(first.isOpen());
        KSerialPort second;
        second.open(KString("COM1:"));
        // A port that is already open cannot be opened by a second object. Leaving the block
        // destroys both, after which the name is free.
        EXPECT_FALSE(second.isOpen());
    }
    KSerialPort again;
    again.open(KString("COM1:"));
    EXPECT_TRUE(again.isOpen());
}

TEST_F(SerialPortTest, ClosedPortDoesNothing)
{
    KSerialPort port;
    port.open(KString("COM7:")); // no such device here
    EXPECT_FALSE(port.isOpen());
    char c = 'x';
    EXPECT_EQ(port.write(&c, 1), 0);
    EXPECT_EQ(port.read(&c, 1), 0);
    bool complete = true;
    const int64_t before = nowMs();
    EXPECT_EQ(textOf(port.readLine(complete)), "");
    EXPECT_FALSE(complete);
    EXPECT_EQ(textOf(port.readCount(3)), "");
    // readLine() and readCount() must return at once on a closed port instead of waiting out the
    // time-out.
    EXPECT_LT(nowMs() - before, 100);
    port.writeLine(KString("x"));
    port.reopen();
    EXPECT_FALSE(port.isOpen());
}

TEST_F(SerialPortTest, TextWritersStopAtTheTimeOutWhileTheDeviceHoldsOutput)
{
    KSerialPort port;
    // Set before open(), since line settings apply from the next open. With this setting the
    // terminal obeys the XOFF sent below.
    port.setFlowControl(1);
    port.setTimeout(150);
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    deviceSends("\x13"); // XOFF
    usleep(20000);
    for (bool line : { false, true }) {
        const int64_t before = nowMs();
        if (line)
            port.writeLine(KString("held"));
        else
            port.writeText(KString("held"));
        const int64_t waited = nowMs() - before;
        EXPECT_GE(waited, 145);
        EXPECT_LT(waited, 1500);
    }
    deviceSends("\x11"); // XON
    // Text that timed out is given up: releasing the output with XON brings none of it to the
    // device.
    EXPECT_EQ(deviceReceives(200), "");
}

TEST_F(SerialPortTest, UserPreferenceMapsAPortToADevice)
{
    // mkdtemp() writes the final name into this array, so it cannot be a constant string.
    char pattern[] = "/tmp/serial-port-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    // Both registry folders lie in the temporary directory, which keeps the test away from the
    // user's real preferences. They are set before anything is saved.
    platform::setRegistryFolders(root + "/user", root + "/machine");
    KPreferences::setApplicationName(KString("Serial Test"));
    KPreferences preferences;
    // The preference key is the port name without the colon that open() is given.
    preferences.setString(KString("COM3"), KString(terminalPath.c_str()));
    preferences.save(KString("SerialPorts"));

    KSerialPort port;
    port.open(KString("COM3:"));
    EXPECT_TRUE(port.isOpen());
    port.writeText(KString("hi"));
    EXPECT_EQ(deviceReceives(), "hi");
    port.close();

    // These settings outlive the test and TearDown() resets only COM1, so they are put back here.
    KPreferences::setApplicationName(KString());
    platform::setRegistryFolders("", "");
    platform::setSerialPortDevice(3, "");
    std::filesystem::remove_all(root);
}

TEST_F(SerialPortTest, WaitingForInputUsesNoProcessorTime)
{
    KSerialPort port;
    port.setTimeout(300);
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    for (bool hungUp : { false, true }) {
        if (hungUp) {
            ::close(device);
            device = -1;
        }
        const std::clock_t before = std::clock();
        const int64_t started = nowMs();
        bool complete = true;
        port.readLine(complete);
        port.readCount(4);
        // Two waits of 300 ms make 600, less a small margin. In the second round the device is
        // gone, and a hung-up descriptor is ready at once, so a loop that merely polled again
        // would spin; the wait must still last its full time.
        EXPECT_GE(nowMs() - started, 590) << hungUp;
        EXPECT_LT(static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC, 0.1) << hungUp;
    }
}

TEST_F(SerialPortTest, WritingToAHungUpDeviceUsesNoProcessorTime)
{
    KSerialPort port;
    port.setTimeout(300);
    port.open(KString("COM1:"));
    ASSERT_TRUE(port.isOpen());
    ::close(device);
    device = -1;
    const std::clock_t before = std::clock();
    const int64_t started = nowMs();
    port.writeText(KString("gone"));
    port.writeLine(KString("gone"));
    // Each of the two writers waits out its own 300 ms, although the device can no longer take any
    // text.
    EXPECT_GE(nowMs() - started, 590);
    EXPECT_LT(nowMs() - started, 3000);
    EXPECT_LT(static_cast<double>(std::clock() - before) / CLOCKS_PER_SEC, 0.1);
}

}
