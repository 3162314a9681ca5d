/*
 * Drives serial terminals through Linux ioctls on a non-blocking descriptor. A name becomes a port
 * number, the number a device path from a process-wide table or a built-in default, and the path
 * an exclusively held handle. A path must therefore be set before the open that is to use it.
 * Settings are first turned into termios flag words, then written to the port and read back. Reads
 * return at once, while writes and the wait for input share one polling helper with a deadline.
 */
#include "platform/Serial.h"

// The kernel's own termios2 gives any bit rate; glibc's termios would not,
// and the two cannot be included together.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace platform {

// Owns the descriptor from a successful open until closeSerialPort closes it and deletes the
// record.
struct SerialPortTag {
    int fd = -1;
};

namespace {

    constexpr int32_t kPortCount = 9;

    // Indexed by port number minus one; an empty entry means that no path was set and the default
    // applies.
    std::array<std::string, kPortCount>& portDevices()
    {
        static std::array<std::string, kPortCount> devices;
        return devices;
    }

    // Ports 1 to 4 are built-in ones and the rest USB adapters: 3 gives /dev/ttyS2, 7 gives
    // /dev/ttyUSB2.
    std::string defaultDevice(int32_t number)
    {
        if (number <= 4)
            return "/dev/ttyS" + std::to_string(number - 1);
        return "/dev/ttyUSB" + std::to_string(number - 5);
    }

    int64_t nowMs()
    {
        using namespace std::chrono;
        // The steady clock keeps a change of the system time from stretching or cutting a
        // deadline.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }

    // Waits for the events on fd for at most the milliseconds; true when
    // they came.
    bool waitFor(int fd, short events, int64_t milliseconds)
    {
        // Fixed once, so that a round after an interrupted poll gets only the time still left.
        const int64_t deadline = nowMs() + milliseconds;
        for (;;) {
            const int64_t left = deadline - nowMs();
            pollfd p { fd, events, 0 };
            // The wait may exceed an int, and a negative timeout would make poll wait without end,
            // hence the cap. A deadline already passed still polls once, with zero.
            const int r = poll(&p, 1, left > 0 ? static_cast<int>(std::min<int64_t>(left, 1 << 30)) : 0);
            const bool hungUp = p.revents & (POLLHUP | POLLERR | POLLNVAL);
            int buffered = 0;
            // A hung-up line still counts as readable while its input queue holds bytes, so the
            // last data can be fetched. For output a hang-up never counts as ready.
            if (r > 0 && (p.revents & events)
                && (!hungUp || (events == POLLIN && ioctl(fd, FIONREAD, &buffered) == 0 && buffered > 0)))
                return true;
            if (r > 0) {
                // Hung up or failed: nothing will come, and polling again
                // would return at once, so the time is waited out.
                if (left > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<int64_t>(left, 1000)));
                if (deadline - nowMs() <= 0)
                    return false;
                continue;
            }
            // Zero means the time ran out; of the failures only an interrupting signal is worth
            // another round.
            if (r == 0 || errno != EINTR)
                return false;
        }
    }

    void setModemLine(int fd, int line, bool on)
    {
        // Pseudo-terminals have no modem lines; that is not a failure.
        ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &line);
    }

    // Standard rates keep their own codes, so that every reader of the
    // settings understands them; any other rate is given as a number.
    uint32_t speedCode(uint32_t rate)
    {
        static const struct {
            uint32_t rate;
            uint32_t code;
        } codes[] = { { 50, B50 }, { 75, B75 }, { 110, B110 }, { 134, B134 }, { 150, B150 }, { 200, B200 },
            { 300, B300 }, { 600, B600 }, { 1200, B1200 }, { 1800, B1800 }, { 2400, B2400 }, { 4800, B4800 },
            { 9600, B9600 }, { 19200, B19200 }, { 38400, B38400 }, { 57600, B57600 }, { 115200, B115200 },
            { 230400, B230400 }, { 460800, B460800 }, { 500000, B500000 }, { 576000, B576000 },
            { 921600, B921600 }, { 1000000, B1000000 } };
        for (const auto& c : codes) {
            if (c.rate == rate)
                return c.code;
        }
        // BOTHER makes the kernel take the rate from c_ispeed and c_ospeed, which
        // configureSerialPort fills in for every rate. 31250, for one, is not in the table and
        // goes this way.
        return BOTHER;
    }

    uint32_t dataBitsFlag(int32_t bits)
    {
        switch (bits) {
        case 5:
            return CS5;
        case 6:
            return CS6;
        case 7:
            return CS7;
        // Any other value, even one out of range, gives eight bits.
        default:
            return CS8;
        }
    }

}

