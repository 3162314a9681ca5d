#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KFlagSet.h"
#include "core/KSet.h"

// Section 1: the number of bits only; the bits themselves are not stored.
void KSet::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KSet::getStaticClass());
    writer.newSection(1);
    F.writeLong(static_cast<int32_t>(size));
    writer.end();
}

// Only the range changes: the block of bits and its capacity stay, and the
// range checks keep a larger size inside the block.
void KSet::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KSet::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(4)) {
        int32_t stored = 0;
        F.readLong(stored);
        size = static_cast<uint32_t>(stored);
    }
    reader.skipSection();
    reader.end();
}

// Section 1: the flag word.
void KFlagSet::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KFlagSet::getStaticClass());
    writer.newSection(1);
    F.writeLong(static_cast<int32_t>(flags));
    writer.end();
}

void KFlagSet::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KFlagSet::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(4)) {
        int32_t stored = 0;
        F.readLong(stored);
        flags = static_cast<uint32_t>(stored);
    }
    reader.skipSection();
    reader.end();
}
