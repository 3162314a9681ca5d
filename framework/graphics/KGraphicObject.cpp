/*
 * Stores a graphic object's size as one tagged class block and reads it back; drawing is left to
 * derived classes.
 */
#include "graphics/KGraphicObject.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

K_DEFINE_CLASS(KGraphicObject)

void KGraphicObject::draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) { }
// The shorter forms do not forward to the one with a source, so a derived class has to override
// each form it supports.
void KGraphicObject::draw(KGraphicDevice&, const KGraphicRectangle&) { }
void KGraphicObject::draw(KGraphicDevice&, const KGraphicPoint&) { }

void KGraphicObject::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KGraphicObject::getStaticClass());
    writer.newSection(1);
    // The size adds a class block of its own inside the section.
    size.writeToFile(F, 1);
    writer.end();
}

void KGraphicObject::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KGraphicObject::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        // Read aside, so that a damaged block changes nothing.
        KGraphicSize read(size);
        read.readFromFile(F);
        if (F.getError() == 0)
            size = read;
    }
    reader.skipSection();
    reader.end();
}
