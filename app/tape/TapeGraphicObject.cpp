/*
 * Gives page elements their bounds and carries these through copying, saving and loading on top of
 * what the base element holds. Rendering goes through the owning tape: its sprite system supplies
 * the background image, the subclass draws into it, and the changed area is then invalidated.
 */
#include "app/tape/TapeGraphicObject.h"

#include "animation/KSpriteSystem.h"
#include "app/tape/Tape.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "graphics/KImage.h"

K_DEFINE_CLASS(TapeGraphicObject)

TapeGraphicObject::TapeGraphicObject() = default;

TapeGraphicObject::TapeGraphicObject(const TapeGraphicObject& Other)
    : TapeObject(Other)
    , bounds(Other.bounds)
{
}

TapeGraphicObject::~TapeGraphicObject() = default;

void TapeGraphicObject::copyFrom(const TapeGraphicObject& Other)
{
    TapeObject::copyFrom(Other);
    bounds = Other.bounds;
}

// Another element that is also graphic passes on its bounds; from any other kind only the base
// settings are taken and the present bounds stay.
void TapeGraphicObject::copyElementFrom(const TapeObject& Other)
{
    if (const auto* graphic = dynamic_cast<const TapeGraphicObject*>(&Other))
        copyFrom(*graphic);
    else
        TapeObject::copyFrom(Other);
}

// Section 1: the base block, then the bounds' block.
void TapeGraphicObject::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, TapeGraphicObject::getStaticClass());
    writer.newSection(1);
    TapeObject::writeToFile(F, 1);
    bounds.writeToFile(F, 1);
    writer.end();
}

void TapeGraphicObject::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TapeGraphicObject::getStaticClass(), version, sections);
    reader.nextSection(tag);
    // The blocks are read in the order they were written, base first. With another tag neither is
    // read, and the element keeps the values it had.
    if (tag == 1) {
        TapeObject::readFromFile(F);
        bounds.readFromFile(F);
    }
    reader.skipSection();
    reader.end();
}

// The whole page, whatever its size: an element stepped to beyond 640 by
// 480 must reach the window too.
void TapeGraphicObject::render()
{
    TapePtr tape;
    // An element outside a tape, or in a tape without a sprite system or background, draws
    // nothing.
    if (!getOwnerPtr(tape) || !tape->hasSpriteSystem())
        return;
    KSpriteSystem& system = tape->getSpriteSystem();
    if (!system.hasBackground())
        return;
    KImage& page = system.getBackground();
    const KGraphicRectangle r(0, 0, page.getSize().getWidth(), page.getSize().getHeight());
    draw(page.getGraphicDevice(), r, r);
    system.invalidateRectangle(r);
}

bool TapeGraphicObject::containsPoint(const KGraphicPoint& P) const { return bounds.contains(P); }
