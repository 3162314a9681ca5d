/*
 * Fills the class registry and the file type table, both global, from nothing: they are emptied
 * first, then the value classes, the file types and the tape classes go in. Since it clears what
 * it finds, a fixture's SetUp can call it whatever ran before, and the fixtures empty both again
 * in TearDown.
 */
#include "LegacyFixture.h"

namespace legacytest {

void registerLegacyClasses()
{
    struct Row {
        const char* name;
        ZClass::CreateProc create;
        int32_t version;
    };
    const Row values[] = {
        { "ZArray", &ZArray::createInstance, 1 },
        { "ZBag", &ZBag::createInstance, 1 },
        { "ZColor", &ZColor::createInstance, 1 },
        { "ZThing", &ZThing::createInstance, 1 },
        { "ZFile", &ZFile::createInstance, 1 },
        { "ZStyleInfo", &ZStyleInfo::createInstance, 1 },
        { "ZStyledText", &ZStyledText::createInstance, 1 },
        { "ZPoint", &ZPoint::createInstance, 1 },
        { "ZRectangle", &ZRectangle::createInstance, 1 },
        { "ZSize", &ZSize::createInstance, 1 },
        { "ZString", &ZString::createInstance, 1 },
    };
    const Row tape[] = {
        { "Tape", &ZTape::createInstance, 1 },
        { "TapeObject", &ZTapeObject::createInstance, 1 },
        { "Stroke", &ZStroke::createInstance, 1 },
        { "WipeOut", &ZWipeOut::createInstance, 1 },
        { "TumbalSound", &ZTumbalSound::createInstance, 1 },
        { "TumbalSpeech", &ZTumbalSpeech::createInstance, 1 },
        { "TumbalPause", &ZTumbalPause::createInstance, 1 },
        { "WaitMouseClick", &ZWaitMouseClick::createInstance, 3 },
        { "TumbalText", &ZTumbalText::createInstance, 2 },
        { "QTMovie", &ZTUMovie::createInstance, 1 },
        { "Image", &ZImage::createInstance, 1 },
    };
    ZClass::unregisterAll();
    ZPath::removeAllFileTypes();
    for (const Row& r : values)
        ZClass::registerClass(r.name, r.create, r.version);
    // Raising a version needs the class to be registered already. The writers put this version in
    // their records, so arrays are written with the swapped flag.
    ZClass::findClass("ZArray")->setVersion(2);
    ZClass::findClass("ZStyleInfo")->setVersion(2);
    ZPath::addFileType("BMP", "PIC", "ttxt", "PICT", "Image");
    ZPath::addFileType("WAV", "AIF", "sSnd", "AIFF", "Sound");
    ZPath::addFileType("MOV", "MOV", "TVOD", "MooV", "Movie");
    ZPath::addFileType("TXT", "TXT", "ttxt", "TEXT", "Text File");
    ZPath::addFileType("EXE", "APPL", "APPL", "APPL", "Application");
    // Eleven classes here and eleven value classes make the 22 that LegacyStreamTest counts.
    for (const Row& r : tape)
        ZClass::registerClass(r.name, r.create, r.version);
}

}
