#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KMemory.h"
#include "core/KString.h"
#include "kernel/KNativeOS.h"

#include <cstring>

// Section 1: the character-set id (short), the length (long) and, for a
// non-empty text, its bytes with the terminating zero.
void KString::writeToFile(KFile& F, int32_t)
{
    // The payload is known whole before the block begins.
    const uint16_t set = static_cast<uint16_t>(characterSet);
    const uint32_t count = static_cast<uint32_t>(length);
    const unsigned char head[6] = { static_cast<unsigned char>(set >> 8), static_cast<unsigned char>(set),
        static_cast<unsigned char>(count >> 24), static_cast<unsigned char>(count >> 16),
        static_cast<unsigned char>(count >> 8), static_cast<unsigned char>(count) };
    // The text goes with its zero; an empty text has no bytes stored.
    KClassWriter::writeBlock(F, KString::getStaticClass(), 1, head, 6, text, length > 0 ? length + 1 : 0);
}

void KString::readFromFile(KFile& F)
{
    makeEmpty();
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KString::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(6)) {
        // Both fit the section: one transfer.
        unsigned char head[6] = {};
        F.read(head, 6);
        const int16_t storedSet = static_cast<int16_t>((head[0] << 8) | head[1]);
        const int32_t storedLength = static_cast<int32_t>((static_cast<uint32_t>(head[2]) << 24)
            | (static_cast<uint32_t>(head[3]) << 16) | (static_cast<uint32_t>(head[4]) << 8) | head[5]);
        // The text and its zero must lie inside the section.
        if (storedLength > 0 && reader.fits(static_cast<int64_t>(storedLength) + 1)) {
            // A short text is read straight into the string's own block.
            char* block = storedLength < kInlineSize
                ? inlineText
                : static_cast<char*>(KMemory::allocate(static_cast<uint32_t>(storedLength) + 1, false));
            if (block) {
                F.read(block, storedLength + 1);
                block[storedLength] = 0;
                text = block;
                length = storedLength;
            }
        } else if (storedLength < 0) {
            KClassReader::markUnreadable(F);
        }
        // The running platform does not change while the program runs.
        static const int32_t running = knsGetCharSetOfPlatform(knsGetPlatform());
        if (storedSet != running && text)
            knsConvertText(text, length, storedSet, running);
        characterSet = running;
    }
    reader.skipSection();
    reader.end();
}
