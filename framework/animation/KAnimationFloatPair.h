#pragma once

// The stored form shared by animation points and vectors: one class block
// whose section 1 holds x and y as big-endian 32-bit floats.
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

namespace kanimation {

inline void writeFloatPair(KFile& F, KClass* Class, float x, float y)
{
    KClassWriter writer;
    writer.begin(F, Class);
    writer.newSection(1);
    F.writeFloat(x);
    F.writeFloat(y);
    writer.end();
}

// A first section with another tag, a block of another class or one too
// short leaves both values as they were.
inline void readFloatPair(KFile& F, KClass* Class, float& x, float& y)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, Class, version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(8)) {
        float a = 0.0f, b = 0.0f;
        F.readFloat(a);
        F.readFloat(b);
        x = a;
        y = b;
    }
    reader.end();
}

// Toward zero, held at the ends of the 32-bit range; NaN gives 0.
inline int32_t truncatedToLong(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483648.0)
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

}