// Takes COM1 to COM9 in either letter case, with or without a colon: "com3:" gives 3. Anything
// else, COM10 included, gives 0, which is no port.
int32_t serialPortNumber(std::string_view name)
{
    if (name.size() == 5 && name[4] == ':')
        name.remove_suffix(1);
    if (name.size() != 4)
        return 0;
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (upper(name[0]) != 'C' || upper(name[1]) != 'O' || upper(name[2]) != 'M')
        return 0;
    if (name[3] < '1' || name[3] > '9')
        return 0;
    return name[3] - '0';
}

void setSerialPortDevice(int32_t number, std::string_view path)
{
    if (number < 1 || number > kPortCount)
        return;
    // An empty path brings the default back. A port already open keeps its descriptor.
    portDevices()[number - 1] = std::string(path);
}

// The empty answer for a number out of range is what makes openSerialPort refuse a name that is no
// port.
std::string getSerialPortDevice(int32_t number)
{
    if (number < 1 || number > kPortCount)
        return {};
    const std::string& set = portDevices()[number - 1];
    return set.empty() ? defaultDevice(number) : set;
}

SerialPortHandle openSerialPort(std::string_view name)
{
    const std::string path = getSerialPortDevice(serialPortNumber(name));
    if (path.empty())
        return nullptr;
    // O_NONBLOCK keeps the open from waiting for a carrier and lets the write loop keep its
    // deadline. O_NOCTTY keeps the port from becoming the controlling terminal, and O_CLOEXEC
    // keeps executed programs from inheriting the descriptor and the lock with it.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Only terminals: a mapping to an ordinary file must not be written.
    // The lock keeps the port ours against every other opener, root too;
    // the exclusive mode holds against openers that do not lock.
    if (!isatty(fd) || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return nullptr;
    }
    ioctl(fd, TIOCEXCL);
    return new SerialPortTag { fd };
}

void closeSerialPort(SerialPortHandle port)
{
    if (!port)
        return;
    // Exclusive mode belongs to the terminal rather than to this descriptor, so it is cleared
    // while the descriptor is still open. The lock goes with the close.
    ioctl(port->fd, TIOCNXCL);
    close(port->fd);
    delete port;
}

SerialLineModes getSerialLineModes(const SerialSettings& settings)
{
    SerialLineModes modes;
    // Raw: no break, parity marking, stripping or line-end translation in;
    // no output processing; no canonical lines, echo or signals.
    if (settings.xonXoff)
        modes.input |= IXON | IXOFF;
    // CREAD turns the receiver on; CLOCAL ignores the carrier line, so a modem dropping it does
    // not hang up the port.
    modes.control = CREAD | CLOCAL | dataBitsFlag(settings.dataBits);
    if (settings.parity == SerialParity::Even)
        modes.control |= PARENB;
    else if (settings.parity == SerialParity::Odd)
        modes.control |= PARENB | PARODD;
    // Every choice but One sets the same flag, so getSerialPortSettings reads them all back as
    // Two.
    if (settings.stopBits != SerialStopBits::One)
        modes.control |= CSTOPB;
    if (settings.ctsFlow)
        modes.control |= CRTSCTS;
    return modes;
}

