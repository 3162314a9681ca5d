#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Serial ports "COM1:" to "COM9:" over the system's serial devices.
//
// Each port name maps to a device file. The mapping is kept here, in one
// place, so that the kernel can set it from the user's preferences; by
// default COM1: to COM4: are /dev/ttyS0 to /dev/ttyS3 and COM5: to COM9: are
// /dev/ttyUSB0 to /dev/ttyUSB4.
//
// An open port is the caller's alone, raw (no line editing, echo or
// character translation), and never blocks a read: a read returns at once
// with what has arrived. A write waits for the device to take the bytes for
// at most 10 ms per byte plus 10 ms, then answers how many it took.
// GUI thread only.
namespace platform {

using SerialPortHandle = struct SerialPortTag*;

enum class SerialParity : int32_t { None = 0, Even = 1, Odd = 2 };
enum class SerialStopBits : int32_t { One = 0, OneAndHalf = 1, Two = 2 };

struct SerialSettings {
    uint32_t baudRate = 9600; // bits per second, any rate the device takes
    int32_t dataBits = 8; // 5 to 8
    SerialParity parity = SerialParity::None;
    // The system knows no one and a half stop bits; that setting gives two.
    SerialStopBits stopBits = SerialStopBits::One;
    bool xonXoff = false; // XON/XOFF flow control both ways
    bool rtsOn = false; // RTS held on while the port is open
    bool ctsFlow = false; // output waits for CTS
};

// The port number of "COM1:" to "COM9:" (the colon may be left out), 0 for
// any other name.
int32_t serialPortNumber(std::string_view name);
// The device file of port 1 to 9 (empty for other numbers). An empty path
// restores the default.
void setSerialPortDevice(int32_t number, std::string_view path);
std::string getSerialPortDevice(int32_t number);

// Opens an existing serial device of a port name for reading and writing,
// refusing it while another holder has it open; null on failure. Its
// settings are the device's until configureSerialPort.
SerialPortHandle openSerialPort(std::string_view name);
void closeSerialPort(SerialPortHandle port);

// False when the device refuses the settings (a rate it does not know).
bool configureSerialPort(SerialPortHandle port, const SerialSettings& settings);
// The settings the device holds now, read back from it.
bool getSerialPortSettings(SerialPortHandle port, SerialSettings& settings);
// Drops what waits to be sent and what has been received but not read.
bool purgeSerialPort(SerialPortHandle port);

// Bytes received and not yet read; false when the device cannot tell.
bool getSerialBytesWaiting(SerialPortHandle port, uint32_t& count);
// Never waits; 0 when nothing has arrived or the read failed.
int32_t readSerialPort(SerialPortHandle port, void* buffer, int32_t count);
// Bounded by the write time-out above; answers the bytes the device took.
int32_t writeSerialPort(SerialPortHandle port, const void* buffer, int32_t count);
// Sleeps until a byte can be read or the milliseconds pass; answers whether
// one can.
bool waitSerialReadable(SerialPortHandle port, uint32_t milliseconds);

// The line-mode words the settings give a device (on Linux the termios
// c_iflag, c_oflag, c_cflag and c_lflag), without a device: some devices
// keep only part of what they are given, so the words are checked here.
struct SerialLineModes {
    uint32_t input = 0;
    uint32_t output = 0;
    uint32_t control = 0;
    uint32_t local = 0;
};
SerialLineModes getSerialLineModes(const SerialSettings& settings);

}
