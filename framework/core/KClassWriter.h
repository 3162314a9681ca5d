#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

class KFile;

// Writes one class block: the class ID and version of a class record, the
// block length and the section count, then numbered sections whose lengths
// are patched in when the next section opens or the block ends. Patches
// go in place (KFile::patch), so every mode that writes will do. One
// writer per block; nested blocks use writers of their own.
class KClassWriter : public KThing {
    K_DECLARE_CLASS(KClassWriter)
public:
    KClassWriter() = default;
    ~KClassWriter() override;

    void begin(KFile& F, KClass* Class);
    void newSection(int32_t Tag);
    void end();
    bool isOpen() const { return file != nullptr; }

    // The same bytes as begin, newSection(Tag), the Head bytes, the Body
    // bytes, end, for a block whose one section's payload is known whole:
    // nothing is patched afterwards, and a short block goes in one
    // transfer. For the small values a document holds by the thousand.
    static void writeBlock(KFile& F, KClass* Class, int32_t Tag, const void* Head, int32_t HeadSize,
        const void* Body, int32_t BodySize);

private:
    void closeSection();
    void patchSection(int32_t Here);

    int32_t version = 0;
    int32_t sectionCount = 0;
    int32_t blockLengthPosition = 0;
    int32_t sectionLengthPosition = 0;
    int32_t currentSection = 0;
    int32_t sectionStart = 0;
    KFile* file = nullptr;
};

K_DECLARE_PTR(KClassWriter, KThingPtr);