// A false answer after TCSETS2 has succeeded leaves the new modes in force.
bool configureSerialPort(SerialPortHandle port, const SerialSettings& settings)
{
    if (!port || settings.baudRate == 0)
        return false;
    // Read first, so that fields not assigned below, such as the line discipline, keep their
    // values.
    termios2 t {};
    if (ioctl(port->fd, TCGETS2, &t) != 0)
        return false;
    const SerialLineModes modes = getSerialLineModes(settings);
    t.c_iflag = modes.input;
    t.c_oflag = modes.output;
    t.c_cflag = modes.control | speedCode(settings.baudRate);
    t.c_lflag = modes.local;
    t.c_ispeed = settings.baudRate;
    t.c_ospeed = settings.baudRate;
    // With both zero a read returns at once with whatever has arrived, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    if (ioctl(port->fd, TCSETS2, &t) != 0)
        return false;
    // A driver may settle on another rate and still report success, so the kept rate must match
    // exactly.
    termios2 kept {};
    if (ioctl(port->fd, TCGETS2, &kept) != 0 || kept.c_ospeed != settings.baudRate)
        return false;
    setModemLine(port->fd, TIOCM_DTR, false);
    // With CTS flow control the kernel drives RTS itself, so rtsOn applies only without it.
    if (!settings.ctsFlow)
        setModemLine(port->fd, TIOCM_RTS, settings.rtsOn);
    return true;
}

// Reports what the port holds now; on failure the caller's settings stay untouched.
bool getSerialPortSettings(SerialPortHandle port, SerialSettings& settings)
{
    termios2 t {};
    if (!port || ioctl(port->fd, TCGETS2, &t) != 0)
        return false;
    settings.baudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
    case CS5:
        settings.dataBits = 5;
        break;
    case CS6:
        settings.dataBits = 6;
        break;
    case CS7:
        settings.dataBits = 7;
        break;
    default:
        settings.dataBits = 8;
        break;
    }
    if (!(t.c_cflag & PARENB))
        settings.parity = SerialParity::None;
    else
        settings.parity = (t.c_cflag & PARODD) ? SerialParity::Odd : SerialParity::Even;
    settings.stopBits = (t.c_cflag & CSTOPB) ? SerialStopBits::Two : SerialStopBits::One;
    // Both directions must be on; one alone reads as off.
    settings.xonXoff = (t.c_iflag & IXON) && (t.c_iflag & IXOFF);
    settings.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    int lines = 0;
    // A terminal without modem lines gives false here, not a failure of the whole call.
    settings.rtsOn = ioctl(port->fd, TIOCMGET, &lines) == 0 && (lines & TIOCM_RTS);
    return true;
}

// Drops both the input not yet read and the output not yet sent.
bool purgeSerialPort(SerialPortHandle port) { return port && ioctl(port->fd, TCFLSH, TCIOFLUSH) == 0; }

bool getSerialBytesWaiting(SerialPortHandle port, uint32_t& count)
{
    count = 0;
    int waiting = 0;
    if (!port || ioctl(port->fd, FIONREAD, &waiting) != 0 || waiting < 0)
        return false;
    count = static_cast<uint32_t>(waiting);
    return true;
}

// Zero stands alike for nothing waiting, a hang-up, an error and bad arguments; a positive answer
// may be less than count.
int32_t readSerialPort(SerialPortHandle port, void* buffer, int32_t count)
{
    if (!port || !buffer || count <= 0)
        return 0;
    for (;;) {
        const ssize_t r = read(port->fd, buffer, static_cast<size_t>(count));
        if (r >= 0)
            return static_cast<int32_t>(r);
        if (errno != EINTR)
            return 0;
    }
}

int32_t writeSerialPort(SerialPortHandle port, const void* buffer, int32_t count)
{
    if (!port || !buffer || count <= 0)
        return 0;
    // Ten milliseconds a byte and ten more: 100 bytes get 1010 ms in all. The cast keeps a large
    // count from overflowing.
    const int64_t deadline = nowMs() + 10 * static_cast<int64_t>(count) + 10;
    const char* bytes = static_cast<const char*>(buffer);
    int32_t written = 0;
    while (written < count) {
        const ssize_t r = write(port->fd, bytes + written, static_cast<size_t>(count - written));
        if (r > 0) {
            written += static_cast<int32_t>(r);
            continue;
        }
        if (r < 0 && errno == EINTR)
            continue;
        // EAGAIN means the output queue is full, so it waits for room below. Other errors end the
        // loop, and the caller gets the number of bytes already accepted.
        if (r < 0 && errno != EAGAIN)
            break;
        const int64_t left = deadline - nowMs();
        if (left <= 0 || !waitFor(port->fd, POLLOUT, left))
            break;
    }
    return written;
}

bool waitSerialReadable(SerialPortHandle port, uint32_t milliseconds)
{
    return port && waitFor(port->fd, POLLIN, milliseconds);
}

}
