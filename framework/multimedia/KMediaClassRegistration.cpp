/*
 * Holds the ordered table of media and animation classes and enters the bound ones in the class
 * registry. A class's registering function is first bound to its row by name; registerMediaClasses
 * then walks the rows, looks up each parent's record and calls the function. The rows and the
 * binders are two arrays sharing one index, and a row with an empty binder is passed over. Binding
 * has to come before registering.
 */
#include "multimedia/KMediaClassRegistration.h"

#include "core/KClass.h"
#include "multimedia/KAbstractMedia.h"
#include "multimedia/KEditSoundNameDialog.h"
#include "multimedia/KLevelMeterControl.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMovie.h"
#include "multimedia/KMovieCreation.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSound.h"
#include "multimedia/KSoundRecordDialog.h"
#include "multimedia/KSoundRecorder.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/KSpeech.h"
#include "multimedia/KSpeechSupport.h"

#include <cstring>

namespace {

// Every parent comes before its subclasses; KEvent, KControl and KDialog
// are the framework's.
const KMediaClassRow rows[] = {
    { "KAnimationController", "KThing" },
    { "KAnimationObject", "KThing" },
    { "KAnimationPoint", "KThing" },
    { "KAnimationSystem", "KThing" },
    { "KAnimationVector", "KThing" },
    { "KBresenham", "KThing" },
    { "KSprite", "KAnimationObject" },
    { "KSpriteLayer", "KThing" },
    { "KSpriteSystem", "KAnimationSystem" },
    { "KAbstractMedia", "KThing" },
    { "KMediaFeedbackEvent", "KEvent" },
    { "KMediaManager", "KThing" },
    { "KMovie", "KAbstractMedia" },
    { "KMovieCreation", "KThing" },
    { "KMovieSupport", "KThing" },
    { "KSound", "KAbstractMedia" },
    { "KSoundRecorder", "KThing" },
    { "KSoundSupport", "KThing" },
    { "KSpeech", "KAbstractMedia" },
    { "KSpeechSupport", "KThing" },
    { "KLevelMeterControl", "KControl" },
    { "KEditSoundNameDialog", "KDialog" },
    { "KSoundRecordDialog", "KDialog" },
    { "KMultiMediaLibrary", "KThing" },
};
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof rows / sizeof rows[0]);

KClassBinder binders[kRowCount] = {};

int32_t rowIndex(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kRowCount; ++i)
        if (std::strcmp(rows[i].name, name) == 0)
            return i;
    return -1;
}

// A parent the program lacks is replaced by its own nearest registered
// parent.
KClass* registeredParent(const char* parent)
{
    // Climbs the table until a registered class turns up. If KAnimationObject is absent, KSprite
    // gets KThing, the parent in that row. A parent with a row stands above its subclasses, so the
    // climb cannot circle.
    while (parent) {
        if (KClass* found = KClass::findClass(parent))
            return found;
        const int32_t row = rowIndex(parent);
        parent = row < 0 ? nullptr : rows[row].parent;
    }
    return KClass::findClass("KThing");
}

}

int32_t getMediaClassCount() { return kRowCount; }

const KMediaClassRow& getMediaClassRow(int32_t position)
{
    // A position out of range answers the first row rather than failing, so callers have to stay
    // below getMediaClassCount.
    if (position < 0 || position >= kRowCount)
        return rows[0];
    return rows[position];
}

bool bindMediaClass(const char* name, KClassBinder binder)
{
    const int32_t row = rowIndex(name);
    // The first binding of a row stands; a null binder is refused because it would look like an
    // unbound row.
    if (row < 0 || !binder || binders[row])
        return false;
    binders[row] = binder;
    return true;
}

// Fills the fifteen rows from KAbstractMedia on; the nine animation rows above them stay as they
// were. A second call changes nothing, because bindMediaClass refuses a filled row.
void bindMultimediaClasses()
{
    bindMediaClass("KAbstractMedia", &KAbstractMedia::registerClass);
    bindMediaClass("KMediaFeedbackEvent", &KMediaFeedbackEvent::registerClass);
    bindMediaClass("KMediaManager", &KMediaManager::registerClass);
    bindMediaClass("KMovie", &KMovie::registerClass);
    bindMediaClass("KMovieCreation", &KMovieCreation::registerClass);
    bindMediaClass("KMovieSupport", &KMovieSupport::registerClass);
    bindMediaClass("KSound", &KSound::registerClass);
    bindMediaClass("KSoundRecorder", &KSoundRecorder::registerClass);
    bindMediaClass("KSoundSupport", &KSoundSupport::registerClass);
    bindMediaClass("KSpeech", &KSpeech::registerClass);
    bindMediaClass("KSpeechSupport", &KSpeechSupport::registerClass);
    bindMediaClass("KLevelMeterControl", &KLevelMeterControl::registerClass);
    bindMediaClass("KEditSoundNameDialog", &KEditSoundNameDialog::registerClass);
    bindMediaClass("KSoundRecordDialog", &KSoundRecordDialog::registerClass);
    bindMediaClass("KMultiMediaLibrary", &KMultiMediaLibrary::registerClass);
}

// One bound class found in the registry makes the whole call return, so a class bound after that
// stays out until the registry is emptied.
void registerMediaClasses()
{
    // Once per registry: a registry emptied since registers them anew.
    for (int32_t i = 0; i < kRowCount; ++i)
        if (binders[i] && KClass::isRegistered(rows[i].name))
            return;
    // Table order matters here: a parent's record must exist before registeredParent looks for it,
    // or the subclass would hang under a higher ancestor.
    for (int32_t i = 0; i < kRowCount; ++i)
        if (binders[i])
            binders[i](rows[i].name, registeredParent(rows[i].parent), 1);
    // Without a stored form: reading a document never makes one.
    for (const char* name : { "KAnimationController", "KAnimationSystem", "KSpriteLayer", "KMediaManager",
             "KMovieCreation", "KMovieSupport", "KSoundRecorder", "KSoundSupport", "KSpeechSupport",
             "KMultiMediaLibrary" })
        if (KClass::isRegistered(name))
            KClass::findClass(name)->setStorable(false);
}
