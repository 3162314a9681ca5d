/*
 * Sets up the media part of the framework in one object and takes it down again. The constructor
 * registers the classes, makes the support singletons and the media manager, registers the file
 * kinds and fills a localizer from the text table below; the destructor closes media and supports
 * before it releases them. One library is held here, and the static translate call reads its texts
 * through it. Describing the file kinds in a language is a separate step, to be made once the
 * library stands.
 */
#include "multimedia/KMultiMediaLibrary.h"

#include "core/KFileType.h"
#include "multimedia/KLanguageTable.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/KSoundRecorder.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/KSpeechSupport.h"

K_DEFINE_CLASS(KMultiMediaLibrary)

namespace {

KMultiMediaLibraryPtr theLibrary;

// Windows-1252 text. An empty cell has no entry, so the key stands for it.
const KLanguageTable::Row kTexts[] = {
    { "AIFF Sound File", "Fichier audio AIFF", "File audio AIFF", "AIFF-Tondatei" },
    { "WAVE Sound File", "Fichier audio WAVE", "File audio WAVE", "WAVE-Tondatei" },
    { "ULAW Sound File", "Fichier audio ULAW", "File audio ULAW", "ULAW-Tondatei" },
    { "AIFC Sound File", "Fichier audio AIFC", "File audio AIFC", "AIFC-Tondatei" },
    { "System 7 Sound File", "Fichier audio System 7", "File audio System 7", "System-7-Tondatei" },
    { "MP3 Sound File", "Fichier audio MP3", "File audio MP3", "MP3-Tondatei" },
    { "MPEG Movie File", "Fichier vid\xE9o MPEG", "Filmato MPEG", "MPEG-Videodatei" },
    { "Quicktime Movie File", "Fichier vid\xE9o Quicktime", "Filmato Quicktime", "Quicktime-Videodatei" },
    { "AVI Movie File", "Fichier vid\xE9o AVI", "Filmato AVI", "AVI-Videodatei" },
    { "Recorded Sound", "Son enregistr\xE9", "Suono registrato", "Aufgenommener Ton" },
    { "Warning!", "Attention\xA0!", "Attenzione!", "Achtung!" },
    { "This sound already exists. Are you sure you want to overwrite it?",
        "Ce son existe d\xE9j\xE0. Voulez-vous vraiment le remplacer\xA0?",
        "Questo suono esiste gi\xE0. Sovrascriverlo davvero?", "Diesen Ton gibt es bereits. M\xF6" "chten Sie ihn wirklich \xFC" "berschreiben?" },
    { "Mono, Phone Quality, 8KHz", "Mono, qualit\xE9 t\xE9l\xE9phone, 8KHz", "", "" },
    { "Stereo, Phone Quality, 8KHz", "St\xE9r\xE9o, qualit\xE9 t\xE9l\xE9phone, 8KHz", "", "" },
    { "Mono, Good Quality, 11KHz", "Mono, bonne qualit\xE9, 11KHz", "", "" },
    { "Stereo, Good Quality, 11KHz", "St\xE9r\xE9o, bonne qualit\xE9, 11KHz", "", "" },
    { "Mono, Best Quality, 22KHz", "Mono, excellente qualit\xE9, 22KHz", "", "" },
    { "Stereo, Best Quality, 22KHz", "St\xE9r\xE9o, excellente qualit\xE9, 22KHz", "", "" },
    { "Mono, CD Quality, 44KHz", "Mono, qualit\xE9 CD, 44KHz", "", "" },
    { "Stereo, CD Quality, 44KHz", "St\xE9r\xE9o, qualit\xE9 CD, 44KHz", "", "" },
    { "Record Sound", "Enregistrer un son", "Registra un suono", "Ton aufnehmen" },
    { "Record", "Enregistrer", "Registra", "Aufnehmen" },
    { "Play", "Lire", "Riproduci", "Abspielen" },
    { "Stop", "Arr\xEAter", "Ferma", "Stopp" },
    { "Input Level:", "Niveau\xA0:", "Livello:", "Pegel:" },
    { "New Sound File", "Nouveau son", "Nuovo suono", "Neuer Ton" },
    { "Name:", "Nom\xA0:", "Nome:", "Name:" },
};

// The kinds the language describes anew, by their description keys.
struct Description {
    // Looked up among the file associations; an extension without one is passed over.
    const char* extension;
    // English text handed to the localizer, which is asked for it in the current language.
    const char* key;
};

// Extensions of one kind share a key, so AIF and AIFF get the same description. In French, MOV
// goes through its key to the Quicktime row's first translation.
const Description kDescriptions[] = {
    { "AIF", "AIFF Sound File" },
    { "AIFF", "AIFF Sound File" },
    { "WAV", "WAVE Sound File" },
    { "AU", "ULAW Sound File" },
    { "AIFC", "AIFC Sound File" },
    { "SND", "System 7 Sound File" },
    { "MP3", "MP3 Sound File" },
    { "MID", "MIDI Sound File" },
    { "MIDI", "MIDI Sound File" },
    { "MPG", "MPEG Movie File" },
    { "MPEG", "MPEG Movie File" },
    { "MOV", "Quicktime Movie File" },
    { "AVI", "AVI Movie File" },
};

}

