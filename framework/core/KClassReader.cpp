#include "core/KClassReader.h"

#include "core/KFile.h"

#include <algorithm>

K_DEFINE_CLASS(KClassReader)

int32_t KReadTolerance::mode = KReadTolerance::LeaveOut;
int32_t KReadTolerance::mismatchedBlocks = 0;
int32_t KReadTolerance::unfinishedBlocks = 0;
int32_t KReadTolerance::emptiedElements = 0;

void KReadTolerance::resetCounters()
{
    mismatchedBlocks = 0;
    unfinishedBlocks = 0;
    emptiedElements = 0;
}

namespace {

constexpr int64_t kBlockHeaderSize = 16;
constexpr int64_t kSectionHeaderSize = 8;
// Deeper nesting than any stored object needs is taken as a hostile file,
// before the readers' recursion could exhaust the stack.
constexpr int kMaxNesting = 200;

// Readers open now, innermost first (GUI thread only).
KClassReader* innermostReader = nullptr;

// A big-endian long, as KFile lays it out.
int32_t longAt(const unsigned char* In)
{
    return static_cast<int32_t>((static_cast<uint32_t>(In[0]) << 24) | (static_cast<uint32_t>(In[1]) << 16)
        | (static_cast<uint32_t>(In[2]) << 8) | static_cast<uint32_t>(In[3]));
}

int64_t fileEnd(KFile& F)
{
    return static_cast<int64_t>(F.getPosition()) + F.getRemaining();
}

}

KClassReader::~KClassReader()
{
    if (file)
        reportError(43, "KClassReader::~KClassReader()");
    unlink();
}

void KClassReader::link()
{
    if (linked)
        return;
    outer = innermostReader;
    innermostReader = this;
    linked = true;
}

void KClassReader::unlink()
{
    if (!linked)
        return;
    for (KClassReader** p = &innermostReader; *p; p = &(*p)->outer) {
        if (*p == this) {
            *p = outer;
            break;
        }
    }
    outer = nullptr;
    linked = false;
}

KClassReader* KClassReader::innermostOn(const KFile& F)
{
    for (KClassReader* r = innermostReader; r; r = r->outer) {
        if (r->file == &F)
            return r;
    }
    return nullptr;
}

// The end of the section entered, or of the whole block before the first.
int64_t KClassReader::currentEnd() const
{
    if (stopped)
        return 0;
    if (sectionNumber > 0)
        return static_cast<int64_t>(sectionStart) + sectionLength;
    return static_cast<int64_t>(blockStart) + blockLength;
}

int64_t KClassReader::enclosingEnd(KFile& F)
{
    int64_t end = fileEnd(F);
    if (KClassReader* r = innermostOn(F))
        end = std::min(end, r->currentEnd());
    return end;
}

void KClassReader::stop()
{
    stopped = true;
    sectionsLeft = 0;
}

void KClassReader::markUnreadable(KFile& F)
{
    for (KClassReader* r = innermostReader; r; r = r->outer) {
        if (r->file == &F)
            r->stop();
    }
    F.setPosition(F.getPosition() + F.getRemaining());
    // Nothing is left to read: the file records the end of file as its error.
    char byte = 0;
    F.read(&byte, 1);
}

bool KClassReader::refuse()
{
    if (file && !stopped)
        markUnreadable(*file);
    return false;
}

void KClassReader::begin(KFile& F, KClass* Class, int32_t& Version, int32_t& SectionCount)
{
    Version = 0;
    SectionCount = 0;
    if (!Class)
        reportError(18, "KClassReader::begin");
    // The innermost reader open on F bounds this block, and F's blocks are
    // nested one deeper than in it. Nearly always it is the innermost reader
    // of all, whose file end is still F's: nobody changes a file while it
    // is read.
    KClassReader* enclosing = nullptr;
    int depth = 1;
    if (!linked && innermostReader && innermostReader->file == &F) {
        enclosing = innermostReader;
        depth = enclosing->depth + 1;
        fileLimit = enclosing->fileLimit;
    } else {
        for (KClassReader* r = innermostReader; r; r = r->outer) {
            if (r->file == &F) {
                // This reader, begun again without end, counts once.
                if (r != this)
                    depth += 1;
                if (!enclosing)
                    enclosing = r;
            }
        }
        fileLimit = fileEnd(F);
    }
    int64_t limit = fileLimit;
    if (enclosing)
        limit = std::min(limit, enclosing->currentEnd());
    this->depth = depth;
    file = &F;
    blockLength = 0;
    sectionsLeft = 0;
    sectionNumber = 0;
    stopped = false;
    link();

    const int64_t headerStart = F.getPosition();
    if (depth > kMaxNesting) {
        blockStart = static_cast<int32_t>(headerStart);
        markUnreadable(F);
        return;
    }
    if (headerStart + kBlockHeaderSize > limit) {
        blockStart = static_cast<int32_t>(headerStart);
        markUnreadable(F);
        return;
    }
    // The header lies inside the limit: one transfer gives it whole.
    unsigned char header[kBlockHeaderSize] = {};
    F.read(header, static_cast<int32_t>(kBlockHeaderSize));
    const int32_t classID = longAt(header);
    Version = longAt(header + 4);
    const int32_t length = longAt(header + 8);
    const int32_t count = longAt(header + 12);
    blockStart = static_cast<int32_t>(headerStart + kBlockHeaderSize);
    // Every section takes at least its own header.
    if (length < 0 || count < 0 || blockStart + static_cast<int64_t>(length) > limit
        || static_cast<int64_t>(count) * kSectionHeaderSize > length) {
        markUnreadable(F);
        return;
    }
    blockLength = length;
    readEnd = std::min(fileLimit, static_cast<int64_t>(blockStart) + blockLength);

    if (Class && classID != Class->getID()) {
        if (KReadTolerance::mode == KReadTolerance::Strict) {
            reportError(31, "KClassReader::begin");
        } else {
            // Passed over whole, so that what follows is read in step.
            KReadTolerance::mismatchedBlocks += 1;
            F.setPosition(blockStart + blockLength);
            stopped = true;
            return;
        }
    }
    sectionsLeft = count;
    SectionCount = count;
}

