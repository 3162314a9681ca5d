/*
 * Holds a table of the application's texts and enters it into the localiser. One helper goes
 * through the rows, picks a text for each of four language columns, puts in the substitute where a
 * language has none, and stores what it found under the row's key. After the last row it balances
 * the localiser's tree. The columns are addressed by number, so the order of the texts in a row
 * and the order of the localiser's languages must agree.
 */
#include "app/setup/BuiltInTranslations.h"

#include "core/KLocalizer.h"
#include "core/KString.h"
#include "kernel/KNativeOS.h"

#include <cstdint>
#include <iterator>

// Texts are cp1252 bytes. Only the rows the editor shows so far are here,
// with the texts known for them; the rest comes with the dialogs that show
// them.

namespace {

// A language without its own text shows the English one; with no text at
// all the localiser shows the key.
struct Row {
    // Spaces at either end belong to the key: "Save" and "Save " are two rows with texts of their
    // own.
    const char* key;
    // This text and the next two may be null, and then the row's kelvaro text stands in for them.
    const char* french;
    const char* italian;
    const char* german;
    // Serves twice, as the text of the fourth column and as the substitute for the other three.
    // When it is null, a language without a text gets no entry.
    const char* kelvaro;
};

void enter(KLocalizer& L, const Row* Rows, size_t Count)
{
    for (size_t i = 0; i < Count; ++i) {
        const Row& r = Rows[i];
        const KString key(r.key);
        // The position in this array is the column number used below: 0 French, 1 Italian, 2
        // German, 3 the brand's English. Changing the order would store texts under the wrong
        // language.
        const char* texts[] = { r.french, r.italian, r.german, r.kelvaro };
        for (int32_t column = 0; column < 4; ++column) {
            // "About Tessuma" has just its last text, so all four columns receive "About Kelvaro".
            // "Tessuma Document" has all four and keeps them. "Help" has the first three, and for
            // column 3 the substitute is null as well.
            const char* text = texts[column] ? texts[column] : r.kelvaro;
            // Skips a column that has neither a text nor a substitute, as column 3 of "Help", so
            // that no entry is made from a null pointer.
            if (text)
                L.setTranslation(key, column, KString(text, kPlatformWindows));
        }
    }
    // Done once, after the last row, rather than after each entry.
    L.balanceTree();
}

// Some literals are split behind a hex escape, as in "\xE9" "cran". An escape takes in all hex
// digits that follow, so "\xE9cran" would swallow the c; joining such pieces changes the text or
// fails to compile. Before a letter that is no hex digit, as in "\xE4ndert", no split is needed.
// Several keys are parts of a sentence: "This document's resolution (", ") exceeds screen
// resolution (" and "); this document cannot be opened." fit together around two values, so
// brackets and spaces at the ends must survive in each translation.
const Row firstRun[] = {
    { " was changed on disk since it was opened or last saved here.",
        " a \xE9t\xE9 modifi\xE9 sur le disque depuis son ouverture ou son dernier enregistrement ici.",
        " \xE8 stato modificato sul disco dopo l'apertura o l'ultimo salvataggio qui.",
        " wurde seit dem \xD6" "ffnen oder letzten Sichern hier auf dem Datentr\xE4ger ge\xE4ndert.", nullptr },
    { ") exceeds screen resolution (", ") exc\xE8" "de la r\xE9solution de l'\xE9" "cran (",
        ") supera la risoluzione dello schermo (", ") Uebersteigt die Bildschirmaufl\xF6sung (", nullptr },
    { "); this document cannot be opened.", "); Ce document ne peut pas \xEAtre ouvert.",
        "); questo documento non pu\xF2 essere aperto.", "); Dieses Dokument kann nicht ge\xF6" "ffnet werden.",
        nullptr },
    { "About Tessuma", nullptr, nullptr, nullptr, "About Kelvaro" },
    { "About Tessuma Player", nullptr, nullptr, nullptr, "About Kelvaro Player" },
    { "Animation Setup", "R\xE9glages de l'animation", "Impostazioni animazione", "Animation einstellen", nullptr },
    { "Convert Old Tessuma Document", nullptr, nullptr, nullptr, "Convert Old Kelvaro Document" },
    { "Could not copy \"Player\" Application, make sure it is in the same folder as Tessuma.", nullptr, nullptr,
        nullptr, "Could not copy \"Player\" Application, make sure it is in the same folder as Kelvaro." },
    { "Help", "Aide", "Aiuto", "Hilfe", nullptr },
    { "Hide MenuBar", "Masquer la barre de menus", "Nascondi la barra dei menu", "Men\xFCleiste ausblenden", nullptr },
    { "Hide Tools", "Masquer les outils", "Nascondi gli strumenti", "Werkzeuge ausblenden", nullptr },
    { "Looping Animation", "Animation en boucle", "Animazione continua", "Animation wiederholen", nullptr },
    { "New Tessuma Project", nullptr, nullptr, nullptr, "New Kelvaro Project" },
    { "OK", "OK", "OK", "OK", nullptr },
    { "Old Tessuma Document", nullptr, nullptr, nullptr, "Old Kelvaro Document" },
    { "Open Project", "Ouvrir projet", "Apri Progetto", "Projekt oeffnen", nullptr },
    { "Picture-", "Image-", "Immagine-", "Bild-", nullptr },
    { "Save", "Enregistrer", "Salva", "Sichern", nullptr },
    { "Save ", "Enregistrer ", "Salva ", "Sichern ", nullptr },
    { "Save Changes?", "Enregistrer les modifications?", "Salvare le modifiche?", "Aenderungen sichern?", nullptr },
    { "Tessuma", nullptr, nullptr, nullptr, "Kelvaro" },
    { "Tessuma Actor", nullptr, nullptr, nullptr, "Kelvaro Actor" },
    { "Tessuma Color Palette", nullptr, nullptr, nullptr, "Kelvaro Color Palette" },
    { "Tessuma Document", "Document Kelvaro", "Documento Kelvaro", "Dokument Kelvaro", "Kelvaro Document" },
    { "Tessuma Document - Old Version", nullptr, nullptr, nullptr, "Kelvaro Document - Old Version" },
    { "Tessuma Projects", nullptr, nullptr, nullptr, "Kelvaro Projects" },
    { "The document ", "Le document ", "Il documento ", "Das Dokument ", nullptr },
    { "This document's resolution (", "La r\xE9solution de ce document (", "La risoluzione di questo documento (",
        "Aufl\xF6sung des Dokuments(", nullptr },
    { "This file cannot be read as a picture: its format is not supported or it is damaged.",
        "Ce fichier ne peut pas \xEAtre lu comme une image : son format n'est pas pris en charge ou il est endommag\xE9.",
        "Questo file non pu\xF2 essere letto come immagine: il formato non \xE8 supportato o \xE8 danneggiato.",
        "Diese Datei kann nicht als Bild gelesen werden: Das Format wird nicht unterst\xFCtzt oder sie ist besch\xE4"
        "digt.",
        nullptr },
    // The brand's own edition keeps the article "a" before the name.
    { "This file is not a Tessuma Colors File!", nullptr, nullptr, nullptr,
        "This file is not a Kelvaro Colors File!" },
    { "This file is not a Tessuma Document File!", nullptr, nullptr, nullptr,
        "This file is not a Kelvaro Document File!" },
    { "This is an old Tessuma document file and need to be converted. Do you want to proceed?", nullptr, nullptr,
        nullptr, "This is an old Kelvaro document file and need to be converted. Do you want to proceed?" },
    { "This picture is not of the missing file's kind: ", "Cette image n'est pas du type du fichier manquant : ",
        "Questa immagine non \xE8 del tipo del file mancante: ", "Dieses Bild hat nicht den Typ der fehlenden Datei: ",
        nullptr },
    { "Ulvo Macro", "Ulvo Macro", "Ulvo Macro", "Ulvo Makro", nullptr },
    { "Undo", "Annuler", "Annulla", "Widerrufen", nullptr },
    { "Yes replaces it, No saves the project under another name, Cancel saves nothing.",
        "Oui le remplace, Non enregistre le projet sous un autre nom, Annuler n'enregistre rien.",
        "S\xEC lo sostituisce, No salva il progetto con un altro nome, Annulla non salva nulla.",
        "Ja ersetzt es, Nein sichert das Projekt unter einem anderen Namen, Abbrechen sichert nichts.", nullptr },
};

}

// The count comes from the array itself, so a row can be added or taken out without a change here.
void addBuiltInTranslations1(KLocalizer& Localizer) { enter(Localizer, firstRun, std::size(firstRun)); }

// The second and third runs hold only rows of dialogs not built yet.
void addBuiltInTranslations2(KLocalizer& Localizer) { Localizer.balanceTree(); }
void addBuiltInTranslations3(KLocalizer& Localizer) { Localizer.balanceTree(); }
