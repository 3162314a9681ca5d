#include "app/setup/BuiltInTranslationRow.h"
#include "app/setup/BuiltInTranslations.h"

#include <iterator>

// Texts are cp1252 bytes.

namespace {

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
        "Ce fichier ne peut pas \xEAtre lu comme une image: son format n'est pas pris en charge ou il est "
        "endommag\xE9.",
        "Questo file non pu\xF2 essere letto come immagine: il formato non \xE8 supportato o \xE8 "
        "danneggiato.",
        "Diese Datei kann nicht als Bild gelesen werden: Das Format wird nicht unterst\xFCtzt oder sie ist "
        "besch\xE4"
        "digt." },
    { "This picture is not of the missing file's kind: ",
        "Cette image n'est pas du type du fichier manquant: ",
        "Questa immagine non \xE8 del tipo del file mancante: ",
        "Dieses Bild hat nicht den Typ der fehlenden Datei: " },
    { "Yes replaces it, No saves the project under another name, Cancel saves nothing.",
        "Oui le remplace, Non enregistre le projet sous un autre nom, Annuler n'enregistre rien.",
        "S\xEC lo sostituisce, No salva il progetto con un altro nome, Annulla non salva nulla.",
        "Ja ersetzt es, Nein sichert das Projekt unter einem anderen Namen, Abbrechen sichert nichts." },
    // Publishing: its progress, where the folder is, why nothing was.
    { "Publishing...", "Publication...", "Pubblicazione...",
        "Ver\xF6"
        "ffentlichen..." },
    { "The project was published in this folder: ", "Le projet a \xE9t\xE9 publi\xE9 dans ce dossier: ",
        "Il progetto \xE8 stato pubblicato in questa cartella: ",
        "Das Projekt wurde in diesem Ordner ver\xF6"
        "ffentlicht: " },
    { "The folder could not be made: ", "Le dossier n'a pas pu \xEAtre cr\xE9\xE9: ",
        "Non \xE8 stato possibile creare la cartella: ", "Der Ordner konnte nicht angelegt werden: " },
    { "A media file could not be copied: ", "Un fichier m\xE9"
        "dia n'a pas pu \xEAtre copi\xE9: ",
        "Non \xE8 stato possibile copiare un file multimediale: ",
        "Eine Mediendatei konnte nicht kopiert werden: " },
    { "A media file could not be renamed: ", "Un fichier m\xE9"
        "dia n'a pas pu \xEAtre renomm\xE9: ",
        "Non \xE8 stato possibile rinominare un file multimediale: ",
        "Eine Mediendatei konnte nicht umbenannt werden: " },
    { "The project document could not be saved: ", "Le document du projet n'a pas pu \xEAtre enregistr\xE9: ",
        "Non \xE8 stato possibile salvare il documento del progetto: ",
        "Das Projektdokument konnte nicht gesichert werden: " },
    { "The Player could not be copied: ", "Le Player n'a pas pu \xEAtre copi\xE9: ",
        "Non \xE8 stato possibile copiare il Player: ", "Der Player konnte nicht kopiert werden: " },
    { "The project's Media folder is a link to another place: ",
        "Le dossier Media du projet est un lien vers un autre endroit: ",
        "La cartella Media del progetto \xE8 un collegamento a un altro luogo: ",
        "Der Media-Ordner des Projekts ist eine Verkn\xFCpfung zu einem anderen Ort: " },
    { "A media file of the project is a link to another place: ",
        "Un fichier m\xE9"
        "dia du projet est un lien vers un autre endroit: ",
        "Un file multimediale del progetto \xE8 un collegamento a un altro luogo: ",
        "Eine Mediendatei des Projekts ist eine Verkn\xFCpfung zu einem anderen Ort: " },
    { "The published folder could not be put in place: ",
        "Le dossier publi\xE9 n'a pas pu \xEAtre mis en place: ",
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

void addProgramMessageTranslations(KLocalizer& Localizer)
{
    enterBuiltInTranslationRows(Localizer, messageRows, std::size(messageRows));
}
