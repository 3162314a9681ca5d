/*
 * Reads and writes big-endian values in a file and carries the state that lets a chain of reads
 * fail quietly. The typed reads end in readRaw and the typed writes in writeRaw; both work from
 * the position member and seek there before they touch the file. open or create has to come first.
 * A stored error or the damaged mark then makes reads do nothing until it is cleared, and
 * reportError turns the error code into a message. An object can also be stored in another stream
 * as a file reference.
 */
#include "app/legacy/ZFile.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZPath.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// The most bytes readLine takes in one call; a line of 300 comes as 255 and then 45.
constexpr int32_t kMaxLine = 255;

std::string nativeOf(const ZString& S) { return std::string(S.getBytes(), static_cast<size_t>(S.getLength())); }

}

ZFile::ZFile() = default;

ZFile::ZFile(const ZString& PathName)
    : ZThing()
    , pathName(PathName)
{
}

ZFile::ZFile(const ZFile& Other)
    : ZThing()
{
    // Each destructor closes its own handle, so two objects must not share one. The copy starts
    // closed and without an error.
    if (Other.openFlag)
        zFatal("ZFile::ZFile (const ZFile& F)", "File Open!");
    macValue = Other.macValue;
    pathName = Other.pathName;
}

ZFile& ZFile::operator=(const ZFile& Other)
{
    if (&Other == this)
        return *this;
    if (openFlag || Other.openFlag)
        zFatal("operator= (const ZFile& F)", "File Open!");
    macValue = Other.macValue;
    pathName = Other.pathName;
    error = Other.error;
    return *this;
}

ZFile::~ZFile()
{
    if (openFlag)
        platform::closeFile(handle);
}

ZClass* ZFile::getClass() const { return ZClass::findClass("ZFile"); }

int32_t ZFile::mapSystemError(int ErrnoValue, Operation Op)
{
    if (ErrnoValue == 0)
        return kNoError;
    // These two causes win over the operation: ENOSPC gives 4 even during a read. EIO gives 6 for
    // a read, 5 for a write and 9 for Other.
    if (ErrnoValue == ENOENT || ErrnoValue == ENOTDIR)
        return kNotFound;
    if (ErrnoValue == ENOSPC || ErrnoValue == EDQUOT)
        return kDiskFull;
    switch (Op) {
    case Operation::Write:
        return kWriteError;
    case Operation::Read:
        return kReadError;
    case Operation::Open:
        return kOpenError;
    case Operation::Other:
        break;
    }
    return kOtherError;
}

void ZFile::storeError(int ErrnoValue, Operation Op)
{
    // An errno of 0 stores kNoError, so callers that met a short transfer set a code themselves
    // afterwards.
    error = mapSystemError(ErrnoValue, Op);
    systemError = error == kOtherError ? ErrnoValue : 0;
}

void ZFile::reset()
{
    // The result is ignored, so the object ends up closed in any case, whereas close keeps the
    // handle after a failure. Path name and position stay.
    if (openFlag)
        platform::closeFile(handle);
    handle = platform::kNoFile;
    openFlag = false;
    error = 0;
    systemError = 0;
    damaged = false;
    dropBuffer();
}

void ZFile::open()
{
    if (pathName.isEmpty() || openFlag)
        return;
    const std::string path = nativeOf(pathName);
    platform::FileHandle h = platform::kNoFile;
    int failure = platform::openFile(path, platform::FileAccess::ReadWrite, h);
    // A file that refuses write access gets a second try for reading only, and only that try's
    // failure is stored.
    if (failure != 0)
        failure = platform::openFile(path, platform::FileAccess::Read, h);
    if (failure != 0) {
        storeError(failure, Operation::Open);
        return;
    }
    handle = h;
    openFlag = true;
    error = 0;
    systemError = 0;
    damaged = false;
    position = 0;
    dropBuffer();
    int64_t size = 0;
    // getRemaining works from this size. An unknown size counts as 0, so expect then refuses every
    // count above 0.
    fileSize = platform::getFileSize(handle, size) == 0 ? size : 0;
}

void ZFile::close()
{
    if (!openFlag)
        return;
    const int failure = platform::closeFile(handle);
    if (failure != 0) {
        storeError(failure, Operation::Other);
        return;
    }
    handle = platform::kNoFile;
    openFlag = false;
    dropBuffer();
}

