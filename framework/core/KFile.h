#pragma once

#include <cstdint>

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
    // Mode 1 only: serves reads from a block of KMemory, which the file takes
    // over and frees at close.
    void openFromRAM(void* Address, int32_t DataSize);
    // Opens a new, empty file that takes this file's place only when it is
    // closed with every byte written; until then, and after any failure,
    // the file on disk stays as it was. For saving documents.
    void openReplacing();
    void close();
    bool isOpen() const { return status.isSet(kOpenFlag); }
    KFlagSet& getStatusFlags() { return status; }

    int32_t getError() const { return lastError; }
    void resetError() { lastError = 0; }

    int32_t getPosition();
    void setPosition(int32_t Pos);
    void skip(int32_t Count) { setPosition(getPosition() + Count); }
    void skipBack(int32_t Count) { setPosition(getPosition() - Count); }
    // The size of the file on disk.
    uint32_t getSize();
    uint32_t getLength() { return getSize(); }
    // The bytes that a read can still deliver from the position: readers
    // check a length they found in the file against it.
    int32_t getRemaining();

    int32_t write(const void* Buff, int32_t Size);
    int32_t read(void* Buff, int32_t Size);

    int32_t writeChar(char C);
    int32_t writeBool(bool B);
    int32_t writeShort(int16_t S);
    int32_t writeLong(int32_t L);
    int32_t writeFloat(float F);
    int32_t writeDouble(double D);
    // A value that could not be read whole keeps zero for the missing bytes
    // and leaves the last-error code set.
    void readChar(char& C);
    void readBool(bool& B);
    int16_t readShort(int16_t& S);
    int32_t readLong(int32_t& L);
    void readFloat(float& F);
    void readDouble(double& D);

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
    int32_t directWrite(const void* Buff, int32_t Size);
    int32_t directRead(void* Buff, int32_t Size);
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
    platform::SafeSave* replacing = nullptr;
    bool replaceFailed = false;
};

K_DECLARE_PTR(KFile, KFileReferencePtr);
