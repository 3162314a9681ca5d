/*
 * Lays out class blocks in a KFile: a 16-byte block header (class ID, version, block length,
 * section count), then sections that each open with a tag and a length. begin puts down zeros for
 * what is not yet known and remembers the position, newSection closes the section before it, and
 * end patches the last section and the header. Writes are held from begin to end, so the calls
 * must come in that order. writeBlock takes a payload known in advance and needs no patching.
 */
#include "core/KClassWriter.h"

#include "core/KFile.h"

#include <cstring>

K_DEFINE_CLASS(KClassWriter)

namespace {

// Two longs big-endian, as KFile::writeLong lays them out.
void putLongs(unsigned char* Out, int32_t First, int32_t Second)
{
    // Unsigned values keep the shifts on plain bits for negative numbers too; 258 comes out as 00
    // 00 01 02.
    const uint32_t values[2] = { static_cast<uint32_t>(First), static_cast<uint32_t>(Second) };
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 4; ++i)
            Out[4 * v + i] = static_cast<unsigned char>(values[v] >> (24 - 8 * i));
    }
}

}

void KClassWriter::writeBlock(KFile& F, KClass* Class, int32_t Tag, const void* Head, int32_t HeadSize,
    const void* Body, int32_t BodySize)
{
    if (!Class) {
        reportError(18, "KClassWriter::begin");
        return;
    }
    // A null pointer or a negative size makes the part empty, whatever the other argument says.
    if (HeadSize < 0 || !Head)
        HeadSize = 0;
    if (BodySize < 0 || !Body)
        BodySize = 0;
    // Block header, then the section header; both lengths count the
    // section's header.
    constexpr int32_t kHeads = 24;
    // With the 24 header bytes this fills a buffer of 256; a longer payload goes out in three held
    // writes.
    constexpr int32_t kAtOnce = 232;
    unsigned char bytes[kHeads + kAtOnce];
    // A payload of 6 bytes gives 14 in both length fields and 30 bytes in the file.
    const int32_t length = 8 + HeadSize + BodySize;
    putLongs(bytes, Class->getID(), Class->getVersion());
    putLongs(bytes + 8, length, 1);
    putLongs(bytes + 16, Tag, length);
    if (HeadSize + BodySize <= kAtOnce) {
        if (HeadSize > 0)
            std::memcpy(bytes + kHeads, Head, static_cast<size_t>(HeadSize));
        if (BodySize > 0)
            std::memcpy(bytes + kHeads + HeadSize, Body, static_cast<size_t>(BodySize));
        F.write(bytes, kHeads + HeadSize + BodySize);
        return;
    }
    // Held as begin holds, so that direct mode makes one system call.
    F.holdWrites();
    F.write(bytes, kHeads);
    F.write(Head, HeadSize);
    F.write(Body, BodySize);
    F.releaseWrites();
}

KClassWriter::~KClassWriter()
{
    // An open block still has zeros in its header and its writes held; this reports the omission
    // and does not finish the block.
    if (file)
        reportError(43, "KClassWriter::~KClassWriter()");
}

void KClassWriter::begin(KFile& F, KClass* Class)
{
    if (!Class) {
        reportError(18, "KClassWriter::begin");
        return;
    }
    file = &F;
    F.holdWrites();
    version = Class->getVersion();
    // Fields that follow one another go out in one transfer: in direct mode
    // each transfer is a system call.
    unsigned char head[8];
    putLongs(head, Class->getID(), version);
    F.write(head, 8);
    blockLengthPosition = F.getPosition();
    putLongs(head, 0, 0);
    F.write(head, 8);
    sectionCount = 0;
    currentSection = 0;
}

// Patches the open section's length in place; the position stays.
void KClassWriter::patchSection(int32_t Here)
{
    // sectionStart lies at the tag, so the length includes the 8 bytes of tag and length;
    // KClassReader subtracts them again for the data size.
    file->patchLong(sectionLengthPosition, Here - sectionStart);
}

void KClassWriter::closeSection()
{
    if (sectionCount == 0)
        return;
    patchSection(file->getPosition());
}

void KClassWriter::newSection(int32_t Tag)
{
    if (!file) {
        reportError(18, "KClassWriter::newSection");
        return;
    }
    closeSection();
    sectionStart = file->getPosition();
    file->writeLong(Tag);
    sectionLengthPosition = file->getPosition();
    file->writeLong(0);
    sectionCount += 1;
    currentSection = sectionCount;
}

void KClassWriter::end()
{
    if (!file) {
        reportError(18, "KClassWriter::end");
        return;
    }
    const int32_t here = file->getPosition();
    if (sectionCount > 0)
        patchSection(here);
    unsigned char patch[8];
    // The block length counts from behind the section count: for a block at position 0 whose only
    // section ends at 30, 30 - (8 + 8) = 14.
    putLongs(patch, here - (blockLengthPosition + 8), sectionCount);
    file->patch(blockLengthPosition, patch, 8);
    file->releaseWrites();
    file = nullptr;
}