bool ZFile::exists() const { return !pathName.isEmpty() && platform::pathExists(nativeOf(pathName)); }

int32_t ZFile::getSize()
{
    if (!openFlag)
        return 0;
    int64_t size = 0;
    if (platform::getFileSize(handle, size) != 0)
        return 0;
    fileSize = size;
    return static_cast<int32_t>(size);
}

void ZFile::setPosition(int32_t Position)
{
    if (!openFlag)
        return;
    // Only notes the offset; the next transfer does the seek. A position past the end is kept, and
    // getRemaining then answers 0.
    position = Position < 0 ? 0 : Position;
}

int32_t ZFile::getPosition() { return openFlag ? static_cast<int32_t>(position) : -1; }

int64_t ZFile::getRemaining() { return openFlag && fileSize > position ? fileSize - position : 0; }

bool ZFile::expect(int64_t Count)
{
    if (!mayRead())
        return false;
    // With a size of 100 and a position of 90, a Count of 10 passes and 11 marks damage.
    if (Count < 0 || Count > getRemaining()) {
        damaged = true;
        return false;
    }
    return true;
}

void ZFile::skip(int32_t Count)
{
    if (expect(Count))
        position += Count;
}

void ZFile::dropBuffer()
{
    buffer.clear();
    bufferStart = 0;
}

bool ZFile::readRaw(void* Destination, size_t Count)
{
    if (!mayRead())
        return false;
    auto* out = static_cast<uint8_t*>(Destination);
    const int64_t bufferEnd = bufferStart + static_cast<int64_t>(buffer.size());
    // Served from memory only when the whole request is buffered. With bytes 0 to 4095 held, 4
    // bytes at 4094 would end at 4098, so the buffer is filled again from 4094.
    if (position >= bufferStart && position + static_cast<int64_t>(Count) <= bufferEnd) {
        std::memcpy(out, buffer.data() + (position - bufferStart), Count);
        position += static_cast<int64_t>(Count);
        return true;
    }
    int failure = platform::seekFile(handle, position);
    size_t done = 0;
    if (Count > kBufferSize) {
        // A block goes straight to the destination, through a copy so that
        // a short read leaves the destination as it was.
        std::vector<uint8_t> block(Count);
        if (failure == 0)
            failure = platform::readFile(handle, block.data(), Count, done);
        position += static_cast<int64_t>(done);
        if (failure != 0 || done < Count) {
            storeError(failure, Operation::Read);
            // A short read without a system error has just stored 0. It must still show as an
            // error, or later reads would carry on past the gap.
            if (error == 0)
                error = kReadError;
            return false;
        }
        std::memcpy(out, block.data(), Count);
        return true;
    }
    buffer.resize(kBufferSize);
    bufferStart = position;
    if (failure == 0)
        failure = platform::readFile(handle, buffer.data(), kBufferSize, done);
    // The buffer's size marks the end of its valid bytes. Near the end of the file fewer than 4096
    // arrive, which is enough as long as they cover Count.
    buffer.resize(failure == 0 ? done : 0);
    if (failure != 0 || done < Count) {
        // What there was is taken: the position ends behind it.
        position += static_cast<int64_t>(failure == 0 ? done : 0);
        storeError(failure, Operation::Read);
        if (error == 0)
            error = kReadError;
        return false;
    }
    std::memcpy(out, buffer.data(), Count);
    position += static_cast<int64_t>(Count);
    return true;
}

void ZFile::writeRaw(const void* Source, size_t Count)
{
    if (!openFlag || Count == 0)
        return;
    // The write may change bytes held in the buffer, so later reads have to fetch them again.
    dropBuffer();
    int failure = platform::seekFile(handle, position);
    size_t done = 0;
    if (failure == 0)
        failure = platform::writeFile(handle, Source, Count, done);
    position += static_cast<int64_t>(done);
    if (position > fileSize)
        fileSize = position;
    if (failure != 0 || done < Count) {
        storeError(failure, Operation::Write);
        if (error == 0)
            error = kWriteError;
    }
}

void ZFile::readLong(int32_t& L)
{
    // Read into a local, so L changes only when all four bytes came. 00 00 01 02 gives 258 and FF
    // FF FF FE gives -2.
    uint8_t b[4];
    if (readRaw(b, 4))
        L = static_cast<int32_t>((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]));
}

void ZFile::readShort(int16_t& S)
{
    uint8_t b[2];
    if (readRaw(b, 2))
        S = static_cast<int16_t>((uint16_t(b[0]) << 8) | uint16_t(b[1]));
}

