#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/KFileReference.h"
#include "core/KFlagSet.h"

namespace platform {
class SafeSave;
}

// The buffering mode of a KFile, chosen while it is closed.
using KFileMode = int32_t;
constexpr KFileMode kFileModeDirect = 0; // every transfer goes to the disk
constexpr KFileMode kFileModeReadAll = 1; // the whole file is read into memory at open
constexpr KFileMode kFileModeBufferedWrite = 2; // writes are collected in blocks of 512 KiB
constexpr KFileMode kFileModeWriteToMemory = 3; // writes go to memory and reach the disk at close

// A file reference that can be opened. Every number goes big-endian; text
// lines are written with CR LF and read up to CR, LF or CR LF. Failures of
// the operating system are not reported but kept, as an error code of the
// table, in the last-error code (40 at the end of the file); misuse is
// reported.
class KFile : public KFileReference {
    // This class has an operation named create of its own.
    K_DECLARE_CLASS_CREATE(KFile, createInstance)
    static constexpr uint32_t kOpenFlag = 1;
    static constexpr int32_t kBufferStep = 0x80000;

    KFile();
    KFile(const KFileReference& Reference);
    explicit KFile(const KPath& Path);
    KFile(const KFile& Other);
    ~KFile() override;
    // Only while both are closed (else error 43).
    KFile& operator=(const KFile& Other);

    void setMode(KFileMode M);
    KFileMode getMode() const { return mode; }

    // Makes or empties the file on disk and leaves it closed.
    virtual void create();
    // For reading and writing, else for reading only.
    void open();
    // For files of the user's own in a private folder: a link at the name
    // is never followed. createNew makes the file (mode 0600) only when the
    // name is free and leaves it closed; openNoLink refuses a link.
    void createNew();
    void openNoLink();
    // Mode 1 only: serves reads from a block of KMemory, which the file takes
    // over and frees at close.
    void openFromRAM(void* Address, int32_t DataSize);
    // Opens a new, empty file that takes this file's place only when it is
    // closed with every byte written; until then, and after any failure,
    // the file on disk stays as it was. For saving documents.
    void openReplacing();
    // The same for a file that every user of the machine reads, in a folder
    // others may write: a link at the name is refused, never written
    // through, and the new file is 0644.
    void openReplacingShared();
    void close();
    bool isOpen() const { return status.isSet(kOpenFlag); }
    KFlagSet& getStatusFlags() { return status; }

    int32_t getError() const { return lastError; }
    void resetError() { lastError = 0; }

    int32_t getPosition()
    {
        if (buffer)
            return mode == kFileModeBufferedWrite ? static_cast<int32_t>(bufferBase + position) : position;
        if (behindOn)
            return static_cast<int32_t>(behindStart + behindAt);
        return diskPosition();
    }
    void setPosition(int32_t Pos)
    {
        if (buffer && mode != kFileModeBufferedWrite) {
            if (Pos >= 0)
                position = Pos;
            return;
        }
        // Inside the bytes not yet written the handle need not move.
        if (behindOn && Pos >= behindStart && Pos <= behindStart + behindFill) {
            behindAt = static_cast<int32_t>(Pos - behindStart);
            return;
        }
        moveTo(Pos);
    }
    void skip(int32_t Count) { setPosition(getPosition() + Count); }
    void skipBack(int32_t Count) { setPosition(getPosition() - Count); }
    // The size of the file on disk.
    uint32_t getSize();
    uint32_t getLength() { return getSize(); }
    // The bytes that a read can still deliver from the position: readers
    // check a length they found in the file against it.
    int32_t getRemaining()
    {
        if (buffer && mode == kFileModeReadAll)
            return position < bufferSize ? bufferSize - position : 0;
        return diskRemaining();
    }

