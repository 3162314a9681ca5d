#include "app/legacy/ZTape.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"

namespace {

const char* const elementClasses[] = { "Stroke", "WipeOut", "TumbalSound", "TumbalSpeech", "TumbalPause",
    "WaitMouseClick", "TumbalText", "QTMovie", "Image" };

void readFlag(ZFile& F, bool& Flag)
{
    uint8_t b = Flag ? 1 : 0;
    F.readByte(b);
    Flag = b != 0;
}

}

ZThing* ZTape::createInstance() { return new ZTape(); }

// The elements are shared, as a bag's copy shares them.
ZTape::ZTape(const ZTape& Other)
    : ZBag(Other)
    , position(Other.position)
    , loop(Other.loop)
    , hideMenuBarAndTools(Other.hideMenuBarAndTools)
    , speed(Other.speed)
{
}

ZTape& ZTape::operator=(const ZTape& Other)
{
    ZBag::operator=(Other);
    position = Other.position;
    loop = Other.loop;
    hideMenuBarAndTools = Other.hideMenuBarAndTools;
    speed = Other.speed;
    return *this;
}

ZClass* ZTape::getClass() const { return ZClass::findClass("Tape"); }

bool ZTape::acceptsSlotClass(const ZClass& Record) const
{
    for (const char* name : elementClasses)
        if (Record.getName() == name)
            return true;
    return false;
}

void ZTape::read(ZFile& F)
{
    const bool bagRead = readBagPart(F);
    // Elements, never plain values: a tape stored as values is damage, and
    // none of them is left for a converter to take as an element.
    if (isDirect()) {
        removeAll();
        setSize(0);
        setIsDirect(false);
        F.setDamaged();
        return;
    }
    if (!bagRead)
        return;
    if (!ZClass::readClassInfo(ZClass::findClass("Tape"), F))
        return;
    F.readLong(position);
    F.readLong(speed);
    readFlag(F, loop);
    readFlag(F, hideMenuBarAndTools);
}

void ZTape::write(ZFile& F)
{
    writeBagPart(F);
    ZClass::writeClassInfo(ZClass::findClass("Tape"), F);
    F.writeLong(position);
    F.writeLong(speed);
    F.writeByte(loop ? 1 : 0);
    F.writeByte(hideMenuBarAndTools ? 1 : 0);
}
