#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

#include <cstdint>

namespace platform {
using SerialPortHandle = struct SerialPortTag*;
}

// A device on a serial port "COM1:" to "COM9:": raw bytes, and text lines
// that end in a terminator, bounded by a time-out. The settings are indexes
// (see setBaudRate and the others) and take effect at the next open. Which
// device file a port name opens is the preference group "SerialPorts": a
// string named after the port ("COM1") holding the device's path.
class KSerialPort : public KThing {
    K_DECLARE_CLASS(KSerialPort)
public:
    KSerialPort();
    KSerialPort(const KSerialPort&) = delete;
    KSerialPort& operator=(const KSerialPort&) = delete;
    // Closes the port.
    ~KSerialPort() override;

    // Nine new strings "COM1:" to "COM9:", in order.
    static KBag getPortNames();

    // Baud-rate index 0 to 12: 300, 600, 1200, 2400, 4800, 9600, 14400,
    // 19200, 38400, 57600, 115200, 128000, 256000 bits per second.
    void setBaudRate(int32_t index);
    // 0 to 3: 5 to 8 data bits.
    void setDataBits(int32_t index);
    // 0 none, 1 even, 2 odd.
    void setParity(int32_t index);
    // 0 one, 1 one and a half, 2 two.
    void setStopBits(int32_t index);
    // 0 none, 1 XON/XOFF, 2 RTS held on, 3 output waits for CTS, 4 both.
    void setFlowControl(int32_t index);
    // An index out of its range leaves that setting as it is.
    void setSettings(int32_t baud, int32_t data, int32_t parityIndex, int32_t stop, int32_t flow);
    void getSettings(int32_t& baud, int32_t& data, int32_t& parityIndex, int32_t& stop, int32_t& flow) const;
    // Milliseconds.
    void setTimeout(int32_t milliseconds) { timeout = milliseconds; }
    void setCharDelay(int32_t milliseconds) { charDelay = milliseconds; }
    void setTerminator(char c) { terminator = c; }

    // Nothing when already open; the outcome is read with isOpen.
    virtual void open(const KString& name);
    virtual void close();
    // Opens again the name last opened, when open.
    void reopen();
    virtual bool isOpen() const { return opened; }
    const KString& getPortName() const { return portName; }

    // True only when the count could be read and is not 0.
    virtual bool getBytesWaiting(uint32_t& count);
    // Never waits; 0 when closed or the read fails.
    virtual int32_t read(void* buffer, int32_t count);
    // Waits at most 10 ms per byte plus 10 ms; the bytes written.
    virtual int32_t write(const void* buffer, int32_t count);

    // Byte by byte, within the time-out for the whole text, pausing
    // charDelay ms after each byte while events are processed. writeLine
    // appends the terminator.
    void writeLine(const KString& text);
    void writeText(const KString& text);
    // Up to the terminator (not kept), within the time-out for the whole
    // line; complete tells whether the terminator came.
    KString readLine(bool& complete);
    // Until count characters came, or no byte came for the time-out.
    KString readCount(int32_t count);
    void discardInput();

private:
    void writeBytes(const KString& text, bool writeFirst);
    // After a pass of the readers that took no byte: sleeps until one
    // arrives or the milliseconds pass.
    void waitUnlessRead(bool hasByte, bool gotByte, int32_t milliseconds);

    platform::SerialPortHandle handle = nullptr;
    KString portName;
    int32_t baudRate = 5;
    int32_t dataBits = 3;
    int32_t parity = 0;
    int32_t stopBits = 0;
    int32_t flowControl = 0;
    bool opened = false;
    int32_t timeout = 10000;
    int32_t charDelay = 0;
    char terminator = 13;
};

K_DECLARE_PTR(KSerialPort, KThingPtr);
