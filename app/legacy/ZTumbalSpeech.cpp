/*
 * Loads, stores and converts an old speech entry of a tape. Reading takes the base class part,
 * then the class info, then text, voice and wait flag; writing puts them out in that same order,
 * so the two must change together. Voice names are brought up to date as they are read, so
 * conversion and a later write already work with the new names. Conversion builds a fresh
 * TumbalSpeech and leaves the old object as it was.
 */
#include "app/legacy/ZTumbalSpeech.h"

#include "app/legacy/ZClass.h"
#include "app/legacy/ZFile.h"
#include "app/tape/TumbalSpeech.h"

ZThing* ZTumbalSpeech::createInstance() { return new ZTumbalSpeech(); }

// "Fred" is the voice of a speech that was made new; read replaces it with the one in the file.
ZTumbalSpeech::ZTumbalSpeech()
    : voice("Fred")
{
}

ZTumbalSpeech::ZTumbalSpeech(const ZTumbalSpeech& Other)
    : ZTapeObject(Other)
    , text(Other.text)
    , voice(Other.voice)
    , waitUntilFinished(Other.waitUntilFinished)
{
}

ZTumbalSpeech& ZTumbalSpeech::operator=(const ZTumbalSpeech& Other)
{
    ZTapeObject::operator=(Other);
    text = Other.text;
    voice = Other.voice;
    waitUntilFinished = Other.waitUntilFinished;
    return *this;
}

ZClass* ZTumbalSpeech::getClass() const { return ZClass::findClass("TumbalSpeech"); }

void ZTumbalSpeech::renameVoice(ZString& Voice)
{
    // Changes the text in place, and just for these two names: "My Voice Male" becomes "MyVoice
    // Male", while "Fred" or a name already renamed passes through, so a second call does no harm.
    // ZTumbalText::read relies on it too.
    if (Voice == "My Voice Male")
        Voice = "MyVoice Male";
    else if (Voice == "My Voice Female")
        Voice = "MyVoice Female";
}

void ZTumbalSpeech::read(ZFile& F)
{
    ZTapeObject::read(F);
    // When the class info is refused nothing more is read, and text, voice and flag keep the
    // values they had before the call.
    if (!ZClass::readClassInfo(ZClass::findClass("TumbalSpeech"), F))
        return;
    F.readString(text);
    F.readString(voice);
    renameVoice(voice);
    // Starts from the current flag, so the byte has a defined value before readByte gets it. Any
    // byte but 0 then counts as true.
    uint8_t wait = waitUntilFinished ? 1 : 0;
    F.readByte(wait);
    waitUntilFinished = wait != 0;
}

void ZTumbalSpeech::write(ZFile& F)
{
    ZTapeObject::write(F);
    ZClass::writeClassInfo(ZClass::findClass("TumbalSpeech"), F);
    F.writeString(text);
    F.writeString(voice);
    F.writeByte(waitUntilFinished ? 1 : 0);
}

TapeObject* ZTumbalSpeech::convertToKTapeObject(KMediaPublisher&, KDirectory&)
{
    auto* speech = new TumbalSpeech();
    speech->setText(textOf(text));
    speech->setVoice(textOf(voice));
    speech->setWaitUntilFinished(waitUntilFinished);
    // The old speech has no volume of its own, so a converted one gets this fixed value.
    speech->setVolume(1.0);
    return speech;
}
