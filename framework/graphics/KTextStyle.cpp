/*
 * Copies and stores a font and colour pair; writing and reading use the same order, font block
 * first and colour block second, inside one section.
 */
#include "graphics/KTextStyle.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

K_DEFINE_CLASS(KTextStyle)

KTextStyle::KTextStyle()
    : font(kStandardFontApplication)
{
}

KTextStyle::KTextStyle(const KFont& Font, const KColor& Color)
    : font(Font)
    , color(Color)
{
}

KTextStyle::KTextStyle(const KTextStyle& other)
    : KThing(other)
    , font(other.font)
    , color(other.color)
{
}

KTextStyle& KTextStyle::operator=(const KTextStyle& other)
{
    // The base class part is not assigned, so this changes the look and nothing else.
    font = other.font;
    color = other.color;
    return *this;
}

void KTextStyle::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KTextStyle::getStaticClass());
    writer.newSection(1);
    font.writeToFile(F, 1);
    color.writeToFile(F, 1);
    writer.end();
}

void KTextStyle::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KTextStyle::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Font and colour each leave themselves unchanged when damaged.
        font.readFromFile(F);
        color.readFromFile(F);
    }
    // Reached for any tag, so that an unknown section is passed over and the block is still closed
    // by end.
    reader.skipSection();
    reader.end();
}
