/*
 * Holds one run of the interface texts, from "Forward" to "Picture-", with their French, Italian
 * and German wording, and enters it into a localiser. The table is constant data; the one function
 * hands it whole to the row-entering routine that the message table uses too.
 * installProgramLocalizer calls that function between the first and the third run, on a localiser
 * that has its four languages by then. The kernel's texts are carried over after that and only for
 * keys the localiser lacks, so a row here wins over a kernel text with the same key.
 */
#include "app/setup/BuiltInTranslationRow.h"
#include "app/setup/BuiltInTranslations.h"

#include "core/KLocalizer.h"

#include <iterator>

// Texts are cp1252 bytes unless the row names another platform.

namespace {

// A row is the English key, then French, Italian and German, the order in which
// installProgramLocalizer adds the languages. A fifth text is the English_KV wording: the key "New
// Tessuma Project" reads "New Kelvaro Project" there. Rows without one leave that member at its
// default. A hex escape swallows all hex digits after it, so a literal is split where the next
// letter is a to f: "\xE9" "cran" gives one accented byte and then "cran", while "\xE9cran" would
// read E9C as a single value too big for a char. "M\xE9moire" needs no split, as m is no hex
// digit.
const BuiltInTranslationRow secondRun[] = {
    { "Forward", "Avant", "Avanti", "Vorw\xE4rts" },
    { "Frame", "Image", "Fotogramma", "Einzelbild" },
    { "Full Palette", "Palette compl\xE8te", "Tavolozza completa", "Ganze Palette" },
    { "Full screen (backdrop window)",
        "Plein \xE9"
        "cran (fen\xEAtre de fond)",
        "Schermo intero (finestra di sfondo)", "Vollbild (Hintergrundfenster)" },
    { "Full screen with resolution change",
        "Plein \xE9"
        "cran avec changement de r\xE9solution",
        "Schermo intero con cambio di risoluzione", "Vollbild mit Wechsel der Aufl\xF6sung" },
    { "Go Back", "Revenir", "Torna indietro",
        "Zur\xFC"
        "ckgehen" },
    { "Go!", "Aller\xA0!", "Vai!", "Los!" },
    { "Hello, I'm talking to you!", "Bonjour, c'est \xE0 toi que je parle\xA0!", "Ciao, sto parlando con te!",
        "Hallo, ich spreche mit dir!" },
    { "Help", "Aide", "Aiuto", "Hilfe" },
    { "Hide MenuBar", "Masquer la barre de menus", "Nascondi la barra dei menu", "Men\xFCleiste ausblenden" },
    { "Hide Navigation Tool", "Masquer l'outil de navigation", "Nascondi lo strumento di navigazione",
        "Navigationswerkzeug ausblenden" },
    { "Hide Tools", "Masquer les outils", "Nascondi gli strumenti", "Werkzeuge ausblenden" },
    { "Highlight Color", "Couleur de surlignage", "Colore di evidenziazione", "Farbe der Hervorhebung" },
    { "Highlight Current Element", "Mettre en \xE9vidence l'\xE9l\xE9ment courant",
        "Evidenzia l'elemento corrente", "Aktuelles Element hervorheben" },
    { "Highlight Text", "Surligner le texte", "Evidenzia il testo", "Text hervorheben" },
    { "Highlited Sound", "Son avec surlignage", "Suono con evidenziazione", "Ton mit Hervorhebung" },
    { "Image", "Image", "Immagine", "Bild" },
    { "Images per page", "Images par page", "Immagini per pagina", "Bilder pro Seite" },
    { "Import", "Importer", "Importa", "Importieren" },
    { "Import Actor To Project", "Importer un personnage dans le projet",
        "Importa un personaggio nel progetto", "Figur ins Projekt importieren" },
    { "Include Player", "Inclure le Player", "Includi il Player", "Player beif\xFCgen" },
    { "Insert Project", "Ins\xE9rer un projet", "Inserisci un progetto", "Projekt einf\xFCgen" },
    { "It seams that this project is of a newer version; some data was ignored",
        "Ce projet semble venir d'une version plus r\xE9"
        "cente\xA0; certaines donn\xE9"
        "es ont \xE9t\xE9 ignor\xE9"
        "es",
        "Questo progetto sembra di una versione pi\xF9 recente; alcuni dati sono stati ignorati",
        "Dieses Projekt stammt offenbar aus einer neueren Version; einige Daten wurden \xFC"
        "bergangen" },
    { "Items", "\xC9l\xE9ments", "Elementi", "Elemente" },
    { "Jump To Position", "Sauter \xE0 la position", "Salta alla posizione", "Zur Position springen" },
    { "Keyboard Commands Summary", "R\xE9sum\xE9 des commandes clavier", "Riepilogo dei comandi da tastiera",
        "\xDC"
        "bersicht der Tastaturbefehle" },
    { "Language", "Langue", "Lingua", "Sprache" },
    { "Limit Size of Actors in Documents", "Limiter la taille des personnages dans les documents",
        "Limita la dimensione dei personaggi nei documenti",
        "Gr\xF6\xDF"
        "e der Figuren in Dokumenten begrenzen" },
    { "Load Colors", "Charger des couleurs", "Carica i colori", "Farben laden" },
    { "Load Project", "Charger un projet", "Carica un progetto", "Projekt laden" },
    { "Lock Editing Before Current Position", "Verrouiller la modification avant la position courante",
        "Blocca la modifica prima della posizione corrente",
        "Bearbeitung vor der aktuellen Position sperren" },
    { "Locks Editing Before Current Position.", "Verrouille la modification avant la position courante.",
        "Impedisce la modifica prima della posizione corrente.",
        "Sperrt die Bearbeitung vor der aktuellen Position." },
    { "Look for missing file", "Rechercher le fichier manquant", "Cerca il file mancante",
        "Fehlende Datei suchen" },
    { "Looping Animation", "Animation en boucle", "Animazione continua", "Animation wiederholen" },
    { "Medium", "Moyen", "Medio", "Mittel" },
    { "Modify", "Modifier", "Modifica", "\xC4ndern" },
    { "Modify Ulvo Macro", "Modifier la macro Ulvo", "Modifica la macro Ulvo", "Ulvo Makro \xE4ndern" },
    { "Modify Actor", "Modifier l'\xE9l\xE9ment personnage", "Modifica l'elemento personaggio",
        "Figurenelement \xE4ndern" },
    { "Modify Color", "Modifier la couleur", "Modifica il colore", "Farbe \xE4ndern" },
    { "Modify Image", "Modifier l'image", "Modifica l'immagine", "Bild \xE4ndern" },
    { "Modify Movie", "Modifier le film", "Modifica il filmato", "Film \xE4ndern" },
    { "Modify Page Transition", "Modifier la transition de page", "Modifica la transizione di pagina",
        "Seiten\xFC"
        "bergang \xE4ndern" },
    { "Modify Pause", "Modifier la pause", "Modifica la pausa", "Pause \xE4ndern" },
    { "Modify Size", "Modifier la taille", "Modifica le dimensioni",
        "Gr\xF6\xDF"
        "e \xE4ndern" },
    { "Modify Sound", "Modifier le son", "Modifica il suono", "Ton \xE4ndern" },
    { "Modify Speech", "Modifier la parole", "Modifica il parlato", "Sprachausgabe \xE4ndern" },
    { "Modify Text", "Modifier le texte", "Modifica il testo", "Text \xE4ndern" },
    { "Modify Wait", "Modifier l'attente", "Modifica l'attesa", "Warten \xE4ndern" },
    { "Move / Resize", "D\xE9placer / Redimensionner", "Sposta / Ridimensiona",
        "Verschieben / Gr\xF6\xDF"
        "e \xE4ndern" },
    { "Move And Resize The Object.\rPress <Enter> Or <Return> To Paste.\rPress <Escape> To Cancel.\rYou Can "
      "Use The Navigation Buttons Or The Navigation Dialog To Search For The Desired Paste Position.",
        "D\xE9placez et redimensionnez l'objet. Appuyez sur <Entr\xE9"
        "e> ou <Retour> pour coller. Appuyez sur <\xC9"
        "chap> pour annuler. Les boutons de navigation ou la fen\xEAtre de navigation vous aident \xE0 "
        "trouver l'endroit o\xF9 coller.",
        "Sposta e ridimensiona l'oggetto.\rPremi <Invio> o <A capo> per incollare.\rPremi <Esc> per "
        "annullare.\rPuoi usare i pulsanti di navigazione o la finestra di navigazione per cercare il punto "
        "in cui incollare.",
        "Verschieben Sie das Objekt und \xE4ndern Sie seine Gr\xF6\xDF"
        "e. Dr\xFC"
        "cken Sie <Enter> oder <Return> zum Einf\xFCgen oder <Escape> zum Abbrechen. Mit den "
        "Navigationskn\xF6pfen oder dem Navigationsfenster finden Sie die gew\xFCnschte Einf\xFCgestelle." },
    { "Movement", "Mouvement", "Movimento", "Bewegung" },
    { "Movement Name", "Nom du mouvement", "Nome del movimento", "Name der Bewegung" },
    { "Movement Play Type", "Mode de lecture du mouvement", "Modo di riproduzione del movimento",
        "Abspielart der Bewegung" },
    { "Movement Repeated", "Mouvement r\xE9p\xE9t\xE9", "Movimento ripetuto", "Bewegung wiederholt" },
    { "Movement Speed", "Vitesse du mouvement", "Velocit\xE0 del movimento", "Geschwindigkeit der Bewegung" },
    { "Movie", "Film", "Filmato", "Film" },
    { "Name Already In Use", "Nom d\xE9j\xE0 utilis\xE9", "Nome gi\xE0 in uso", "Name bereits vergeben" },
    { "Navigation", "Navigation", "Navigazione", "Navigation" },
    { "New", "Nouveau", "Nuovo", "Neu" },
    { "New Actor", "Nouveau personnage", "Nuovo personaggio", "Neue Figur" },
    { "New Name", "Nouveau nom", "Nuovo nome", "Neuer Name" },
    { "New Tessuma Project", "Nouveau projet Kelvaro", "Nuovo progetto Kelvaro", "Neues Kelvaro-Projekt",
        "New Kelvaro Project" },
    { "New Document Size", "Taille des nouveaux documents", "Dimensioni dei nuovi documenti",
        "Gr\xF6\xDF"
        "e neuer Dokumente" },
    { "New Language", "Nouvelle langue", "Nuova lingua", "Neue Sprache" },
    { "New Project", "Nouveau projet", "Nuovo progetto", "Neues Projekt" },
    { "New Text", "Nouveau texte", "Nuovo testo", "Neuer Text" },
    { "Next Project", "Projet suivant", "Progetto successivo",
        "N\xE4"
        "chstes Projekt" },
    { "No Actor Defined",
        "Aucun personnage d\xE9"
        "fini",
        "Nessun personaggio definito", "Keine Figur festgelegt" },
    { "No Actor In Project", "Aucun personnage dans le projet", "Nessun personaggio nel progetto",
        "Keine Figur im Projekt" },
    { "No Bookmark", "Aucun signet", "Nessun segnalibro", "Kein Lesezeichen" },
    { "No Color Palette Selected.", "Aucune palette de couleurs choisie.",
        "Nessuna tavolozza dei colori selezionata.", "Keine Farbpalette ausgew\xE4hlt." },
    { "No Longer Show This Message", "Ne plus afficher ce message", "Non mostrare pi\xF9 questo messaggio",
        "Diese Meldung nicht mehr anzeigen" },
    { "No Name", "Sans nom", "Senza nome", "Ohne Namen" },
    { "No Speech Synthesis is installed!",
        "Aucune synth\xE8se vocale n'est install\xE9"
        "e\xA0!",
        "Nessuna sintesi vocale installata!", "Keine Sprachsynthese installiert!" },
    { "No data to edit for this object",
        "Aucune donn\xE9"
        "e \xE0 modifier pour cet objet",
        "Nessun dato da modificare per questo oggetto", "F\xFCr dieses Objekt gibt es nichts zu bearbeiten" },
    { "None", "Aucun", "Nessuno", "Keine" },
    { "Not Defined",
        "Non d\xE9"
        "fini",
        "Non definito", "Nicht festgelegt" },
    { "OK", "OK", "OK", "OK" },
    { "Off", "D\xE9sactiv\xE9", "Disattivato", "Aus" },
    { "Old Tessuma Document", "Ancien document Kelvaro", "Vecchio documento Kelvaro",
        "Altes Kelvaro-Dokument", "Old Kelvaro Document" },
    { "On", "Activ\xE9", "Attivato", "Ein" },
    { "Once Reverse", "Une fois \xE0 rebours", "Una volta all'indietro",
        "Einmal r\xFC"
        "ckw\xE4rts" },
    { "Onwards", "En continu", "Di seguito", "Fortlaufend" },
    { "Onwards And Reverse", "En continu et \xE0 rebours", "Di seguito e all'indietro",
        "Fortlaufend und r\xFC"
        "ckw\xE4rts" },
    { "Open Existing Project", "Ouvrir un projet existant", "Apri un progetto esistente",
        "Vorhandenes Projekt \xF6"
        "ffnen" },
    { "Open Project", "Ouvrir un projet", "Apri progetto", "Projekt \xF6"
        "ffnen" },
    { "Options", "Options", "Opzioni", "Optionen" },
    { "Out of memory! The requested operation could not be performed.",
        "M\xE9moire insuffisante\xA0! L'op\xE9ration demand\xE9"
        "e n'a pas pu \xEAtre effectu\xE9"
        "e.",
        "Memoria insufficiente! Non \xE8 stato possibile eseguire l'operazione richiesta.",
        "Nicht gen\xFCgend Speicher! Der gew\xFCnschte Vorgang konnte nicht ausgef\xFChrt werden." },
    { "Page ", "Page ", "Pagina ", "Seite " },
    { "Page Setup", "Mise en page", "Imposta pagina", "Seite einrichten" },
    { "Page Transition", "Transition de page", "Transizione di pagina",
        "Seiten\xFC"
        "bergang" },
    { "Paste", "Coller", "Incolla", "Einf\xFCgen" },
    { "Paste Special",
        "Collage sp\xE9"
        "cial",
        "Incolla speciale", "Inhalte einf\xFCgen" },
    { "Set Voice Special", "Remplacer les voix", "Sostituisci le voci", "Stimmen ersetzen" },
    { "Paste Text", "Coller le texte", "Incolla il testo", "Text einf\xFCgen" },
    { "Pause", "Pause", "Pausa", "Pause" },
    { "Pause (Seconds)", "Pause (secondes)", "Pausa (secondi)", "Pause (Sekunden)" },
    { "Perform Cut", "Effectuer la coupure", "Esegui il taglio", "Schnitt ausf\xFChren" },
    { "Picture-", "Image-", "Immagine-", "Bild-" },
};

}

// The first text of a row is what callers ask for, so its spelling, the space that ends "Page "
// and the \r breaks inside the paste instructions are part of the key. Changing one here without
// changing the caller's text parts the two, and the translation is no longer found. The translated
// texts are free in this respect: the Italian paste instructions keep the \r breaks, the French
// and German ones run on in one paragraph. The rows have static storage, so pointers to their
// texts stay good until the program ends.
void addBuiltInTranslations2(KLocalizer& Localizer)
{
    // std::size takes the row count from the array's type at compile time, so adding or removing a
    // row needs no number changed here. This holds only while secondRun is a true array in this
    // scope; a plain pointer to its first row would not compile. The rows go in as they are
    // listed, and the list is not strictly alphabetical ("Set Voice Special" stands among the
    // "Paste" rows), so nothing should search the table itself as if it were sorted.
    enterBuiltInTranslationRows(Localizer, secondRun, std::size(secondRun));
}
