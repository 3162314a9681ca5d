#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KDate.h"
#include "core/KFile.h"
#include "core/KTime.h"

namespace {

void writeFields(KFile& F, KClass* Class, int16_t a, int16_t b, int16_t c)
{
    KClassWriter writer;
    writer.begin(F, Class);
    writer.newSection(1);
    F.writeShort(a);
    F.writeShort(b);
    F.writeShort(c);
    writer.end();
}

// The three fields change only when the first section is tag 1 and holds them.
void readFields(KFile& F, KClass* Class, int16_t& a, int16_t& b, int16_t& c)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, Class, version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(6)) {
        F.readShort(a);
        F.readShort(b);
        F.readShort(c);
    }
    reader.skipSection();
    reader.end();
}

}

// Section 1: year, month and day, signed 16-bit each.
void KDate::writeToFile(KFile& F, int32_t) { writeFields(F, KDate::getStaticClass(), year, month, day); }
void KDate::readFromFile(KFile& F) { readFields(F, KDate::getStaticClass(), year, month, day); }

// Section 1: hour, minute and second, signed 16-bit each.
void KTime::writeToFile(KFile& F, int32_t) { writeFields(F, KTime::getStaticClass(), hour, minute, second); }
void KTime::readFromFile(KFile& F) { readFields(F, KTime::getStaticClass(), hour, minute, second); }
