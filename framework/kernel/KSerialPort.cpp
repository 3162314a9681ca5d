/*
 * Drives a serial port with polled, time-limited reads and writes. The settings are held as small
 * indexes and are turned into real values only in open, so a change made while the port is open
 * takes effect at the next open or reopen. Reads ask for the waiting bytes, take one at a time and
 * sleep between attempts; writes go out byte by byte with an optional delay. The time-out, delay
 * and line terminator are members shared by these loops.
 */
#include "kernel/KSerialPort.h"

#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"
#include "platform/Serial.h"
#include "platform/Text.h"

#include <algorithm>
#include <string>

K_DEFINE_CLASS(KSerialPort)

namespace {

// Indexed by the baud rate setting, 0 to 12: index 5 is 9600. setBaudRate keeps the index within
// the table, so open can use it unchecked.
constexpr uint32_t kBaudRates[]
    = { 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 128000, 256000 };
constexpr int32_t kBaudRateCount = sizeof kBaudRates / sizeof kBaudRates[0];
constexpr int32_t kDiscardPiece = 16384;

bool inRange(int32_t index, int32_t last) { return index >= 0 && index <= last; }

// Ticks wrap at 32 bits; the unsigned difference stays right across it.
int32_t msSince(uint32_t start) { return static_cast<int32_t>(knsGetTicks() - start); }

// The user may map a port name to another device file.
void applyDevicePreference(int32_t number)
{
    if (number == 0)
        return;
    KPreferences preferences;
    preferences.load("SerialPorts");
    const KString key = KString("COM") + static_cast<char>('0' + number);
    if (!preferences.hasValue(key))
        return;
    platform::setSerialPortDevice(number, platform::cp1252ToUtf8(preferences.getString(key).getBytes()));
}

}

KSerialPort::KSerialPort() = default;

KSerialPort::~KSerialPort() { close(); }

KBag KSerialPort::getPortNames()
{
    KBag names;
    for (char n = '1'; n <= '9'; ++n) {
        const char name[] = { 'C', 'O', 'M', n, ':', 0 };
        names.append(*new KString(name));
    }
    return names;
}

// Like the other setters, ignores an index out of range and keeps the former value.
void KSerialPort::setBaudRate(int32_t index)
{
    if (inRange(index, kBaudRateCount - 1))
        baudRate = index;
}

// Index 0 to 3 means 5 to 8 data bits; open adds the 5.
void KSerialPort::setDataBits(int32_t index)
{
    if (inRange(index, 3))
        dataBits = index;
}

void KSerialPort::setParity(int32_t index)
{
    if (inRange(index, 2))
        parity = index;
}

void KSerialPort::setStopBits(int32_t index)
{
    if (inRange(index, 2))
        stopBits = index;
}

// 1 is XON/XOFF, 2 turns RTS on, 3 obeys CTS, 4 does both of the latter, and 0 sets none of them.
void KSerialPort::setFlowControl(int32_t index)
{
    if (inRange(index, 4))
        flowControl = index;
}

void KSerialPort::setSettings(int32_t baud, int32_t data, int32_t parityIndex, int32_t stop, int32_t flow)
{
    setBaudRate(baud);
    setDataBits(data);
    setParity(parityIndex);
    setStopBits(stop);
    setFlowControl(flow);
}

void KSerialPort::getSettings(
    int32_t& baud, int32_t& data, int32_t& parityIndex, int32_t& stop, int32_t& flow) const
{
    baud = baudRate;
    data = dataBits;
    parityIndex = parity;
    stop = stopBits;
    flow = flowControl;
}

void KSerialPort::open(const KString& name)
{
    if (opened)
        return;
    portName = name;
    const std::string device = name.getBytes();
    // Comes before the opening, so that a device the user has mapped to this port number is
    // already set when the port is opened.
    applyDevicePreference(platform::serialPortNumber(device));
    handle = platform::openSerialPort(device);
    if (!handle)
        return;
    platform::SerialSettings settings;
    settings.baudRate = kBaudRates[baudRate];
    settings.dataBits = 5 + dataBits;
    settings.parity = static_cast<platform::SerialParity>(parity);
    settings.stopBits = static_cast<platform::SerialStopBits>(stopBits);
    settings.xonXoff = flowControl == 1;
    settings.rtsOn = flowControl == 2 || flowControl == 4;
    settings.ctsFlow = flowControl == 3 || flowControl == 4;
    // A port that cannot be set up is closed again and its handle cleared, so a failed open leaves
    // the object as closed and open can be retried.
    if (!platform::configureSerialPort(handle, settings) || !platform::purgeSerialPort(handle)) {
        platform::closeSerialPort(handle);
        handle = nullptr;
        return;
    }
    opened = true;
}

void KSerialPort::close()
{
    if (!opened && !handle)
        return;
    platform::closeSerialPort(handle);
    handle = nullptr;
    opened = false;
}