void ZFile::readByte(uint8_t& B)
{
    uint8_t b;
    if (readRaw(&b, 1))
        B = b;
}

void ZFile::readBytes(void* Bytes, int32_t Count)
{
    if (Count > 0)
        readRaw(Bytes, static_cast<size_t>(Count));
}

void ZFile::readDouble(double& D)
{
    uint8_t b[8];
    if (!readRaw(b, 8))
        return;
    // The first byte ends up highest; memcpy then moves the bit pattern into D without a numeric
    // conversion.
    uint64_t bits = 0;
    for (uint8_t byte : b)
        bits = (bits << 8) | byte;
    std::memcpy(&D, &bits, 8);
}

void ZFile::readString(ZString& S)
{
    // Cleared before the checks, so a failure below leaves an empty string and not the old text.
    S.clear();
    int16_t length = 0;
    if (!mayRead())
        return;
    readShort(length);
    // A length of 0 or less means an empty string, not damage. One beyond the rest of the file
    // marks damage before any memory is allocated for it.
    if (length <= 0 || !expect(length))
        return;
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!readRaw(bytes.data(), bytes.size()))
        return;
    // Every CR becomes CR LF; one already followed by LF stays one line end.
    std::string text;
    // Room for the worst case, in which every byte is a CR and gains an LF.
    text.reserve(bytes.size() * 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        text += bytes[i];
        if (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))
            text += '\n';
    }
    S.setBytes(text.data(), static_cast<int32_t>(text.size()));
}

void ZFile::readLine(ZString& S)
{
    S.clear();
    std::string text;
    while (static_cast<int32_t>(text.size()) < kMaxLine) {
        uint8_t c = 0;
        if (!readRaw(&c, 1))
            break;
        if (c == '\r') {
            // Reads one byte ahead to swallow the LF of a CR LF pair; another byte is given back
            // by restoring the position. An LF without a CR before it stays in the text.
            const int64_t after = position;
            uint8_t next = 0;
            if (readRaw(&next, 1) && next != '\n')
                position = after;
            break;
        }
        text += static_cast<char>(c);
    }
    S.setBytes(text.data(), static_cast<int32_t>(text.size()));
}

void ZFile::countLinesOf(int32_t& All, int32_t& NonEmpty)
{
    All = NonEmpty = 0;
    if (!openFlag)
        return;
    const int64_t keep = position;
    const bool wasDamaged = damaged;
    // readRaw refuses to work while an error or damage is stored, so both are cleared for the
    // count.
    error = 0;
    damaged = false;
    position = 0;
    while (true) {
        ZString line;
        readLine(line);
        // Reaching the end of the file shows up as a read error, which is the normal way out of
        // this loop.
        if (error != 0)
            break;
        ++All;
        NonEmpty += line.isEmpty() ? 0 : 1;
    }
    error = 0;
    damaged = wasDamaged;
    position = keep;
}

int32_t ZFile::countLines()
{
    int32_t all = 0, nonEmpty = 0;
    countLinesOf(all, nonEmpty);
    return all;
}

int32_t ZFile::countNonEmptyLines()
{
    int32_t all = 0, nonEmpty = 0;
    countLinesOf(all, nonEmpty);
    return nonEmpty;
}

void ZFile::writeLong(int32_t L)
{
    const auto u = static_cast<uint32_t>(L);
    const uint8_t b[4] = { uint8_t(u >> 24), uint8_t(u >> 16), uint8_t(u >> 8), uint8_t(u) };
    writeRaw(b, 4);
}

void ZFile::writeShort(int16_t S)
{
    const auto u = static_cast<uint16_t>(S);
    const uint8_t b[2] = { uint8_t(u >> 8), uint8_t(u) };
    writeRaw(b, 2);
}

void ZFile::writeByte(uint8_t B) { writeRaw(&B, 1); }

void ZFile::writeBytes(const void* Bytes, int32_t Count)
{
    if (Bytes && Count > 0)
        writeRaw(Bytes, static_cast<size_t>(Count));
}

void ZFile::writeDouble(double D)
{
    uint64_t bits;
    std::memcpy(&bits, &D, 8);
    uint8_t b[8];
    // The shifts run 56, 48 and so on down to 0, the order in which readDouble puts the bytes
    // together.
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(bits >> (56 - 8 * i));
    writeRaw(b, 8);
}

