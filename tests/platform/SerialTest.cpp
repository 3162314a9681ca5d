/*
 * Checks the platform's serial port functions against a pseudo-terminal, so no serial hardware is
 * needed. The fixture opens the device side first, points port number 1 at the terminal side, and
 * then lets a test open, configure and use the port through its handle while it writes and reads
 * raw bytes at the other end. The handle and the device descriptor live in the fixture, which
 * closes them after each test, so a test that closes one early has to reset the member. Port names
 * and line modes are checked without the fixture, since they need no open port.
 */
#include "platform/Serial.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

using namespace platform;

namespace {

// The steady clock does not jump when the system time is set, so differences are true waits. Both
// readings are cut to whole milliseconds, so a difference can be off by just under one.
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A pseudo-terminal pair: the port opens the terminal side as COM1:, the
// test plays the device on the other side.
class SerialTest : public testing::Test {
protected:
    void SetUp() override
    {
        device = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(device, 0);
        // The terminal side cannot be opened until access has been granted and the pair unlocked,
        // so both calls come before its path is handed out.
        ASSERT_EQ(grantpt(device), 0);
        ASSERT_EQ(unlockpt(device), 0);
        // ptsname returns a pointer to storage that a later call may overwrite; the string keeps
        // its own copy.
        terminalPath = ptsname(device);
        setSerialPortDevice(1, terminalPath);
    }
    void TearDown() override
    {
        closeSerialPort(port);
        setSerialPortDevice(1, "");
        close(device);
    }
    // Gives null when either the open or the configuration fails, and then leaves no port open. On
    // success the handle is also kept in the fixture, so TearDown closes it even if the test stops
    // at a failed assertion.
    SerialPortHandle openConfigured(const SerialSettings& settings = {})
    {
        port = openSerialPort("COM1:");
        if (port && !configureSerialPort(port, settings)) {
            closeSerialPort(port);
            port = nullptr;
        }
        return port;
    }
    void deviceSends(const std::string& bytes)
    {
        // A failed ASSERT here leaves only this helper; the calling test is marked failed but goes
        // on.
        ASSERT_EQ(::write(device, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    std::string deviceReceives(int waitMs = 500)
    {
        std::string got;
        pollfd p { device, POLLIN, 0 };
        // Collects until the line falls quiet: the first chunk may take the whole waitMs, each
        // later one only 50 ms. Nothing received gives an empty string.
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

    int device = -1;
    std::string terminalPath;
    SerialPortHandle port = nullptr;
};

TEST(SerialNames, PortNamesMapToNumbersAndDevices)
{
    const struct {
        const char* name;
        int32_t number;
    } cases[] = { { "COM1:", 1 }, { "COM9:", 9 }, { "com4:", 4 }, { "COM2", 2 }, { "COM0:", 0 },
        { "COM10:", 0 }, { "LPT1:", 0 }, { "COM1::", 0 }, { "", 0 }, { "/dev/ttyS0", 0 } };
    // A number comes only from COM with one digit from 1 to 9, in either case, with at most one
    // colon after it. The rest give 0, as "COM10:" does.
    for (const auto& c : cases)
        EXPECT_EQ(serialPortNumber(c.name), c.number) << c.name;

    // Ports 1 to 4 count from ttyS0 and ports from 5 on count from ttyUSB0, so 4 gives ttyS3 and 9
    // gives ttyUSB4.
    EXPECT_EQ(getSerialPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(getSerialPortDevice(4), "/dev/ttyS3");
    EXPECT_EQ(getSerialPortDevice(5), "/dev/ttyUSB0");
    EXPECT_EQ(getSerialPortDevice(9), "/dev/ttyUSB4");
    EXPECT_EQ(getSerialPortDevice(0), "");
    EXPECT_EQ(getSerialPortDevice(10), "");
    EXPECT_EQ(openSerialPort("LPT1:"), nullptr);
}

TEST_F(SerialTest, BytesTravelBothWaysAndReadsNeverWait)
{
    ASSERT_NE(openConfigured(), nullptr);
    char buffer[16];
    const int64_t before = nowMs();
    EXPECT_EQ(readSerialPort(port, buffer, sizeof buffer), 0);
    EXPECT_LT(nowMs() - before, 50);
    // Starts at a wrong value so that the call must really store the 0. The loop below also relies
    // on that 0, as it runs only while the count is under 5.
    uint32_t waiting = 99;
    EXPECT_TRUE(getSerialBytesWaiting(port, waiting));
    EXPECT_EQ(waiting, 0u);

    // Raw: a carriage return and a line feed arrive as they were sent.
    deviceSends("ab\r\nc");
    ASSERT_TRUE(waitSerialReadable(port, 1000));
    // Readable means at least one byte, not all five, so the count is polled for up to about 100
    // ms.
    for (int i = 0; i < 50 && waiting < 5; ++i) {
        getSerialBytesWaiting(port, waiting);
        usleep(2000);
    }
    EXPECT_EQ(waiting, 5u);
    ASSERT_EQ(readSerialPort(port, buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "ab\r\nc");

    // With output translation on, the line feed would reach the device as "\r\n", four bytes in
    // all.
    EXPECT_EQ(writeSerialPort(port, "x\ny", 3), 3);
    EXPECT_EQ(deviceReceives(), "x\ny");
}

TEST_F(SerialTest, WaitForInputSleepsForItsTime)
{
    ASSERT_NE(openConfigured(), nullptr);
    const int64_t before = nowMs();
    EXPECT_FALSE(waitSerialReadable(port, 100));
    const int64_t waited = nowMs() - before;
    EXPECT_GE(waited, 95);
    EXPECT_LT(waited, 1000);
}

TEST_F(SerialTest, SettingsAreReadBackFromTheDevice)
{
    const struct {
        uint32_t baud;
        SerialStopBits stop;
        bool xonXoff;
        bool cts;
    } cases[] = {
        { 300, SerialStopBits::One, false, false },
        { 14400, SerialStopBits::Two, true, false },
        { 115200, SerialStopBits::OneAndHalf, false, true },
        { 256000, SerialStopBits::One, true, true },
    };
    for (const auto& c : cases) {
        SerialSettings set;
        set.baudRate = c.baud;
        set.stopBits = c.stop;
        set.xonXoff = c.xonXoff;
        set.ctsFlow = c.cts;
        ASSERT_NE(openConfigured(set), nullptr) << c.baud;
        SerialSettings got;
        ASSERT_TRUE(getSerialPortSettings(port, got));
        EXPECT_EQ(got.baudRate, c.baud);
        // The terminal has a single flag for stop bits, so one and a half is stored as two and
        // reads back as two.
        EXPECT_EQ(got.stopBits, c.stop == SerialStopBits::One ? SerialStopBits::One : SerialStopBits::Two);
        EXPECT_EQ(got.xonXoff, c.xonXoff);
        EXPECT_EQ(got.ctsFlow, c.cts);
        // A port has one holder, so the next round could not open it while this handle is held.
        closeSerialPort(port);
        port = nullptr;
    }
}

// A pseudo-terminal keeps 8 data bits and no parity whatever it is given,
// so the line modes themselves are checked.
TEST(SerialLineModes, FramingGivesTheTerminalFlags)
{
    const struct {
        int32_t dataBits;
        SerialParity parity;
        SerialStopBits stop;
        tcflag_t size;
        tcflag_t parityFlags;
        bool twoStops;
    } cases[] = {
        { 5, SerialParity::None, SerialStopBits::One, CS5, 0, false },
        { 6, SerialParity::Even, SerialStopBits::OneAndHalf, CS6, PARENB, true },
        { 7, SerialParity::Odd, SerialStopBits::Two, CS7, PARENB | PARODD, true },
        { 8, SerialParity::Even, SerialStopBits::One, CS8, PARENB, false },
    };
    for (const auto& c : cases) {
        SerialSettings s;
        s.dataBits = c.dataBits;
        s.parity = c.parity;
        s.stopBits = c.stop;
        const SerialLineModes m = getSerialLineModes(s);
        // The size is a field of several bits, and CS5 is zero on Linux, so the masked field is
        // compared whole.
        EXPECT_EQ(m.control & CSIZE, c.size) << c.dataBits;
        EXPECT_EQ(m.control & (PARENB | PARODD), c.parityFlags) << c.dataBits;
        EXPECT_EQ((m.control & CSTOPB) != 0, c.twoStops) << c.dataBits;
        EXPECT_TRUE(m.control & CREAD);
        EXPECT_TRUE(m.control & CLOCAL);
        // Raw: no line editing, echo, signals or translation either way.
        EXPECT_EQ(m.local & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(m.output & OPOST, 0u);
        EXPECT_EQ(m.input & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF), 0u);
    }
    SerialSettings flow;
    flow.xonXoff = true;
    flow.ctsFlow = true;
    const SerialLineModes m = getSerialLineModes(flow);
    EXPECT_EQ(m.input & (IXON | IXOFF), static_cast<tcflag_t>(IXON | IXOFF));
    EXPECT_TRUE(m.control & CRTSCTS);
}

TEST_F(SerialTest, APortHasOneHolder)
{
    ASSERT_NE(openConfigured(), nullptr);
    EXPECT_EQ(openSerialPort("COM1:"), nullptr);
    closeSerialPort(port);
    port = nullptr;
    EXPECT_NE(openConfigured(), nullptr);
}

TEST_F(SerialTest, OnlyTerminalsOpen)
{
    // mkstemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/serial-test-XXXXXX";
    const int fd = mkstemp(pattern);
    ASSERT_GE(fd, 0);
    close(fd);
    setSerialPortDevice(2, pattern);
    EXPECT_EQ(openSerialPort("COM2:"), nullptr);
    setSerialPortDevice(2, "/nonexistent/tty");
    EXPECT_EQ(openSerialPort("COM2:"), nullptr);
    setSerialPortDevice(2, "");
    unlink(pattern);
}

TEST_F(SerialTest, WriteGivesUpAfterItsTimeOutWhileTheDeviceHoldsOutput)
{
    SerialSettings s;
    s.xonXoff = true;
    ASSERT_NE(openConfigured(s), nullptr);
    // With xonXoff set, the terminal takes this byte as a command to stop output and does not pass
    // it on as data.
    deviceSends("\x13"); // XOFF
    usleep(20000);
    const int64_t before = nowMs();
    EXPECT_EQ(writeSerialPort(port, "hello", 5), 0);
    const int64_t waited = nowMs() - before;
    // Five bytes give 5 * 10 + 10 = 60 ms; the check allows 5 ms less.
    EXPECT_GE(waited, 55); // 10 ms per byte and 10 ms
    EXPECT_LT(waited, 1000);

    deviceSends("\x11"); // XON
    usleep(20000);
    EXPECT_EQ(writeSerialPort(port, "hello", 5), 5);
    // Exactly one "hello" shows that the write that timed out left nothing queued to go out after
    // XON.
    EXPECT_EQ(deviceReceives(), "hello");
}

TEST_F(SerialTest, PurgeDropsReceivedBytes)
{
    ASSERT_NE(openConfigured(), nullptr);
    deviceSends("stale");
    ASSERT_TRUE(waitSerialReadable(port, 1000));
    // The wait ends at the first byte; the pause lets the rest arrive, as bytes coming after the
    // purge would still be read.
    usleep(20000);
    EXPECT_TRUE(purgeSerialPort(port));
    uint32_t waiting = 99;
    EXPECT_TRUE(getSerialBytesWaiting(port, waiting));
    EXPECT_EQ(waiting, 0u);
    char c;
    EXPECT_EQ(readSerialPort(port, &c, 1), 0);
}

TEST_F(SerialTest, AHungUpDeviceEndsNoWaitEarly)
{
    ASSERT_NE(openConfigured(), nullptr);
    close(device);
    // Keeps TearDown from closing this number again, which by then could belong to another
    // descriptor.
    device = -1;
    const int64_t before = nowMs();
    // A hung-up terminal makes poll return at once, yet the wait must last its full time, or a
    // caller looping on it would spin.
    EXPECT_FALSE(waitSerialReadable(port, 150));
    EXPECT_GE(nowMs() - before, 140);
    char c;
    EXPECT_EQ(readSerialPort(port, &c, 1), 0);
    EXPECT_EQ(writeSerialPort(port, "x", 1), 0);
}

}
