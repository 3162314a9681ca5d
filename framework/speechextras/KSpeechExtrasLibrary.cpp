/*
 * Sets up and takes down what the speech extras need while a program runs. Building the library
 * registers the classes, creates the exception handler, fills a localizer from the text table and
 * ties the SHI extension to its file type, in that order, as the handler needs the classes. Ending
 * it empties the localizer and destroys the handler. The one library is kept in a pointer at file
 * scope, and translate goes through it to the localizer, so texts can be asked for only while both
 * exist.
 */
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
    { "Sound Highlight Editor", "\xC9" "diteur de surlignage du son", "Editor di evidenziazione del suono", "Editor f\xFCr Tonhervorhebung" },
    { "Text:", "Texte\xA0:", "Testo:", "Text:" },
    { "Sound:", "Son\xA0:", "Suono:", "Ton:" },
    { "Record...", "Enregistrer...", "Registra...", "Aufnehmen..." },
    { "Select...", "Choisir...", "Scegli...", "W\xE4hlen..." },
    { "Import...", "Importer...", "Importa...", "Importieren..." },
    { "Update", "Mettre \xE0 jour", "Aggiorna", "Aktualisieren" },
    { "Play", "Lire", "Riproduci", "Abspielen" },
    { "Stop", "Arr\xEAter", "Ferma", "Stopp" },
    { "Merge", "Fusionner", "Unisci", "Zusammenf\xFChren" },
    { "Save...", "Enregistrer sous...", "Salva...", "Sichern..." },
    { "Load...", "Charger...", "Carica...", "Laden..." },
    { "Looping", "En boucle", "Ciclo continuo", "Endlos" },
    { "Recorded Sound", "Son enregistr\xE9", "Suono registrato", "Aufgenommener Ton" },
    { "Merge not possible!", "Fusion impossible\xA0!", "Unione impossibile!", "Zusammenf\xFChren nicht m\xF6glich!" },
    { "Merge can be performed only on contiguous markers",
        "Seuls des marqueurs voisins peuvent \xEAtre fusionn\xE9s", "Si possono unire solo marcatori contigui",
        "Nur benachbarte Marken k\xF6nnen zusammengef\xFChrt werden" },
    { "Merging...", "Fusion...", "Unione...", "Zusammenf\xFChren..." },
    { "Are you sure you want to merge the selected markers? This operation is not undoable.",
        "Voulez-vous vraiment fusionner les marqueurs choisis\xA0? Cette op\xE9ration est irr\xE9versible.",
        "Unire davvero i marcatori scelti? L'operazione non si pu\xF2 annullare.",
        "Die gew\xE4hlten Marken wirklich zusammenf\xFChren? Dies kann nicht widerrufen werden." },
    { "Warning!", "Attention\xA0!", "Attenzione!", "Achtung!" },
    { "Selecting a new sound will clear any edited markers. Are you sure to proceed?",
        "Choisir un nouveau son efface les marqueurs modifi\xE9s. Voulez-vous continuer\xA0?",
        "Scegliere un nuovo suono cancella i marcatori modificati. Continuare?",
        "Ein neuer Ton l\xF6scht die bearbeiteten Marken. Wirklich fortfahren?" },
    { "Recording a new sound will clear any edited markers. Are you sure to proceed?",
        "Enregistrer un nouveau son efface les marqueurs modifi\xE9s. Voulez-vous continuer\xA0?",
        "Registrare un nuovo suono cancella i marcatori modificati. Continuare?",
        "Eine neue Aufnahme l\xF6scht die bearbeiteten Marken. Wirklich fortfahren?" },
    { "Save SHI File", "Enregistrer le fichier SHI", "Salva file SHI", "SHI-Datei sichern" },
    { "Load SHI File", "Charger un fichier SHI", "Carica file SHI", "SHI-Datei laden" },
    { "Edit File Name", "Modifier le nom du fichier", "Modifica nome file", "Dateiname bearbeiten" },
    { "This File Already Exists", "Ce fichier existe d\xE9j\xE0", "Il file esiste gi\xE0", "Diese Datei gibt es bereits" },
    { "No File Found", "Aucun fichier trouv\xE9", "Nessun file trovato", "Keine Datei gefunden" },
    { "Please, Relocate Sound", "Veuillez retrouver le son", "Ritrovare il suono", "Bitte den Ton suchen" },
    { "Updating will clear any edited markers. Are you sure you want to proceed?",
        "Mettre \xE0 jour efface les marqueurs modifi\xE9s. Voulez-vous continuer\xA0?",
        "Aggiornare cancella i marcatori modificati. Continuare?",
        "Aktualisieren l\xF6scht die bearbeiteten Marken. Wirklich fortfahren?" },
    { "Quit", "Quitter", "Esci", "Beenden" },
    { "Add Exception", "Ajouter", "Aggiungi", "Hinzuf\xFCgen" },
    { "Written As:", "\xC9" "crit en tant que\xA0:", "Scritto come:", "Geschrieben als:" },
    { "Spoken As:", "Prononc\xE9 comme\xA0:", "Pronunciato come:", "Ausgesprochen als:" },
    { "Test", "Essayer", "Prova", "Testen" },
    { "Test Voice:", "Voix d'essai\xA0:", "Voce di prova:", "Teststimme:" },
    { "Voice:", "Voix\xA0:", "Voce:", "Stimme:" },
    { "No blanks allowed!", "Espaces non autoris\xE9s\xA0!", "Spazi non consentiti!", "Leerzeichen nicht erlaubt!" },
    { "Spaces are not allowed in the \"Written As:\" field, please remove any spaces before trying again.",
        "Les espaces ne sont pas autoris\xE9s dans le champ \"\xC9" "crit en tant que\". Veuillez les supprimer avant de r\xE9" "essayer.",
        "Gli spazi non sono consentiti nel campo \"Scritto come\"; eliminare gli spazi e riprovare.",
        "Leerzeichen sind im Feld \"Geschrieben als\" nicht erlaubt. Bitte entfernen Sie alle Leerzeichen und versuchen Sie es erneut." },
    { "Speech Exceptions", "Exceptions de prononciation", "Eccezioni di pronuncia", "Ausspracheausnahmen" },
    { "Select...", "S\xE9lectionner...", "Seleziona...", "Ausw\xE4hlen..." },
    { "Add...", "Ajouter...", "Aggiungi...", "Hinzuf\xFCgen..." },
    { "Edit...", "Modifier...", "Modifica...", "Bearbeiten..." },
    { "Delete", "Supprimer", "Elimina", "L\xF6schen" },
    { "Edit Exception", "Modifier l'exception", "Modifica eccezione", "Ausnahme bearbeiten" },
    { "Add Exception", "Ajouter une exception", "Aggiungi eccezione", "Ausnahme hinzuf\xFCgen" },
    { "Sound Highlight Information File", "Fichier de surlignage du son",
        "File di evidenziazione del suono", "Datei mit Tonhervorhebungen" },
    { "Exception already defined", "Exception d\xE9j\xE0 dans la liste", "Eccezione gi\xE0 definita",
        "Ausnahme bereits definiert" },
    // Our own reports of the exceptions file.
    { "The speech exceptions file cannot be read. The list starts empty; OK replaces the file.",
        "Le fichier des exceptions de prononciation est illisible. La liste commence vide\xA0; OK remplace le fichier.",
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
        "Ce fichier n'est pas un fichier de surlignage du son valable.",
        "Questo non \xE8 un file di evidenziazione del suono valido.",
        "Dies ist keine g\xFCltige Datei mit Tonhervorhebungen." },
    { "The Sound Highlight Information File could not be written.",
        "Le fichier de surlignage du son n'a pas pu \xEA" "tre \xE9" "crit.",
        "Non \xE8 stato possibile scrivere il file di evidenziazione del suono.",
        "Die Datei mit Tonhervorhebungen konnte nicht geschrieben werden." },
    { "This File Name Cannot Be Used.", "Ce nom de fichier ne peut pas \xEAtre utilis\xE9.",
        "Questo nome di file non si pu\xF2 usare.", "Dieser Dateiname kann nicht verwendet werden." },
    { "Select Sound", "Choisir un son", "Scegli un suono", "Ton w\xE4hlen" },
    // The marker file pickers' labels.
    { "File Name:", "Nom du fichier\xA0:", "Nome del file:", "Dateiname:" },
};