void KClassReader::nextSection(int32_t& Tag)
{
    Tag = -1;
    if (!file) {
        reportError(18, "KClassReader::nextSection");
        return;
    }
    if (stopped || sectionsLeft <= 0)
        return;
    const int64_t blockEnd = static_cast<int64_t>(blockStart) + blockLength;
    if (sectionNumber > 0)
        file->setPosition(sectionStart + sectionLength);
    const int64_t here = file->getPosition();
    if (here + kSectionHeaderSize > std::min(blockEnd, fileLimit)) {
        markUnreadable(*file);
        return;
    }
    unsigned char header[kSectionHeaderSize] = {};
    file->read(header, static_cast<int32_t>(kSectionHeaderSize));
    const int32_t tag = longAt(header);
    const int32_t length = longAt(header + 4);
    if (length < kSectionHeaderSize || here + length > blockEnd) {
        markUnreadable(*file);
        return;
    }
    sectionStart = static_cast<int32_t>(here);
    sectionLength = length;
    readEnd = std::min(fileLimit, here + length);
    sectionsLeft -= 1;
    sectionNumber += 1;
    Tag = tag;
}

void KClassReader::skipSection()
{
    if (!file) {
        reportError(18, "KClassReader::skipSection");
        return;
    }
    if (sectionsLeft < 0) {
        reportError(31, "KClassReader::skipSection");
        return;
    }
    if (stopped || sectionNumber == 0)
        return;
    file->setPosition(sectionStart + sectionLength);
}

void KClassReader::end()
{
    if (!file) {
        reportError(18, "KClassReader::end");
        return;
    }
    if (!stopped && sectionsLeft > 0) {
        file->setPosition(blockStart + blockLength);
        sectionsLeft = 0;
        KReadTolerance::unfinishedBlocks += 1;
    } else if (!stopped && file->getPosition() != blockStart + blockLength) {
        // A reader that left the end of its last section unread: what
        // follows the block is still read from the right place.
        file->setPosition(blockStart + blockLength);
    }
    file = nullptr;
    unlink();
}

bool KClassReader::skipBlock(KFile& F)
{
    const int64_t limit = enclosingEnd(F);
    const int64_t headerStart = F.getPosition();
    if (headerStart + kBlockHeaderSize > limit) {
        markUnreadable(F);
        return false;
    }
    int32_t value = 0;
    int32_t length = 0;
    F.readLong(value); // class ID
    F.readLong(value); // version
    F.readLong(length);
    F.readLong(value); // section count
    const int64_t start = headerStart + kBlockHeaderSize;
    if (length < 0 || start + length > limit) {
        markUnreadable(F);
        return false;
    }
    F.setPosition(static_cast<int32_t>(start + length));
    return true;
}

KClass* KClassReader::readableClass(int32_t ClassID)
{
    if (ClassID == 0)
        return nullptr;
    KClass* Class = KClass::lookUpClass(ClassID);
    return Class && Class->getCreateProc() && Class->isStorable() ? Class : nullptr;
}

KThing* KClassReader::readObject(KFile& F, int32_t ClassID)
{
    KClass* Class = readableClass(ClassID);
    if (!Class) {
        skipBlock(F);
        return nullptr;
    }
    return readObject(F, *Class);
}

KThing* KClassReader::readObject(KFile& F, KClass& Class)
{
    KThing* object = Class.createObject();
    if (!object) {
        skipBlock(F);
        return nullptr;
    }
    const int32_t errorBefore = F.getError();
    object->readFromFile(F);
    // Half an object is no object: one whose block failed is not handed on.
    if (errorBefore == 0 && F.getError() != 0) {
        delete object;
        return nullptr;
    }
    return object;
}