void ZFile::writeString(const ZString& S)
{
    // Length first and then the bytes, as readString expects; line ends go out as they are held.
    writeShort(static_cast<int16_t>(S.getLength()));
    writeBytes(S.getBytes(), S.getLength());
}

void ZFile::writeLine(const ZString& S)
{
    writeBytes(S.getBytes(), S.getLength());
    writeNewLine();
}

void ZFile::writeNewLine() { writeRaw("\r\n", 2); }

void ZFile::read(ZFile& F)
{
    if (!ZClass::readClassInfo(ZClass::findClass("ZFile"), F))
        return;
    // F is the stream, while this object's own fields receive the reference. The flag stays 0 when
    // it cannot be read.
    uint8_t fromMacintosh = 0;
    F.readByte(fromMacintosh);
    if (fromMacintosh) {
        error = 0;
        int32_t length = 0;
        F.readLong(length);
        // A negative or too large length marks F damaged; the reads after it then do nothing and
        // the path name ends up empty.
        F.skip(length);
        F.readLong(macValue);
    }
    F.readString(pathName);
    if (fromMacintosh) {
        const std::string name(pathName.getBytes(), static_cast<size_t>(pathName.getLength()));
        const auto colon = name.rfind(':');
        // "Disk:Folder:Pic" becomes "Pic"; a name without a colon is kept whole.
        if (colon != std::string::npos)
            pathName = ZString(name.substr(colon + 1).c_str());
    }
}

void ZFile::write(ZFile& F)
{
    ZClass::writeClassInfo(ZClass::findClass("ZFile"), F);
    // A flag of 0 makes read go straight to the path name, so macValue is not stored.
    F.writeByte(0);
    F.writeString(pathName);
}

ZString ZFile::getFileName() const
{
    const std::string name(pathName.getBytes(), static_cast<size_t>(pathName.getLength()));
    const auto slash = name.rfind('\\');
    if (slash == std::string::npos)
        return pathName;
    if (slash == 0)
        return ZString();
    ZString out;
    // In "C:\docs\a.txt" the last backslash is at 7 of 13 characters, so 13 - 7 - 1 = 5 are
    // copied: "a.txt".
    out.setBytes(name.data() + slash + 1, static_cast<int32_t>(name.size() - slash - 1));
    return out;
}

void ZFile::create()
{
    if (pathName.isEmpty()) {
        zAlert("ZFile::create", "no file name");
        return;
    }
    if (openFlag)
        close();
    platform::FileHandle h = platform::kNoFile;
    const int failure = platform::createFile(nativeOf(pathName), h);
    if (failure != 0) {
        storeError(failure, Operation::Open);
        return;
    }
    handle = h;
    openFlag = true;
    error = 0;
    damaged = false;
    position = 0;
    fileSize = 0;
    dropBuffer();
}

void ZFile::createAs(const ZString& PathName)
{
    pathName = PathName;
    create();
}

void ZFile::createWithKind(int32_t Kind)
{
    // The old kind's type and creator had a meaning on the Macintosh only.
    (void)ZPath::getType(Kind);
    (void)ZPath::getCreator(Kind);
    create();
}

void ZFile::remove()
{
    if (pathName.isEmpty()) {
        zAlert("ZFile::remove", "File path is missing");
        return;
    }
    close();
    platform::removeFile(nativeOf(pathName));
}

void ZFile::reportError(bool CloseFirst)
{
    // Comes before the error test, so a failure to close is reported as well.
    if (CloseFirst)
        close();
    // Indexed by the error code from 1 to 8, so a new code below kOtherError needs its text here
    // at the same place.
    static const char* const texts[] = { nullptr, "File not found.", "File already open.", "File not open.",
        "The disk is full.", "Error writing file.", "Error reading file.", "Error opening file.",
        "Unexpected end of file." };
    if (error == 0)
        return;
    if (error > 0 && error < kOtherError) {
        zAlert("Sorry, an error occured:", texts[error]);
        return;
    }
    KString text = KApplication::translate("Error Code: ");
    KString number;
    // For code 9 the stored errno is shown, since the code alone would not tell the cause.
    number.setLong(error == kOtherError ? systemError : error);
    knsAlert(KApplication::translate("Sorry, an unknown error occured:"), text + number);
}

ZThing* ZFile::createInstance() { return new ZFile(); }
