#include "speechextras/KSpeechExtrasLibrary.h"

#include "core/KFileType.h"
#include "core/KTree.h"
#include "multimedia/KLanguageTable.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSoundHiliteEditorDialog.h"
#include "speechextras/KSoundHiliteMarker.h"
#include "speechextras/KSoundHiliteMedia.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionAddDialog.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "speechextras/KSpeechExceptionsDialog.h"

K_DEFINE_CLASS(KSpeechExtrasLibrary)

namespace {

KSpeechExtrasLibraryPtr theLibrary;
bool classesRegistered = false;

// Every setting in its order, Windows-1252 text. "Select..." and "Add
// Exception" are set twice; the second setting is the one that stays.
const KLanguageTable::Row kTexts[] = {
    { "Sound Highlight Editor", "\xC9" "diteur de mise en \xE9vidence du son", "Editor Evidenziazione Suono", "Ton-Hervorhebungen bearbeiten" },
    { "Text:", "Texte:", "Testo:", "Text:" },
    { "Sound:", "Son:", "Suono:", "Ton:" },
    { "Record...", "Enregistrer...", "Registra...", "Aufnehmen..." },
    { "Select...", "Choisir...", "Scegli...", "W\xE4hlen..." },
    { "Import...", "Importer...", "Importa...", "Importieren..." },
    { "Update", "Mettre \xE0 jour", "Aggiorna", "Aktualisieren" },
    { "Play", "Action", "Azione", "Abspielen" },
    { "Stop", "Stop", "Ferma", "Stop" },
    { "Merge", "Fusionner", "Unisci", "Zusammenf\xFChren" },
    { "Save...", "Enregistrer sous...", "Salva...", "Sichern..." },
    { "Load...", "Charger...", "Carica...", "Laden..." },
    { "Looping", "En boucle", "Ciclo continuo", "Endlos" },
    { "Recorded Sound", "Son enregistr\xE9", "Suono registrato", "Aufgenommener Ton" },
    { "Merge not possible!", "Fusion impossible!", "Unione impossibile!", "Zusammenf\xFChren nicht m\xF6glich!" },
    { "Merge can be performed only on contiguous markers",
        "Seuls des marqueurs voisins peuvent \xEAtre fusionn\xE9s", "Si possono unire solo marcatori contigui",
        "Nur benachbarte Marken k\xF6nnen zusammengef\xFChrt werden" },
    { "Merging...", "Fusion...", "Unione...", "Zusammenf\xFChren..." },
    { "Are you sure you want to merge the selected markers? This operation is not undoable.",
        "Voulez-vous vraiment fusionner les marqueurs choisis? Cette op\xE9ration est irr\xE9versible.",
        "Unire davvero i marcatori scelti? L'operazione non si pu\xF2 annullare.",
        "Die gew\xE4hlten Marken wirklich zusammenf\xFChren? Dies kann nicht widerrufen werden." },
    { "Warning!", "Attention!", "Attenzione!", "Achtung!" },
    { "Selecting a new sound will clear any edited markers. Are you sure to proceed?",
        "Choisir un nouveau son efface les marqueurs modifi\xE9s. Voulez-vous continuer?",
        "Scegliere un nuovo suono cancella i marcatori modificati. Continuare?",
        "Ein neuer Ton l\xF6scht die bearbeiteten Marken. Wirklich weiterfahren?" },
    { "Recording a new sound will clear any edited markers. Are you sure to proceed?",
        "Enregistrer un nouveau son efface les marqueurs modifi\xE9s. Voulez-vous continuer?",
        "Registrare un nuovo suono cancella i marcatori modificati. Continuare?",
        "Eine neue Aufnahme l\xF6scht die bearbeiteten Marken. Wirklich weiterfahren?" },
    { "Save SHI File", "Enregistrer le fichier SHI", "Salva File SHI", "SHI-Datei sichern" },
    { "Load SHI File", "Charger un fichier SHI", "Carica File SHI", "SHI-Datei laden" },
    { "Edit File Name", "Modifier le nom du fichier", "Modifica Nome File", "Dateiname bearbeiten" },
    { "This File Already Exists", "Ce fichier existe d\xE9j\xE0", "Il file esiste gi\xE0", "Diese Datei gibt es schon" },
    { "No File Found", "Aucun fichier trouv\xE9", "Nessun file trovato", "Keine Datei gefunden" },
    { "Please, Relocate Sound", "Veuillez retrouver le son", "Ritrovare il suono", "Bitte den Ton suchen" },
    { "Updating will clear any edited markers. Are you sure you want to proceed?",
        "Mettre \xE0 jour efface les marqueurs modifi\xE9s. Voulez-vous continuer?",
        "Aggiornare cancella i marcatori modificati. Continuare?",
        "Aktualisieren l\xF6scht die bearbeiteten Marken. Wirklich weiterfahren?" },
    { "Quit", "Quitter", "Esci", "Beenden" },
    { "Add Exception", "Ajouter", "Aggiungi", "Erg\xE4nzen" },
    { "Written As:", "Ecrit en tant que:", "Scritto:", "Geschrieben als:" },
    { "Spoken As:", "Prononc\xE9:", "Pronunciato:", "Ausgesprochen:" },
    { "Test", "Essai", "Test", "Test" },
    { "Test Voice:", "Essai voix:", "Voce Di Test:", "Test Stimme:" },
    { "No blanks allowed!", "Espaces vides ne sont pas permis!", "Spazi non consentiti!", "Leerschl\xE4ge nicht erlaubt!" },
    { "Spaces are not allowed in the \"Written As:\" field, please remove any spaces before trying again.",
        "Les espaces vides ne sont pas permis dans la case \"Ecrit en tant que:\". S.v.p. \xE9liminez-les avant de continuer.",
        "Gli spazi non sono consentito nel campo \"Scritto\"; elinimare spazi e riprovare.",
        "Leerschl\xE4ge sind nicht erlaubt im \"Geschrieben als:\" Feld. Vor dem Weiterfahren alle Leerschl\xE4ge entfernen." },
    { "Speech Exceptions", "Exception Synth\xE8se vocale", "Eccezioni Sintesi Vocale", "Ausnahme Rede" },
    { "Select...", "S\xE9lectionner...", "Seleziona...", "Ausw\xE4hlen..." },
    { "Add...", "Ajouter...", "Aggiungi...", "Erg\xE4nzen..." },
    { "Edit...", "Edition...", "Modifica...", "Bearbeiten..." },
    { "Delete", "Effacer", "Cancella", "L\xF6schen" },
    { "Edit Exception", "Editer exception", "Modifica Eccezione", "Ausnahme bearbeiten" },
    { "Add Exception", "Ajouter exception", "Aggiungi Eccezione", "Ausnahme erg\xE4nzen" },
    { "Sound Highlight Information File", "Information mise en \xE9vidence de son",
        "File Di Informazione Suono Evidenzionato", "Information Ton-Hervorhebungen" },
    { "Exception already defined", "Exception d\xE9j\xE0 dans la liste", "Eccezione gi\xE0 definita",
        "Ausnahme schon definirt" },
    // Our own reports of the exceptions file.
    { "The speech exceptions file cannot be read. The list starts empty; OK replaces the file.",
        "Le fichier des exceptions de prononciation est illisible. La liste commence vide; OK remplace le fichier.",
        "Il file delle eccezioni di pronuncia non si pu\xF2 leggere. L'elenco inizia vuoto; OK sostituisce il file.",
        "Die Datei der Ausspracheausnahmen ist nicht lesbar. Die Liste beginnt leer; OK ersetzt die Datei." },
    { "The speech exceptions file is damaged. The list holds the exceptions before the damage.",
        "Le fichier des exceptions de prononciation est endommag\xE9. La liste contient les exceptions avant le "
        "d\xE9g\xE2t.",
        "Il file delle eccezioni di pronuncia \xE8 danneggiato. L'elenco contiene le eccezioni prima del danno.",
        "Die Datei der Ausspracheausnahmen ist besch\xE4" "digt. Die Liste enth\xE4lt die Ausnahmen vor dem Schaden." },
    { "The speech exceptions could not be saved. The file is left as it was.",
        "Les exceptions de prononciation n'ont pas pu \xEAtre enregistr\xE9" "es. Le fichier reste tel quel.",
        "Non \xE8 stato possibile salvare le eccezioni di pronuncia. Il file resta com'era.",
        "Die Ausspracheausnahmen konnten nicht gesichert werden. Die Datei bleibt, wie sie war." },
    // The highlight editor's own refusals.
    { "This is not a valid Sound Highlight Information File.",
        "Ce fichier n'est pas un fichier d'information de mise en \xE9vidence de son valable.",
        "Questo non \xE8 un file valido di informazione suono evidenziato.",
        "Dies ist keine g\xFCltige Datei mit Ton-Hervorhebungen." },
    { "The Sound Highlight Information File could not be written.",
        "Le fichier d'information de mise en \xE9vidence de son n'a pas pu \xEA" "tre \xE9" "crit.",
        "Non \xE8 stato possibile scrivere il file di informazione suono evidenziato.",
        "Die Datei mit Ton-Hervorhebungen konnte nicht geschrieben werden." },
    { "This File Name Cannot Be Used.", "Ce nom de fichier ne peut pas \xEAtre utilis\xE9.",
        "Questo nome di file non si pu\xF2 usare.", "Dieser Dateiname kann nicht verwendet werden." },
    { "Select Sound", "Choisir un son", "Scegli Suono", "Ton w\xE4hlen" },
};

template <class T> void registerRow(const char* Name, const char* Parent)
{
    if (!KClass::isRegistered(Name))
        T::registerClass(Name, KClass::findClass(Parent), 1);
}

}