template <class T> void registerRow(const char* Name, const char* Parent)
{
    // Skips a name already known, so a class registered by startSpeechExtras or an earlier pass
    // keeps its entry. The parent is looked up by name at this moment, so it has to be registered
    // first.
    if (!KClass::isRegistered(Name))
        T::registerClass(Name, KClass::findClass(Parent), 1);
}

}

// The library pointer is set once this constructor has returned, so while the first library is
// being made nothing called from here may use translate or getSpeechExtrasLibrary: they would find
// no library.
KSpeechExtrasLibrary::KSpeechExtrasLibrary()
{
    registerClasses();
    // The handler reads the exceptions file as it is made, and the reader compares each block with
    // the class ID of KSpeechException, so the classes come first.
    KSpeechExceptionHandler::createSpeechExceptionHandler();
    fillLocalizer();
    // Made with the English description; registerFileTypes later looks this association up by SHI
    // and puts the translated description in its place.
    KFileTypeHandler::makeAssociation(KString("SHI"), KString("????"), KString("SHIF"),
        KString("Sound Highlight Information File"));
}

KSpeechExtrasLibrary::~KSpeechExtrasLibrary()
{
    // The localizer may have been released or replaced since the start. Whichever is held now is
    // emptied, so another holder of it is left without its texts.
    if (localizer.hasObject())
        localizer->removeAll();
    KSpeechExceptionHandler::destroySpeechExceptionHandler();
    // A virtual call from a destructor reaches this class's version, not one from a derived class;
    // the same holds for setLocalizer when the constructor fills the localizer.
    releaseLocalizer();
}