    int32_t write(const void* Buff, int32_t Size)
    {
        if (Size > 0 && Buff && takesInMemory(Size)) {
            putInMemory(Buff, Size);
            return Size;
        }
        if (Size > 0 && Buff && behindOn && static_cast<int64_t>(behindAt) + Size <= kWriteBehindSize) {
            putBehind(Buff, Size);
            return Size;
        }
        return writeAny(Buff, Size);
    }
    // Overwrites Size bytes written before at Pos and leaves the position
    // where it is: in memory when they are still there, else in place on
    // the file. For lengths known only after what they measure (class
    // blocks); unlike setPosition it works in every writing mode.
    void patch(int32_t Pos, const void* Bytes, int32_t Size);
    void patchLong(int32_t Pos, int32_t L)
    {
        const uint32_t swapped = swapBytes<4>(static_cast<uint32_t>(L));
        patch(Pos, &swapped, 4);
    }
    // While held (holds nest), direct mode collects small writes instead
    // of handing each to the system; they reach the file unchanged when the
    // last hold ends, at close, or when reading, measuring or moving outside
    // them needs the file. A failure of the system then shows there, in the
    // last-error code. Class writers hold their file for the block.
    void holdWrites() { ++writeHolds; }
    void releaseWrites()
    {
        if (writeHolds > 0 && --writeHolds == 0)
            flushBehind();
    }
    int32_t read(void* Buff, int32_t Size)
    {
        if (Size > 0 && Buff && givesAtHand(Size)) {
            takeAtHand(Buff, Size);
            return Size;
        }
        return readAny(Buff, Size);
    }

    int32_t writeChar(char C) { return write(&C, 1); }
    int32_t writeBool(bool B) { return writeBigEndian<1>(B ? 1 : 0); }
    int32_t writeShort(int16_t S) { return writeBigEndian<2>(static_cast<uint16_t>(S)); }
    int32_t writeLong(int32_t L) { return writeBigEndian<4>(static_cast<uint32_t>(L)); }
    int32_t writeFloat(float F)
    {
        uint32_t bits;
        std::memcpy(&bits, &F, 4);
        return writeBigEndian<4>(bits);
    }
    int32_t writeDouble(double D)
    {
        uint64_t bits;
        std::memcpy(&bits, &D, 8);
        return writeBigEndian<8>(bits);
    }
    // A value that could not be read whole keeps zero for the missing bytes
    // and leaves the last-error code set.
    void readChar(char& C) { C = static_cast<char>(readBigEndian<1>()); }
    void readBool(bool& B) { B = readBigEndian<1>() == 1; }
    int16_t readShort(int16_t& S)
    {
        S = static_cast<int16_t>(static_cast<uint16_t>(readBigEndian<2>()));
        return S;
    }
    int32_t readLong(int32_t& L)
    {
        L = static_cast<int32_t>(static_cast<uint32_t>(readBigEndian<4>()));
        return L;
    }
    void readFloat(float& F)
    {
        const uint32_t bits = static_cast<uint32_t>(readBigEndian<4>());
        std::memcpy(&F, &bits, 4);
    }
    void readDouble(double& D)
    {
        const uint64_t bits = readBigEndian<8>();
        std::memcpy(&D, &bits, 8);
    }

    int32_t writeText(const KString& Text);
    void writeLine(const KString& Text);
    void writeNewLine();
    void writeTab();
    void writeSpaces(int32_t Count);
    // One line without its terminator; empty with the last-error code set
    // when nothing is left (in every mode).
    KString readLine();
    // The position and the last-error code are as before.
    int32_t countLines();

private:
    // Bytes per refill of the read-ahead of direct mode.
    static constexpr int32_t kReadAheadSize = 0x10000;
    // Bytes that direct mode collects before it writes them.
    static constexpr int32_t kWriteBehindSize = 0x40000;

