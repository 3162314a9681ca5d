/*
 * Loads, stores and converts an old wait entry of a tape, which is nothing but six flags. Reading
 * takes as many of them as the version of the record has and leaves the others as they are;
 * writing puts out all six. Conversion hands each flag to the setter of the same meaning on a new
 * WaitObject. The order of the flags in read and write must stay the same, as the file holds bare
 * bytes.
 */
#include "app/legacy/ZWaitMouseClick.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"
#include "app/tape/WaitObject.h"

namespace {

void readFlag(ZFile& F, bool& Flag)
{
    // The flag's own value goes in first, so b is defined before readByte. Any byte but 0 becomes
    // true.
    uint8_t b = Flag ? 1 : 0;
    F.readByte(b);
    Flag = b != 0;
}

}

ZThing* ZWaitMouseClick::createInstance() { return new ZWaitMouseClick(); }

ZWaitMouseClick::ZWaitMouseClick(const ZWaitMouseClick& Other)
    : ZTapeObject(Other)
    , waitSoundCompletion(Other.waitSoundCompletion)
    , waitSpeechCompletion(Other.waitSpeechCompletion)
    , waitUserInput(Other.waitUserInput)
    , stopPlayingSounds(Other.stopPlayingSounds)
    , stopSpeech(Other.stopSpeech)
    , visualWarning(Other.visualWarning)
{
}

ZWaitMouseClick& ZWaitMouseClick::operator=(const ZWaitMouseClick& Other)
{
    // Just the base part is taken over, and the target keeps its own six flags. The copy
    // constructor does copy them, so use that where the flags must come along.
    ZTapeObject::operator=(Other);
    return *this;
}

ZClass* ZWaitMouseClick::getClass() const { return ZClass::findClass("WaitMouseClick"); }

void ZWaitMouseClick::read(ZFile& F)
{
    ZTapeObject::read(F);
    int32_t version = 0;
    if (!ZClass::readClassInfo(ZClass::findClass("WaitMouseClick"), F, &version))
        return;
    // A version 1 record has no flags at all. A new object then keeps its defaults: it waits for
    // the user but not for sound or speech, stops both, and warns.
    if (version >= 2) {
        readFlag(F, waitSoundCompletion);
        readFlag(F, waitSpeechCompletion);
        readFlag(F, waitUserInput);
        readFlag(F, stopPlayingSounds);
        readFlag(F, stopSpeech);
    }
    // Comes after the five older flags because its byte was added at the end. With version 2
    // visualWarning stays as it was, true in a new object.
    if (version >= 3)
        readFlag(F, visualWarning);
}

void ZWaitMouseClick::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("WaitMouseClick"), F);
    // Same order as in read. All six go out even if the object came from a version 1 or 2 record,
    // so read gets them back in full if the class info then gives version 3 or higher.
    for (bool flag : { waitSoundCompletion, waitSpeechCompletion, waitUserInput, stopPlayingSounds, stopSpeech,
             visualWarning })
        F.writeByte(flag ? 1 : 0);
}

TapeObject* ZWaitMouseClick::convertToKTapeObject(KMediaPublisher&, KDirectory&)
{
    auto* wait = new WaitObject();
    wait->setWaitSoundCompletion(waitSoundCompletion);
    wait->setWaitSpeechCompletion(waitSpeechCompletion);
    wait->setWaitUserInput(waitUserInput);
    wait->setVisualWarning(visualWarning);
    wait->setStopPlayingSounds(stopPlayingSounds);
    wait->setStopSpeech(stopSpeech);
    return wait;
}
