#pragma once

// The stored form shared by the wide point and size: one class block whose
// section 1 holds two signed 32-bit values.
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

namespace kwide {

inline void writePair(KFile& F, KClass* Class, int32_t a, int32_t b)
{
    KClassWriter writer;
    writer.begin(F, Class);
    writer.newSection(1);
    F.writeLong(a);
    F.writeLong(b);
    writer.end();
}

// The values change only when the first section is tag 1 and holds both.
inline void readPair(KFile& F, KClass* Class, int32_t& a, int32_t& b)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, Class, version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(8)) {
        F.readLong(a);
        F.readLong(b);
    }
    reader.skipSection();
    reader.end();
}

}
