#pragma once

#include "app/legacy/ZString.h"
#include "platform/File.h"

#include <cstdint>
#include <vector>

class ZPath;

// A file of the old-version reader: big-endian typed reads and writes that
// never report by themselves but keep an error code, sticky until the file
// is opened again. Also the file reference an old element embeds (read and
// write).
//
// A stream whose contents fail a check (a wrong class record, a count that
// does not fit what is left of the file, ...) is marked damaged: every
// later read does nothing, so the reading unwinds with the fields at their
// defaults, and the caller tells the user once.
class ZFile : public ZThing {
public:
    // The registry's create procedure.
    static ZThing* createInstance();
    enum ErrorCode : int32_t {
        kNoError = 0,
        kNotFound = 1,
        kAlreadyOpen = 2,
        kNotOpen = 3,
        kDiskFull = 4,
        kWriteError = 5,
        kReadError = 6,
        kOpenError = 7,
        kEndOfFile = 8,
        kOtherError = 9,
    };
    enum class Operation { Open, Read, Write, Other };

    ZFile();
    explicit ZFile(const ZString& PathName);
    // Of a closed file only (fatal "File Open!" otherwise).
    ZFile(const ZFile& Other);
    ZFile& operator=(const ZFile& Other);
    ~ZFile() override;

    ZClass* getClass() const override;
    // A file reference: the class record, a Macintosh flag, for a
    // Macintosh reference its skipped record and a value, and the path
    // name, cut to the text after its last ":" when from a Macintosh.
    void read(ZFile& F) override;
    void write(ZFile& F) override;

    void setPathName(const ZString& PathName) { pathName = PathName; }
    const ZString& getPathName() const { return pathName; }
    // The text after the last "\", the whole name when there is none.
    ZString getFileName() const;
    void getPath(ZPath& Out) const;
    int32_t getMacValue() const { return macValue; }

    bool isOpen() const { return openFlag; }
    int32_t getError() const { return error; }
    // The errno behind code 9.
    int32_t getSystemError() const { return systemError; }
    void reset();

    // Read and write, else read only.
    virtual void open();
    virtual void close();
    bool exists() const;
    int32_t getSize();
    virtual void setPosition(int32_t Position);
    virtual int32_t getPosition();

    virtual void writeString(const ZString& S);
    virtual void writeDouble(double D);
    virtual void writeLong(int32_t L);
    virtual void writeByte(uint8_t B);
    virtual void writeShort(int16_t S);
    virtual void writeBytes(const void* Bytes, int32_t Count);
    virtual void writeLine(const ZString& S);
    virtual void writeNewLine();
    // Reads leave the destination as it was after a failure.
    virtual void readString(ZString& S);
    virtual void readDouble(double& D);
    virtual void readLong(int32_t& L);
    virtual void readByte(uint8_t& B);
    virtual void readShort(int16_t& S);
    virtual void readBytes(void* Bytes, int32_t Count);
    virtual void readLine(ZString& S);
    int32_t countLines();
    int32_t countNonEmptyLines();

    void create();
    void createAs(const ZString& PathName);
    void createWithKind(int32_t Kind);
    void remove();
    void reportError(bool CloseFirst);

    // The stream's own checks.
    bool isDamaged() const { return damaged; }
    void setDamaged() { damaged = true; }
    // No error stored and no damage.
    bool isGood() const { return openFlag && error == 0 && !damaged; }
    // The bytes after the position; 0 when closed.
    int64_t getRemaining();
    // Whether Count bytes (not negative) are still to come; marks the stream
    // damaged when they are not.
    bool expect(int64_t Count);
    // Moves forward by Count bytes when they are there, else marks damage.
    void skip(int32_t Count);

    static int32_t mapSystemError(int ErrnoValue, Operation Op);

private:
    static constexpr size_t kBufferSize = 4096;

    bool mayRead() const { return openFlag && error == 0 && !damaged; }
    void storeError(int ErrnoValue, Operation Op);
    // Count bytes at the position, through the buffer; false, with the
    // error stored, when fewer came.
    bool readRaw(void* Destination, size_t Count);
    void writeRaw(const void* Source, size_t Count);
    void dropBuffer();
    void countLinesOf(int32_t& All, int32_t& NonEmpty);

    int32_t macValue = 0;
    platform::FileHandle handle = platform::kNoFile;
    bool openFlag = false;
    int32_t error = 0;
    int32_t systemError = 0;
    bool damaged = false;
    ZString pathName;
    int64_t position = 0;
    int64_t fileSize = 0;
    std::vector<uint8_t> buffer;
    int64_t bufferStart = 0;
};
