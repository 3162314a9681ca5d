/*
 * Supplies the program's own messages in French, Italian and German: damaged settings, documents
 * changed on disk, pictures that cannot be read, copying media and publishing. As with the
 * built-in runs, a constant table is passed in one call to the shared row-entering routine.
 * installProgramLocalizer enters it ahead of the other tables, and KApplication::translate is then
 * asked for the English texts, as tellDamagedSettings does. Many rows are parts of sentences that
 * the caller joins with a number, a name or a path, so the wording here and the joining code
 * depend on each other.
 */
#include "app/setup/BuiltInTranslationRow.h"
#include "app/setup/BuiltInTranslations.h"

#include <iterator>

// Texts are cp1252 bytes.

namespace {

// Spaces and punctuation at the ends of a text belong to it, because the pieces are joined without
// adding any. In French, "conserv\xE9s\xA0: " followed by 12 and "\xA0; les autres" gives a
// no-break space before both the colon and the semicolon, while the other languages set the mark
// straight after the word or number. A translation must therefore carry its own leading or
// trailing space, and must still read well with the value in the place where the caller puts it.
// Literals are split after a hex escape when the next letter is itself a hex digit, as in
// "besch\xE4" "digt".
const BuiltInTranslationRow messageRows[] = {
    // The dialogs' third standard button, which the kernel's rows leave out.
    { "Apply", "Appliquer", "Applica", "\xDC" "bernehmen" },
    { " was changed on disk since it was opened or last saved here.",
        " a \xE9t\xE9 modifi\xE9 sur le disque depuis son ouverture ou son dernier enregistrement ici.",
        " \xE8 stato modificato sul disco dopo l'apertura o l'ultimo salvataggio qui.",
        " wurde seit dem \xD6"
        "ffnen oder letzten Sichern hier auf dem Datentr\xE4ger ge\xE4ndert." },
    { "The document ", "Le document ", "Il documento ", "Das Dokument " },
    { "This file cannot be read as a picture: its format is not supported or it is damaged.",
        "Ce fichier ne peut pas \xEAtre lu comme une image\xA0: son format n'est pas pris en charge ou il est "
        "endommag\xE9.",
        "Questo file non pu\xF2 essere letto come immagine: il formato non \xE8 supportato o \xE8 "
        "danneggiato.",
        "Diese Datei kann nicht als Bild gelesen werden: Das Format wird nicht unterst\xFCtzt oder sie ist "
        "besch\xE4"
        "digt." },
    { "This picture is not of the missing file's kind: ",
        "Cette image n'est pas du type du fichier manquant\xA0: ",
        "Questa immagine non \xE8 del tipo del file mancante: ",
        "Dieses Bild hat nicht den Typ der fehlenden Datei: " },
    { "Yes replaces it, No saves the project under another name, Cancel saves nothing.",
        "Oui le remplace, Non enregistre le projet sous un autre nom, Annuler n'enregistre rien.",
        "S\xEC lo sostituisce, No salva il progetto con un altro nome, Annulla non salva nulla.",
        "Ja ersetzt es, Nein sichert das Projekt unter einem anderen Namen, Abbrechen sichert nichts." },
    { "The settings file was damaged. Settings kept: ",
        "Le fichier des r\xE9glages \xE9tait endommag\xE9. R\xE9glages conserv\xE9s\xA0: ",
        "Il file delle impostazioni era danneggiato. Impostazioni conservate: ",
        "Die Einstellungsdatei war besch\xE4"
        "digt. Erhaltene Einstellungen: " },
    { "; the others are back to their defaults.",
        "\xA0; les autres reprennent leur valeur par d\xE9"
        "faut.",
        "; le altre tornano ai valori predefiniti.",
        "; die \xFC"
        "brigen haben wieder ihre Standardwerte." },
    { "The damaged file could not be kept.",
        "Le fichier endommag\xE9 n'a pas pu \xEAtre conserv\xE9.",
        "Non \xE8 stato possibile conservare il file danneggiato.",
        "Die besch\xE4"
        "digte Datei konnte nicht aufbewahrt werden." },
    { "The damaged file is kept as:",
        "Le fichier endommag\xE9 est conserv\xE9 sous\xA0:",
        "Il file danneggiato \xE8 conservato come:",
        "Die besch\xE4"
        "digte Datei wurde aufbewahrt als:" },
    { "These media files could not be copied into the new project:",
        "Ces fichiers de m\xE9"
        "dia n'ont pas pu \xEAtre copi\xE9s dans le nouveau projet\xA0:",
        "Questi file multimediali non sono stati copiati nel nuovo progetto:",
        "Diese Mediendateien konnten nicht in das neue Projekt kopiert werden:" },
    { "There is not enough room on the disk.",
        "Il n'y a pas assez de place sur le disque.",
        "Lo spazio sul disco non \xE8 sufficiente.",
        "Auf dem Datentr\xE4ger ist nicht genug Platz." },
    { "The new project's folder cannot be written.",
        "Le dossier du nouveau projet n'est pas accessible en \xE9"
        "criture.",
        "Non \xE8 possibile scrivere nella cartella del nuovo progetto.",
        "In den Ordner des neuen Projekts kann nicht geschrieben werden." },
    { "The file could not be read or copied.",
        "Le fichier n'a pas pu \xEAtre lu ou copi\xE9.",
        "Non \xE8 stato possibile leggere o copiare il file.",
        "Die Datei konnte nicht gelesen oder kopiert werden." },
    // Publishing: its progress, where the folder is, why nothing was.
    { "Publishing...", "Publication...", "Pubblicazione...",
        "Ver\xF6"
        "ffentlichen..." },
    { "The project was published in this folder: ", "Le projet a \xE9t\xE9 publi\xE9 dans ce dossier\xA0: ",
        "Il progetto \xE8 stato pubblicato in questa cartella: ",
        "Das Projekt wurde in diesem Ordner ver\xF6"
        "ffentlicht: " },
    { "The folder could not be made: ", "Le dossier n'a pas pu \xEAtre cr\xE9\xE9\xA0: ",
        "Non \xE8 stato possibile creare la cartella: ", "Der Ordner konnte nicht angelegt werden: " },
    { "A media file could not be copied: ", "Un fichier m\xE9"
        "dia n'a pas pu \xEAtre copi\xE9\xA0: ",
        "Non \xE8 stato possibile copiare un file multimediale: ",
        "Eine Mediendatei konnte nicht kopiert werden: " },
    { "A media file could not be renamed: ", "Un fichier m\xE9"
        "dia n'a pas pu \xEAtre renomm\xE9\xA0: ",
        "Non \xE8 stato possibile rinominare un file multimediale: ",
        "Eine Mediendatei konnte nicht umbenannt werden: " },
    { "The project document could not be saved: ", "Le document du projet n'a pas pu \xEAtre enregistr\xE9\xA0: ",
        "Non \xE8 stato possibile salvare il documento del progetto: ",
        "Das Projektdokument konnte nicht gesichert werden: " },
    { "The Player could not be copied: ", "Le Player n'a pas pu \xEAtre copi\xE9\xA0: ",
        "Non \xE8 stato possibile copiare il Player: ", "Der Player konnte nicht kopiert werden: " },
    { "The project's Media folder is a link to another place: ",
        "Le dossier Media du projet est un lien vers un autre endroit\xA0: ",
        "La cartella Media del progetto \xE8 un collegamento a un altro luogo: ",
        "Der Media-Ordner des Projekts ist eine Verkn\xFCpfung zu einem anderen Ort: " },
    { "A media file of the project is a link to another place: ",
        "Un fichier m\xE9"
        "dia du projet est un lien vers un autre endroit\xA0: ",
        "Un file multimediale del progetto \xE8 un collegamento a un altro luogo: ",
        "Eine Mediendatei des Projekts ist eine Verkn\xFCpfung zu einem anderen Ort: " },
    { "The published folder could not be put in place: ",
        "Le dossier publi\xE9 n'a pas pu \xEAtre mis en place\xA0: ",
        "Non \xE8 stato possibile collocare la cartella pubblicata: ",
        "Der ver\xF6"
        "ffentlichte Ordner konnte nicht an seinen Platz gebracht werden: " },
    { ". Nothing was published.", ". Rien n'a \xE9t\xE9 publi\xE9.", ". Non \xE8 stato pubblicato nulla.",
        ". Es wurde nichts ver\xF6"
        "ffentlicht." },
    { ". The project was not opened.", ". Le projet n'a pas \xE9t\xE9 ouvert.", ". Il progetto non \xE8 stato aperto.",
        ". Das Projekt wurde nicht ge\xF6"
        "ffnet." },
};

}

// Call this before the built-in runs. It does no rebalancing of its own, and the rebalance that
// comes with those tables covers only rows entered by then. Moved behind them, these rows would
// have to wait for the one in carryOverTexts, which runs only if the application already had a
// localiser to replace. The kernel's texts come last and skip keys found here, so "Apply" keeps
// the wording of this table even if the kernel should bring its own.
void addProgramMessageTranslations(KLocalizer& Localizer)
{
    // The count is that of the array itself, so a new message needs only its row above. A new row
    // should give its texts in the order English key, French, Italian, German: they are told apart
    // by position alone, and two swapped texts would compile and show up in the wrong language. A
    // fifth text is needed only where the English shown is to differ from the key; no row here has
    // one.
    enterBuiltInTranslationRows(Localizer, messageRows, std::size(messageRows));
}
