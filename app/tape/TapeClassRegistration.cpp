/*
 * Binds the class names that stories and actor files use to their C++ classes, from one table
 * walked from top to bottom. Each row names a class, its parent and the static function that
 * registers it; the parent is looked up by name when its row is reached, so the order of the table
 * matters. The actor file kind is registered last.
 */
#include "app/tape/TapeClassRegistration.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/document/TumbalProject.h"
#include "app/tape/EditSprite.h"
#include "app/tape/EditSpriteLayer.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeGraphicObject.h"
#include "app/tape/TapeObject.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalSpriteSystem.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "app/tape/WipeOut.h"
#include "core/KClass.h"

namespace {

using Binder = KClass* (*)(const char*, KClass*, int32_t);

struct Row {
    const char* name;
    const char* parent;
    Binder binder;
};

// A new row must stand below its parent's row: Stroke finds TapeGraphicObject only because that
// row has run before it. Parents without a row here, such as KThing, KBag and KSprite, must be
// registered before the walk starts.
const Row rows[] = {
    { "TapeObject", "KThing", &TapeObject::registerClass },
    { "TapeGraphicObject", "TapeObject", &TapeGraphicObject::registerClass },
    { "Tape", "KBag", &Tape::registerClass },
    { "WaitObject", "TapeObject", &WaitObject::registerClass },
    { "TumbalPause", "TapeObject", &TumbalPause::registerClass },
    { "Stroke", "TapeGraphicObject", &Stroke::registerClass },
    { "WipeOut", "TapeGraphicObject", &WipeOut::registerClass },
    { "TumbalImage", "TapeGraphicObject", &TumbalImage::registerClass },
    { "TumbalSound", "TapeObject", &TumbalSound::registerClass },
    { "TumbalSpeech", "TapeObject", &TumbalSpeech::registerClass },
    { "TumbalText", "TapeGraphicObject", &TumbalText::registerClass },
    { "TumbalMovie", "TapeGraphicObject", &TumbalMovie::registerClass },
    { "TumbalProject", "KThing", &TumbalProject::registerClass },
#if !KELVARO_PLAYER
    // The editor's sprite editing, which the player has not.
    { "EditSprite", "KSprite", &EditSprite::registerClass },
    { "EditSpriteLayer", "KSpriteLayer", &EditSpriteLayer::registerClass },
#endif
    { "TumbalSpriteSystem", "KLayer", &TumbalSpriteSystem::registerClass },
    // Both programs read actor files.
    { "ActorSequence", "KThing", &ActorSequence::registerClass },
    { "Actor", "KSprite", &Actor::registerClass },
    { "ActorAction", "TapeObject", &ActorAction::registerClass },
    { "ActorMotion", "TapeObject", &ActorMotion::registerClass },
};

}

void registerTapeClasses()
{
    // The check by name lets the function run again without binding a class twice.
    for (const Row& row : rows)
        if (!KClass::isRegistered(row.name))
            row.binder(row.name, KClass::findClass(row.parent), 1);
    Actor::registerFileKind();
}
