/*
 * Plays a sound file as one step of a tape, with the medium made only when it is needed. start
 * uses the medium that loadSound prepared or makes one itself, plays it, and then either leaves
 * the tape at once or stays for poll to watch. When the playing stops, poll drops the medium and
 * clears the tape's current element. The methods for media files hand the held reference to
 * TapeMediaFile and do nothing without one. writeToFile and readFromFile must keep the same order
 * of fields.
 */
#include "app/tape/TumbalSound.h"

#include "app/tape/Tape.h"
#include "app/tape/TapeMediaFile.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"

K_DEFINE_CLASS(TumbalSound)

TumbalSound::TumbalSound()
    : fileReference(new KFileReference())
{
    setType(kSound);
}

// The base is built fresh rather than copied, so the type and the enabled flag have to be set here
// by hand. The file reference is a new object, so changing one element's reference leaves the
// other's alone.
TumbalSound::TumbalSound(const TumbalSound& Other)
    : TapeObject()
    , fileReference(new KFileReference(Other.getFileReference()))
    , waitUntilFinished(Other.waitUntilFinished)
    , volume(Other.volume)
{
    setType(kSound);
    if (!Other.isEnabled())
        disable();
}

TumbalSound::~TumbalSound()
{
    // A sound that was not waited for can still be playing after the tape has moved on, so it is
    // stopped here. The pointer goes last because stop and unload need it.
    if (sound.hasObject()) {
        sound->stop();
        sound->unload();
        releaseSound();
    }
}

void TumbalSound::copyFrom(const TumbalSound& Other)
{
    waitUntilFinished = Other.waitUntilFinished;
    setFileReference(new KFileReference(Other.getFileReference()));
    // The held medium was made from the old file. Without it, the next start makes one from the
    // new reference.
    releaseSound();
    volume = Other.volume;
}

// The tape's copy makes a new element and copies into it: the copy keeps
// the source's enabled flag, as every kind's copy does.
void TumbalSound::copyElementFrom(const TapeObject& Other)
{
    if (!Other.isEnabled())
        disable();
    // A source of another kind passes on its enabled flag only.
    if (const auto* other = dynamic_cast<const TumbalSound*>(&Other))
        copyFrom(*other);
}

bool TumbalSound::getFileReference(KFileReferencePtr& Out) const
{
    // Out is emptied first, so after an answer of false the caller does not hold an earlier
    // reference.
    Out.releaseObject();
    if (!fileReference.hasObject())
        return false;
    Out.setObject(fileReference);
    return true;
}

bool TumbalSound::getSound(KSoundPtr& Out) const
{
    Out.releaseObject();
    if (!sound.hasObject())
        return false;
    Out.setObject(sound);
    return true;
}

void TumbalSound::setFileReference(KFileReference* R)
{
    // keep holds R across the assignment, so R stays alive even when it is the object the field
    // already holds.
    KFileReferencePtr keep(R);
    fileReference = R;
}

void TumbalSound::clearFileReference() { fileReference.releaseObject(); }
void TumbalSound::setSound(KSound* S) { sound = S; }
void TumbalSound::releaseSound() { sound.releaseObject(); }

// Section 1: the base block, the file's reference, the waiting flag and
// the volume.
void TumbalSound::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, TumbalSound::getStaticClass());
    writer.newSection(1);
    TapeObject::writeToFile(F, 1);
    // readFromFile expects a reference in every section 1, so an element without one writes an
    // empty reference to keep the later fields in place.
    if (fileReference.hasObject())
        fileReference->writeToFile(F, 1);
    else
        KFileReference().writeToFile(F, 1);
    F.writeBool(waitUntilFinished);
    F.writeDouble(volume);
    writer.end();
}

void TumbalSound::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, TumbalSound::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        TapeObject::readFromFile(F);
        setType(kSound);
        KFileReferencePtr file(new KFileReference());
        file->readFromFile(F);
        setFileReference(file.getObjectPointer());
        // Nine bytes are the flag's one and the double's eight. A section that ends before them
        // leaves both fields as they were, which in a new element means waiting at volume 1.0.
        if (reader.fits(9)) {
            F.readBool(waitUntilFinished);
            F.readDouble(volume);
        }
    }
    reader.skipSection();
    reader.end();
}

// Makes a new medium even when one is held. start then finds it and only has to set the volume and
// play.
void TumbalSound::loadSound()
{
    if (!fileReference.hasObject() || !fileReference->doesExist())
        return;
    KSoundPtr medium(new KSound());
    setSound(medium.getObjectPointer());
    medium->createFromFile(*fileReference);
    medium->load();
}

void TumbalSound::leaveTape()
{
    TapePtr tape;
    if (getOwnerPtr(tape))
        tape->clearCurrentTapeObject();
}

// A missing file plays nothing and the tape moves on whatever the waiting
// flag says: missing files are reported when the project opens.
void TumbalSound::start()
{
    if (fileReference.hasObject() && fileReference->doesExist()) {
        if (!sound.hasObject()) {
            KSoundPtr medium(new KSound());
            setSound(medium.getObjectPointer());
            medium->createFromFile(*fileReference);
            medium->load();
        }
        // A held medium from an earlier run is reused; play loads it again
        // when it was unloaded.
        sound->setVolume(volume);
        sound->play();
        // With waiting the element stays current and poll decides when to leave. Without it the
        // tape moves on while the sound plays, and the medium stays held.
        if (waitUntilFinished)
            return;
    }
    leaveTape();
}

void TumbalSound::poll()
{
    // Without waiting, start has already left the tape, so leaving again here could clear an
    // element that came after this one.
    if (!waitUntilFinished)
        return;
    if (!sound.hasObject()) {
        leaveTape();
        return;
    }
    if (!sound->isPlaying()) {
        end();
        leaveTape();
    }
}

// Held while it is waited for, it goes on from where it was held.
bool TumbalSound::goesOnAfterPause() const { return waitUntilFinished && sound.hasObject() && sound->isPaused(); }

// Dropping the medium as well as unloading it makes the next start build a new one from the
// current file reference.
void TumbalSound::end()
{
    if (sound.hasObject()) {
        sound->stop();
        sound->unload();
    }
    releaseSound();
}

void TumbalSound::draw(KGraphicDevice&, const KGraphicRectangle&, const KGraphicRectangle&) { }

bool TumbalSound::locateMediaFiles(const KPath& MediaFolder, KPath& LastFound)
{
    if (!fileReference.hasObject())
        return false;
    return TapeMediaFile::locate(*fileReference, MediaFolder, LastFound);
}

void TumbalSound::copyMediaFiles(const KPath& Source, const KPath& Destination)
{
    if (!fileReference.hasObject())
        return;
    // The copying works on a duplicate that then replaces the held reference, whereas
    // locateMediaFiles and replaceFileReference work on the held object itself.
    KFileReferencePtr copy(new KFileReference(*fileReference));
    TapeMediaFile::copy(*copy, Source, Destination, true);
    setFileReference(copy.getObjectPointer());
}

bool TumbalSound::replaceFileReference(const KPath& Old, const KPath& New)
{
    return fileReference.hasObject() && TapeMediaFile::replace(*fileReference, Old, New);
}

void TumbalSound::collectMediaFiles(KStringBag& Names)
{
    if (fileReference.hasObject())
        TapeMediaFile::collect(*fileReference, Names);
}

bool TumbalSound::referencesFile(const KString& Name)
{
    return fileReference.hasObject() && TapeMediaFile::references(*fileReference, Name);
}