// The classes are registered before any singleton is made, and the manager comes after the
// supports. The texts are filled last, but the file kinds are described in a language only when
// registerSoundFileKinds is called.
KMultiMediaLibrary::KMultiMediaLibrary()
{
    registerClasses();
    KSoundSupport::createSoundSupport();
    KSoundRecorder::createSoundRecorder();
    KSpeechSupport::createSpeechSupport();
    KMovieSupport::createMovieSupport();
    KMediaManager::createMediaManager();
    registerFileKinds();
    fillLocalizer();
}

KMultiMediaLibrary::~KMultiMediaLibrary()
{
    // The texts are emptied as well as released, since a caller may still hold the localizer
    // through getLocalizer.
    if (localizer.hasObject())
        localizer->removeAll();
    // The supports close while they still exist: releasing a support first
    // would leave its thread and device running.
    if (KMediaManager::hasMediaManager()) {
        // Media go before their supports, so that each sound can still reach the sound support
        // while it unloads.
        KMediaManager::getMediaManager().closeAllMedia();
        KMediaManager::getMediaManager().closeMediaSupport();
    }
    KMovieSupport::releaseMovieSupport();
    KSpeechSupport::releaseSpeechSupport();
    KSoundRecorder::releaseSoundRecorder();
    KSoundSupport::releaseSoundSupport();
    // The manager goes after the supports, since it was needed above to close them.
    KMediaManager::deleteMediaManager();
    resetLocalizer();
}

void KMultiMediaLibrary::createMultiMediaLibrary()
{
    // The earlier library goes first, so that the singletons are made anew
    // rather than kept by the create calls that find them.
    theLibrary.releaseObject();
    // The constructor runs to its end before the pointer is set. Until then hasMultiMediaLibrary
    // is false, and a translate call made during construction gives back the English text.
    theLibrary.setObject(new KMultiMediaLibrary());
}

KMultiMediaLibrary& KMultiMediaLibrary::getMultiMediaLibrary() { return theLibrary.getObject(); }

bool KMultiMediaLibrary::hasMultiMediaLibrary() { return theLibrary.hasObject(); }

void KMultiMediaLibrary::destroyMultiMediaLibrary() { theLibrary.releaseObject(); }

void KMultiMediaLibrary::registerClasses() { registerMediaClasses(); }

void KMultiMediaLibrary::registerFileKinds() { registerMediaFileKinds(); }

void KMultiMediaLibrary::setLocalizer(KLocalizer& Localizer) { localizer.setObject(&Localizer); }

void KMultiMediaLibrary::resetLocalizer() { localizer.releaseObject(); }

KString KMultiMediaLibrary::translate(const KString& English)
{
    // The library is tested first, because the second test already goes through its pointer.
    if (!hasMultiMediaLibrary() || !theLibrary->hasLocalizer())
        return English;
    return theLibrary->getLocalizer().translate(English);
}

KLocalizer& KMultiMediaLibrary::getLocalizer() const { return localizer.getObject(); }

bool KMultiMediaLibrary::getLocalizer(KLocalizerPtr& Out) const
{
    // Released before the test, so a false result leaves Out empty and not with an earlier
    // localizer.
    Out.releaseObject();
    if (!localizer.hasObject())
        return false;
    Out.setObject(&localizer.getObject());
    return true;
}

void KMultiMediaLibrary::fillLocalizer()
{
    // The local pointer holds the new localizer until the library's own pointer has taken it over.
    KLocalizerPtr made(new KLocalizer());
    setLocalizer(*made);
    KLanguageTable::fill(*localizer, kTexts);
}

// Needs a localizer: getLocalizer reports an error when none is held, for example after
// resetLocalizer.
void KMultiMediaLibrary::registerSoundFileKinds(const KString& Language)
{
    KLocalizer& l = getLocalizer();
    // The language is set before the loop, because each translation below is made in the current
    // one. It stays current afterwards, so later translate calls use it too.
    l.setLanguage(Language);
    for (const Description& d : kDescriptions)
        if (KFileTypeHandler::hasAssociation(KString(d.extension)))
            KFileTypeHandler::getAssociation(KString(d.extension)).setDescription(l.translate(KString(d.key)));
}