void KSerialPort::reopen()
{
    if (!opened)
        return;
    close();
    // open assigns its argument to portName, so it gets a separate string, not a reference to the
    // member itself. If opening fails, the port stays closed.
    const KString name = portName;
    open(name);
}

// False both when the query fails and when no byte waits, so true means that a read is worth
// trying.
bool KSerialPort::getBytesWaiting(uint32_t& count)
{
    if (!handle) {
        count = 0;
        return false;
    }
    return platform::getSerialBytesWaiting(handle, count) && count != 0;
}

int32_t KSerialPort::read(void* buffer, int32_t count)
{
    return platform::readSerialPort(handle, buffer, count);
}

int32_t KSerialPort::write(const void* buffer, int32_t count)
{
    return platform::writeSerialPort(handle, buffer, count);
}

void KSerialPort::writeLine(const KString& text)
{
    KString line = text;
    line.appendChar(terminator);
    writeBytes(line, true);
}

void KSerialPort::writeText(const KString& text) { writeBytes(text, false); }

// One time-out covers the whole text, and what is unsent when it expires is dropped without
// notice. With writeFirst, each byte gets at least one attempt and the clock matters only after a
// refusal; without it, the clock is checked before every attempt, so even a port that accepts
// bytes is cut off.
void KSerialPort::writeBytes(const KString& text, bool writeFirst)
{
    if (!opened)
        return;
    const uint32_t start = knsGetTicks();
    for (int32_t i = 0; i < text.getLength(); ++i) {
        const char c = text.getText()[i];
        for (;;) {
            if (!writeFirst && msSince(start) > timeout)
                return;
            const bool written = write(&c, 1) == 1;
            if (charDelay >= 1)
                knsDelay(static_cast<uint32_t>(charDelay), true);
            if (written)
                break;
            // A device that refuses bytes at once (hung up, gone) is asked
            // again after a pause, not in a tight loop until the time-out.
            if (charDelay < 1)
                knsDelay(1, false);
            if (writeFirst && msSince(start) > timeout)
                return;
        }
    }
}

void KSerialPort::waitUnlessRead(bool hasByte, bool gotByte, int32_t milliseconds)
{
    // Instead of asking the port again at once, sleep until a byte comes;
    // a device that announces bytes it cannot give is asked again later.
    if (gotByte || milliseconds <= 0)
        return;
    if (hasByte)
        knsDelay(1, false);
    else
        platform::waitSerialReadable(handle, static_cast<uint32_t>(milliseconds));
}

// The time-out covers the whole line, so a steady stream without a terminator ends too. The
// terminator is taken from the port but not returned. On a time-out complete stays false and the
// result holds the part already read, which the port will not give again.
KString KSerialPort::readLine(bool& complete)
{
    complete = false;
    KString result;
    if (!opened)
        return result;
    const uint32_t start = knsGetTicks();
    for (;;) {
        uint32_t waiting = 0;
        const bool hasByte = getBytesWaiting(waiting);
        char c = 0;
        const bool gotByte = hasByte && read(&c, 1) == 1;
        if (gotByte) {
            if (c == terminator) {
                complete = true;
                break;
            }
            result.appendChar(c);
        }
        const int32_t elapsed = msSince(start);
        if (elapsed > timeout)
            break;
        // The loop ends only once elapsed exceeds the time-out, hence the 1: with a time-out of
        // 500 and 200 elapsed it waits up to 301 ms. At exactly 500 it still waits 1 ms, where 0
        // would make the loop spin.
        waitUnlessRead(hasByte, gotByte, timeout - elapsed + 1);
    }
    return result;
}

KString KSerialPort::readCount(int32_t count)
{
    KString result;
    if (!opened)
        return result;
    uint32_t start = knsGetTicks();
    for (;;) {
        uint32_t waiting = 0;
        const bool hasByte = getBytesWaiting(waiting);
        char c = 0;
        const bool gotByte = hasByte && read(&c, 1) == 1;
        if (gotByte) {
            result.appendChar(c);
            if (result.getLength() >= count)
                break;
            // Each byte restarts the clock, so here the time-out limits the gap between bytes, not
            // the whole read as in readLine.
            start = knsGetTicks();
        }
        const int32_t elapsed = msSince(start);
        if (elapsed > timeout)
            break;
        waitUnlessRead(hasByte, gotByte, timeout - elapsed + 1);
    }
    return result;
}

void KSerialPort::discardInput()
{
    char piece[kDiscardPiece];
    uint32_t waiting = 0;
    while (getBytesWaiting(waiting)) {
        // Keeps the read within the buffer: 40000 waiting bytes go in pieces of 16384, 16384 and
        // 7232.
        const int32_t size = static_cast<int32_t>(std::min<uint32_t>(waiting, kDiscardPiece));
        // Without this exit, a device that announces bytes but gives none would keep the loop
        // running forever.
        if (read(piece, size) <= 0)
            break;
    }
}
