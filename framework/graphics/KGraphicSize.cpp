#include "graphics/KGraphicSize.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KWideSize.h"

K_DEFINE_CLASS(KGraphicSize)

KGraphicSize& KGraphicSize::operator+=(const KGraphicSize& other)
{
    width = static_cast<int16_t>(int32_t(width) + int32_t(other.width));
    height = static_cast<int16_t>(int32_t(height) + int32_t(other.height));
    return *this;
}

// The wide size's conversions live with the 16-bit value they read.
KWideSize::KWideSize(const KGraphicSize& other)
    : width(other.getWidth())
    , height(other.getHeight())
{
}

void KWideSize::operator=(const KGraphicSize& other) { set(other.getWidth(), other.getHeight()); }

void KGraphicSize::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KGraphicSize::getStaticClass());
    writer.newSection(1);
    F.writeShort(width);
    F.writeShort(height);
    writer.end();
}

void KGraphicSize::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KGraphicSize::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(4)) {
        F.readShort(width);
        F.readShort(height);
    }
    // Past the rest of the section, also one that is not read or holds
    // more than these fields, so that what follows is read in step.
    reader.skipSection();
    reader.end();
}