// Call it while no library exists: the new one is built in full before it replaces an old one, and
// the old one's destructor then destroys whatever handler is current.
void KSpeechExtrasLibrary::createSpeechExtrasLibrary() { theLibrary.setObject(new KSpeechExtrasLibrary()); }

KSpeechExtrasLibrary& KSpeechExtrasLibrary::getSpeechExtrasLibrary() { return theLibrary.getObject(); }

bool KSpeechExtrasLibrary::hasSpeechExtrasLibrary() { return theLibrary.hasObject(); }

// Drops the program's hold; the destructor, and with it the end of the handler and the texts, runs
// when no other pointer holds the library.
void KSpeechExtrasLibrary::destroySpeechExtrasLibrary() { theLibrary.releaseObject(); }

void KSpeechExtrasLibrary::registerClasses()
{
    // Both must be true to skip the work: if the flag is set but the registry does not know the
    // library class, the rows run again and registerRow adds what is absent.
    if (classesRegistered && KClass::isRegistered("KSpeechExtrasLibrary"))
        return;
    // The trees the exceptions are kept in come with the core; the dialog
    // rows come with their classes.
    registerRow<KTreeNode>("KTreeNode", "KThing");
    registerRow<KTree>("KTree", "KThing");
    // KSpeech, like KAbstractMedia below, is not registered here: it must be in the registry
    // before this call for its child to find it.
    registerRow<KExtendedSpeech>("KExtendedSpeech", "KSpeech");
    registerRow<KSpeechException>("KSpeechException", "KString");
    registerRow<KSpeechExceptionHandler>("KSpeechExceptionHandler", "KString");
    // The dialogs' parent comes with the windows, which a program without
    // them does not register.
    if (KClass::isRegistered("KDialog")) {
        // The windows have to be registered before the first call. When they are not, the flag is
        // still set below, and a later call returns at once without adding these three.
        registerRow<KSpeechExceptionsDialog>("KSpeechExceptionsDialog", "KDialog");
        registerRow<KSpeechExceptionAddDialog>("KSpeechExceptionAddDialog", "KDialog");
        registerRow<KSoundHiliteEditorDialog>("KSoundHiliteEditorDialog", "KDialog");
    }
    registerRow<KSoundHiliteMarker>("KSoundHiliteMarker", "KThing");
    registerRow<KSoundHiliteMedia>("KSoundHiliteMedia", "KAbstractMedia");
    // The loop below looks both singletons up by name, so this row must come before it.
    registerRow<KSpeechExtrasLibrary>("KSpeechExtrasLibrary", "KThing");
    // Singletons have no stored form: one made by a document would replace
    // the running one, and its end would take the exception handler along.
    for (const char* name : { "KSpeechExtrasLibrary", "KSpeechExceptionHandler" })
        KClass::findClass(name)->setStorable(false);
    classesRegistered = true;
}

// Takes the place of the localizer held so far. Nothing from the table is added to the new one, so
// it has to bring its own texts.
void KSpeechExtrasLibrary::setLocalizer(KLocalizer& Localizer) { localizer.setObject(&Localizer); }

void KSpeechExtrasLibrary::releaseLocalizer() { localizer.releaseObject(); }

KLocalizer& KSpeechExtrasLibrary::getLocalizer() const { return localizer.getObject(); }

KString KSpeechExtrasLibrary::translate(const KString& English)
{
    // The key is the English text as it stands in the table, dots included: "Add..." and "Add
    // Exception" are separate rows with their own translations.
    return getSpeechExtrasLibrary().getLocalizer().translate(English);
}

void KSpeechExtrasLibrary::fillLocalizer()
{
    // This local pointer holds the localizer until the library's own pointer has it.
    KLocalizerPtr made(new KLocalizer());
    setLocalizer(*made);
    // Rows are set from top to bottom, so "Add Exception" ends in French as "Ajouter une
    // exception", not "Ajouter". A literal in the table is split after a hex escape when the next
    // letter is also a hex digit: \xC9 followed directly by the d of "diteur" would be read as one
    // longer escape.
    KLanguageTable::fill(*localizer, kTexts);
}

void KSpeechExtrasLibrary::registerFileTypes(const KString& Language)
{
    KLocalizer& l = getLocalizer();
    // The language must be set before the text is asked for. With French current, the description
    // becomes "Fichier de surlignage du son". The setting stays, so later calls of translate
    // answer in it too.
    l.setLanguage(Language);
    // The association must exist already; the constructor makes it.
    KFileTypeHandler::getAssociation(KString("SHI"))
        .setDescription(l.translate(KString("Sound Highlight Information File")));
}
