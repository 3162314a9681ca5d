/*
 * Fills the two registries that reading old documents depends on: class names with their create
 * procedures and versions, and the file kinds with their Windows and Mac codes.
 * registerLegacyClassTable empties both first and then walks the constant tables below. It has to
 * run before a legacy class is looked up, since callers such as ZArray::getClass find their record
 * by name.
 */
#include "app/legacy/LegacyClassTable.h"

#include "app/legacy/ZArray.h"
#include "app/legacy/ZBag.h"
#include "app/legacy/ZClass.h"
#include "app/legacy/ZColor.h"
#include "app/legacy/ZFile.h"
#include "app/legacy/ZImage.h"
#include "app/legacy/ZPath.h"
#include "app/legacy/ZPoint.h"
#include "app/legacy/ZRectangle.h"
#include "app/legacy/ZSize.h"
#include "app/legacy/ZString.h"
#include "app/legacy/ZStroke.h"
#include "app/legacy/ZStyleInfo.h"
#include "app/legacy/ZStyledText.h"
#include "app/legacy/ZTUMovie.h"
#include "app/legacy/ZTape.h"
#include "app/legacy/ZTapeObject.h"
#include "app/legacy/ZThing.h"
#include "app/legacy/ZTumbalPause.h"
#include "app/legacy/ZTumbalSound.h"
#include "app/legacy/ZTumbalSpeech.h"
#include "app/legacy/ZTumbalText.h"
#include "app/legacy/ZWaitMouseClick.h"
#include "app/legacy/ZWipeOut.h"

namespace {

struct LegacyRow {
    const char* name;
    int32_t version;
    ZClass::CreateProc create;
};

// These names are looked up as strings elsewhere, for example "ZArray" and "ZBag" when an array or
// bag is read or written, so a name changed here must be changed there too.
const LegacyRow legacyBaseClasses[] = {
    { "ZArray", 1, &ZArray::createInstance },
    { "ZBag", 1, &ZBag::createInstance },
    { "ZColor", 1, &ZColor::createInstance },
    { "ZThing", 1, &ZThing::createInstance },
    { "ZFile", 1, &ZFile::createInstance },
    { "ZStyleInfo", 1, &ZStyleInfo::createInstance },
    { "ZStyledText", 1, &ZStyledText::createInstance },
    { "ZPoint", 1, &ZPoint::createInstance },
    { "ZRectangle", 1, &ZRectangle::createInstance },
    { "ZSize", 1, &ZSize::createInstance },
    { "ZString", 1, &ZString::createInstance },
};

// The names old documents store, each read by its legacy class.
const LegacyRow legacyTapeClasses[] = {
    { "Tape", 1, &ZTape::createInstance },
    { "TapeObject", 1, &ZTapeObject::createInstance },
    { "Stroke", 1, &ZStroke::createInstance },
    { "WipeOut", 1, &ZWipeOut::createInstance },
    { "TumbalSound", 1, &ZTumbalSound::createInstance },
    { "TumbalSpeech", 1, &ZTumbalSpeech::createInstance },
    { "TumbalPause", 1, &ZTumbalPause::createInstance },
    { "WaitMouseClick", 3, &ZWaitMouseClick::createInstance },
    { "TumbalText", 2, &ZTumbalText::createInstance },
    { "QTMovie", 1, &ZTUMovie::createInstance },
    { "Image", 1, &ZImage::createInstance },
};

// The fields stand in the order in which addFileType takes them.
struct OldFileKind {
    const char* windowsExtension;
    const char* macExtension;
    const char* creator;
    const char* type;
    const char* description;
};

const OldFileKind oldFileKinds[] = {
    { "BMP", "PIC", "ttxt", "PICT", "Image" },
    { "WAV", "AIF", "sSnd", "AIFF", "Sound" },
    { "MOV", "MOV", "TVOD", "MooV", "Movie" },
    { "TXT", "TXT", "ttxt", "TEXT", "Text File" },
    { "EXE", "APPL", "APPL", "APPL", "Application" },
};

}

// Filled afresh at each start, so that a second start in one process finds
// no collisions of its own making.
void registerLegacyClassTable()
{
    // Both registries are emptied before anything is added; clearing later would throw away rows
    // just registered.
    ZClass::unregisterAll();
    ZPath::removeAllFileTypes();
    for (const LegacyRow& row : legacyBaseClasses)
        ZClass::registerClass(row.name, row.create, row.version);
    // Raises the 1 from the table to 2, and must follow the loop because findClass needs the
    // record to exist. The number matters to the stream: readArrayPart reads the swapped byte only
    // for version 2, while writeArrayPart writes that byte every time.
    ZClass::findClass("ZArray")->setVersion(2);
    ZClass::findClass("ZStyleInfo")->setVersion(2);
    for (const OldFileKind& kind : oldFileKinds)
        ZPath::addFileType(kind.windowsExtension, kind.macExtension, kind.creator, kind.type, kind.description);
    // Here the stored name and the class differ: a document's "Tape" is made by ZTape, and
    // "QTMovie" by ZTUMovie.
    for (const LegacyRow& row : legacyTapeClasses)
        ZClass::registerClass(row.name, row.create, row.version);
}
