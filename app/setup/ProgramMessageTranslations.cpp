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
};

}

void addProgramMessageTranslations(KLocalizer& Localizer)
{
    enterBuiltInTranslationRows(Localizer, messageRows, std::size(messageRows));
}
