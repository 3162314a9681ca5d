#pragma once

#include "core/KClass.h"
#include "core/KFile.h"
#include "core/KThingPtr.h"

#include <cstdint>

// What readers do with stored objects of classes the program does not have,
// and what that tolerance did; plain globals for the whole run.
struct KReadTolerance {
    enum Mode : int32_t {
        KeepEmpty = 0, // an element of an unregistered class leaves an empty slot
        LeaveOut = 1,  // it is left out
        Strict = 2,    // a block of another class is error 31, such an element error 28
    };
    static int32_t mode; // 1 at program start
    // Blocks whose class ID did not match, and elements left out.
    static int32_t mismatchedBlocks;
    // Blocks ended with sections unread.
    static int32_t unfinishedBlocks;
    // Elements kept as empty slots.
    static int32_t emptiedElements;

    static void resetCounters();
};

// Reads one class block written by KClassWriter: checks the class, gives
// the version and the sections one after another, and skips what the class
// does not read.
//
// Every length the block carries is checked before it is used: a block must
// lie inside what is left of the file and of the section that holds it, and
// a section inside its block. A length that does not fit makes the file
// unreadable (markUnreadable): the file's last-error code is set, the
// position stands at the end of the file, and every reader open on it stops
// giving sections. Readers of the values inside a section check their own
// lengths and counts with fits().
class KClassReader : public KThing {
    K_DECLARE_CLASS(KClassReader)
public:
    KClassReader() = default;
    ~KClassReader() override;

    // Blocks nested more than 200 deep make the file unreadable.
    // A block of another class than Class: in modes 0 and 1 it counts as
    // mismatched, gives no sections and is passed over whole; in mode 2 it
    // is error 31 and read as if it matched.
    void begin(KFile& F, KClass* Class, int32_t& Version, int32_t& SectionCount);
    // Tag -1 when no section is left. Reading goes on at the end of the
    // section entered before, however much of it was read.
    void nextSection(int32_t& Tag);
    int32_t getSectionDataSize() const { return sectionLength - 8; }
    void skipSection();
    // Skips the sections not entered and counts the block as unfinished;
    // in every case reading goes on after the block.
    void end();
    bool isOpen() const { return file != nullptr; }

    // True when Count more bytes can be read at the current position inside
    // the current section (or the block before any section) and the file.
    // Otherwise the file is made unreadable and the answer is false.
    bool fits(int64_t Count)
    {
        // A block passed over for its class has nothing to read.
        if (file && !stopped && Count >= 0 && file->getPosition() + Count <= readEnd)
            return true;
        return refuse();
    }

    // Passes over a whole block at the current position without opening it.
    // False (and the file unreadable) when its length does not fit.
    static bool skipBlock(KFile& F);
    // Whether objects stored under ClassID can be made and read here.
    static bool isClassReadable(int32_t ClassID) { return readableClass(ClassID) != nullptr; }
    // The class of ClassID when it is readable, else null.
    static KClass* readableClass(int32_t ClassID);
    // The object stored under ClassID, made through its class and read from
    // its own block; nobody holds it yet. For an unreadable class the block
    // is skipped and the answer is null; so it is when reading the object
    // made the file unreadable.
    static KThing* readObject(KFile& F, int32_t ClassID);
    // The same for a class that readableClass gave.
    static KThing* readObject(KFile& F, KClass& Class);
    // Sets the file's last-error code, moves to the end of the file and
    // stops every reader open on it.
    static void markUnreadable(KFile& F);
    // True while a class block of F is being read.
    static bool isReadingFrom(const KFile& F) { return innermostOn(F) != nullptr; }

private:
    // The end that a block or value starting now may not pass: the file's
    // end, within the innermost reader open on F.
    static int64_t enclosingEnd(KFile& F);
    static KClassReader* innermostOn(const KFile& F);
    // A value that does not fit: false, and the file unreadable unless the
    // block was passed over.
    bool refuse();
    int64_t currentEnd() const;
    void link();
    void unlink();
    void stop();

    int32_t blockLength = 0;
    int32_t sectionsLeft = 0;
    int32_t blockStart = 0;
    int32_t sectionNumber = 0;
    int32_t sectionStart = 0;
    int32_t sectionLength = 0;
    KFile* file = nullptr;
    // Worked out once per block and section: the file's end when the block
    // began (nobody changes a file while it is read), and the end that
    // reads in the section entered (or the block) may not pass.
    int64_t fileLimit = 0;
    int64_t readEnd = 0;

    // Readers open at the same time, innermost first.
    KClassReader* outer = nullptr;
    // How many readers, this one included, are open on the file.
    int depth = 0;
    bool linked = false;
    // The block's own bounds passed or the file made unreadable.
    bool stopped = false;
};

K_DECLARE_PTR(KClassReader, KThingPtr);