    // The common transfers stay inline: writing into the memory of modes 2
    // and 3 below its end, and reading what the memory of mode 1 or the
    // read-ahead of direct mode already holds. Everything else, with its
    // errors, goes through writeAny and readAny.
    bool takesInMemory(int32_t Size) const
    {
        if (!buffer || static_cast<int64_t>(position) + Size >= bufferSize)
            return false;
        return mode == kFileModeWriteToMemory || mode == kFileModeBufferedWrite;
    }
    void putInMemory(const void* Buff, int32_t Size)
    {
        std::memcpy(buffer + position, Buff, static_cast<size_t>(Size));
        position += Size;
        if (mode == kFileModeWriteToMemory && position > highWater)
            highWater = position;
    }
    void putBehind(const void* Buff, int32_t Size)
    {
        std::memcpy(behind + behindAt, Buff, static_cast<size_t>(Size));
        behindAt += Size;
        if (behindAt > behindFill)
            behindFill = behindAt;
    }
    bool givesAtHand(int32_t Size) const
    {
        if (buffer)
            return mode == kFileModeReadAll && static_cast<int64_t>(position) + Size <= bufferSize;
        return aheadFill - aheadAt >= Size;
    }
    void takeAtHand(void* Buff, int32_t Size)
    {
        if (buffer) {
            std::memcpy(Buff, buffer + position, static_cast<size_t>(Size));
            position += Size;
        } else {
            std::memcpy(Buff, ahead + aheadAt, static_cast<size_t>(Size));
            aheadAt += Size;
        }
    }
    // Numbers are stored big-endian; this machine is little-endian. The
    // bytes go through a word of their own width.
    template <int N>
    using Word = std::conditional_t<N == 8, uint64_t,
        std::conditional_t<N == 4, uint32_t, std::conditional_t<N == 2, uint16_t, uint8_t>>>;
    template <int N>
    static Word<N> swapBytes(Word<N> Value)
    {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
        if constexpr (N == 8)
            return __builtin_bswap64(Value);
        else if constexpr (N == 4)
            return __builtin_bswap32(Value);
        else if constexpr (N == 2)
            return __builtin_bswap16(Value);
        else
            return Value;
    }
    template <int N>
    int32_t writeBigEndian(Word<N> Value)
    {
        const Word<N> swapped = swapBytes<N>(Value);
        return write(&swapped, N);
    }
    template <int N>
    Word<N> readBigEndian()
    {
        Word<N> value = 0;
        if (givesAtHand(N))
            takeAtHand(&value, N);
        else
            readBytes(&value, N);
        return swapBytes<N>(value);
    }

    void openFollowing(bool FollowLinks);
    void openReplacingAs(bool Shared);
    int32_t writeAny(const void* Buff, int32_t Size);
    int32_t readAny(void* Buff, int32_t Size);
    int32_t diskPosition();
    void moveTo(int32_t Pos);
    int32_t diskRemaining();
    int32_t directWrite(const void* Buff, int32_t Size);
    int32_t directRead(void* Buff, int32_t Size);
    int32_t readAhead(void* Buff, int32_t Size);
    int32_t writeBehind(const char* Bytes, int32_t Size);
    // Writes what direct mode collected and puts the handle where writing
    // stands; false when not every byte got there.
    bool flushBehind();
    void patchOnDisk(int32_t Pos, const void* Bytes, int32_t Size);
    // Puts the handle back where reading stands and forgets the read-ahead.
    bool dropReadAhead();
    void forgetHandlePosition();
    void setNativeError(int err, bool writing);
    void freeBuffer();
    bool hasHandle() const;
    bool positionInMemory() const;
    int32_t readBytes(void* Buff, int32_t Size);

    int handle = -1; // the platform's file handle; -1 for none
    KFlagSet status;
    KFileMode mode = kFileModeDirect;
    int32_t lastError = 0;
    char* buffer = nullptr;
    int32_t bufferSize = 0;
    int32_t position = 0;
    int32_t highWater = 0;
    // Buffered writing: the file position of the buffer's first byte.
    int64_t bufferBase = 0;
    platform::SafeSave* replacing = nullptr;
    bool replaceFailed = false;

    // Where the handle stands, kept so that asking costs no system call;
    // -1 when not known (then the system is asked).
    int64_t handleAt = -1;
    // Direct mode: bytes read ahead of the position. The aheadFill bytes end
    // where the handle stands; reading stands at aheadAt among them.
    char* ahead = nullptr;
    int32_t aheadFill = 0;
    int32_t aheadAt = 0;
    // The file's size, measured while the read-ahead holds bytes; -1 for
    // not measured. Like the bytes read ahead, it counts on nobody else
    // changing the file while it is open here; this file's own writes end
    // the read-ahead.
    int64_t aheadFileSize = -1;
    // Direct mode, while writes are held: bytes written but not yet handed
    // to the system, which belong at behindStart on; writing stands at behindAt among them.
    // While behindOn, the handle stands at behindStart and nothing is read
    // ahead. A handle opened for reading only writes at once, so that its
    // refusal comes with the write.
    char* behind = nullptr;
    int64_t behindStart = 0;
    int32_t behindFill = 0;
    int32_t behindAt = 0;
    bool behindOn = false;
    bool readOnly = false;
    int32_t writeHolds = 0;
};

K_DECLARE_PTR(KFile, KFileReferencePtr);