KSpeechExtrasLibrary::KSpeechExtrasLibrary()
{
    registerClasses();
    KSpeechExceptionHandler::createSpeechExceptionHandler();
    fillLocalizer();
    KFileTypeHandler::makeAssociation(KString("SHI"), KString("????"), KString("SHIF"),
        KString("Sound Highlight Information File"));
}

KSpeechExtrasLibrary::~KSpeechExtrasLibrary()
{
    if (localizer.hasObject())
        localizer->removeAll();
    KSpeechExceptionHandler::destroySpeechExceptionHandler();
    releaseLocalizer();
}

void KSpeechExtrasLibrary::createSpeechExtrasLibrary() { theLibrary.setObject(new KSpeechExtrasLibrary()); }

KSpeechExtrasLibrary& KSpeechExtrasLibrary::getSpeechExtrasLibrary() { return theLibrary.getObject(); }

bool KSpeechExtrasLibrary::hasSpeechExtrasLibrary() { return theLibrary.hasObject(); }

void KSpeechExtrasLibrary::destroySpeechExtrasLibrary() { theLibrary.releaseObject(); }

void KSpeechExtrasLibrary::registerClasses()
{
    if (classesRegistered && KClass::isRegistered("KSpeechExtrasLibrary"))
        return;
    // The trees the exceptions are kept in come with the core; the dialog
    // rows come with their classes.
    registerRow<KTreeNode>("KTreeNode", "KThing");
    registerRow<KTree>("KTree", "KThing");
    registerRow<KExtendedSpeech>("KExtendedSpeech", "KSpeech");
    registerRow<KSpeechException>("KSpeechException", "KString");
    registerRow<KSpeechExceptionHandler>("KSpeechExceptionHandler", "KString");
    // The dialogs' parent comes with the windows, which a program without
    // them does not register.
    if (KClass::isRegistered("KDialog")) {
        registerRow<KSpeechExceptionsDialog>("KSpeechExceptionsDialog", "KDialog");
        registerRow<KSpeechExceptionAddDialog>("KSpeechExceptionAddDialog", "KDialog");
        registerRow<KSoundHiliteEditorDialog>("KSoundHiliteEditorDialog", "KDialog");
    }
    registerRow<KSoundHiliteMarker>("KSoundHiliteMarker", "KThing");
    registerRow<KSoundHiliteMedia>("KSoundHiliteMedia", "KAbstractMedia");
    registerRow<KSpeechExtrasLibrary>("KSpeechExtrasLibrary", "KThing");
    // Singletons have no stored form: one made by a document would replace
    // the running one, and its end would take the exception handler along.
    for (const char* name : { "KSpeechExtrasLibrary", "KSpeechExceptionHandler" })
        KClass::findClass(name)->setStorable(false);
    classesRegistered = true;
}

void KSpeechExtrasLibrary::setLocalizer(KLocalizer& Localizer) { localizer.setObject(&Localizer); }

void KSpeechExtrasLibrary::releaseLocalizer() { localizer.releaseObject(); }

KLocalizer& KSpeechExtrasLibrary::getLocalizer() const { return localizer.getObject(); }

KString KSpeechExtrasLibrary::translate(const KString& English)
{
    return getSpeechExtrasLibrary().getLocalizer().translate(English);
}

void KSpeechExtrasLibrary::fillLocalizer()
{
    KLocalizerPtr made(new KLocalizer());
    setLocalizer(*made);
    KLanguageTable::fill(*localizer, kTexts);
}

void KSpeechExtrasLibrary::registerFileTypes(const KString& Language)
{
    KLocalizer& l = getLocalizer();
    l.setLanguage(Language);
    KFileTypeHandler::getAssociation(KString("SHI"))
        .setDescription(l.translate(KString("Sound Highlight Information File")));
}
