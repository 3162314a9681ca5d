/*
 * Adds a character count to a text style and stores both in one section, with the style as a
 * complete nested block followed by the length.
 */
#include "graphics/KTextStyleRun.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

K_DEFINE_CLASS(KTextStyleRun)

KTextStyleRun::KTextStyleRun(const KTextStyle& Style, int32_t Length)
    : KTextStyle(Style)
    , length(Length)
{
}

KTextStyleRun::KTextStyleRun(const KTextStyleRun& other)
    : KTextStyle(other)
    , length(other.length)
{
}

KTextStyleRun& KTextStyleRun::operator=(const KTextStyleRun& other)
{
    // The base operator copies font and colour but knows nothing of the length, which is copied
    // separately.
    KTextStyle::operator=(other);
    length = other.length;
    return *this;
}

void KTextStyleRun::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KTextStyleRun::getStaticClass());
    writer.newSection(1);
    KTextStyle::writeToFile(F, 1);
    F.writeLong(length);
    writer.end();
}

void KTextStyleRun::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KTextStyleRun::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Read aside: a run cut short keeps its style and length.
        KTextStyle readStyle(*this);
        readStyle.readFromFile(F);
        // Style and length are taken over together, once the 4 bytes of the length are there and
        // were read without error; otherwise the run stays unchanged.
        if (reader.fits(4)) {
            int32_t stored = 0;
            F.readLong(stored);
            if (F.getError() == 0) {
                KTextStyle::operator=(readStyle);
                length = stored;
            }
        }
    }
    reader.skipSection();
    reader.end();
}
