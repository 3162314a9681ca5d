/*
 * Supplies the first run of the application's built-in texts, from " bits)" to "Format", and
 * passes it to enterBuiltInTranslationRows. The table is constant data private to this unit; the
 * shared helper does the work of finding the language columns by name and storing the texts.
 * Because the columns are found by name, the rows don't depend on the order in which the localiser
 * keeps its languages. Nothing here balances the localiser's tree, so that is left to a later
 * step.
 */
#include "app/setup/BuiltInTranslationRow.h"
#include "app/setup/BuiltInTranslations.h"

#include "core/KLocalizer.h"

#include <iterator>

// Texts are cp1252 bytes unless the row names another platform.

namespace {

// A row gives key, French, Italian and German, and a fifth text where the key contains the name
// Tessuma. For "About Tessuma" that fifth text, "About Kelvaro", goes to the English edition's
// column; "Copy" has none and leaves that column alone. None of the rows names a platform, so
// their French is read as Windows text too. Literals are cut behind a hex escape when a hex digit
// follows, as in "\xDC" "ber", where the b would otherwise become part of the escape. Keys such as
// "File/Folder \"" are fragments, so their translations must keep the open quote at the end.
const BuiltInTranslationRow firstRun[] = {
    { " bits)", " bits)", " bits)", " bits)" },
    { "\" already exists, please choose another name.",
        "\" existe d\xE9j\xE0, veuillez choisir un autre nom.", "\" esiste gi\xE0, scegliere un altro nome.",
        "\" existiert bereits, bitte w\xE4hlen Sie einen anderen Namen." },
    { ") exceeds current resolution (",
        ") exc\xE8"
        "de la r\xE9solution actuelle (",
        ") supera la risoluzione attuale (",
        ") \xFC"
        "bersteigt die aktuelle Aufl\xF6sung (" },
    { ") exceeds screen resolution (",
        ") exc\xE8"
        "de la r\xE9solution de l'\xE9"
        "cran (",
        ") supera la risoluzione dello schermo (", ") \xFC"
        "bersteigt die Bildschirmaufl\xF6sung (" },
    { "); this actor cannot be opened for editing",
        ")\xA0; ce personnage ne peut pas \xEAtre ouvert pour modification",
        "); questo personaggio non pu\xF2 essere aperto per la modifica",
        "); diese Figur kann nicht zum Bearbeiten ge\xF6"
        "ffnet werden" },
    { "); this document cannot be imported", ")\xA0; ce document ne peut pas \xEAtre import\xE9",
        "); questo documento non pu\xF2 essere importato",
        "); dieses Dokument kann nicht importiert werden" },
    { "); this document cannot be opened.", ")\xA0; ce document ne peut pas \xEAtre ouvert.",
        "); questo documento non pu\xF2 essere aperto.",
        "); dieses Dokument kann nicht ge\xF6"
        "ffnet werden." },
    { "1 image", "1 image", "1 immagine", "1 Bild" },
    { "2 images", "2 images", "2 immagini", "2 Bilder" },
    { "4 images", "4 images", "4 immagini", "4 Bilder" },
    { "9 images", "9 images", "9 immagini", "9 Bilder" },
    { "Ulvo Macro", "Ulvo Macro", "Ulvo Macro", "Ulvo Makro" },
    { "About Tessuma", "\xC0 propos de Kelvaro", "Informazioni su Kelvaro",
        "\xDC"
        "ber Kelvaro",
        "About Kelvaro" },
    { "About Tessuma Player", "\xC0 propos de Kelvaro Player", "Informazioni su Kelvaro Player",
        "\xDC"
        "ber Kelvaro Player",
        "About Kelvaro Player" },
    { "Action", "Action", "Azione", "Aktion" },
    { "Action Speed", "Vitesse de l'action", "Velocit\xE0 dell'azione", "Aktionsgeschwindigkeit" },
    { "Actor", "Personnage", "Personaggio", "Figur" },
    { "Actor Already in project", "Personnage d\xE9j\xE0 dans le projet",
        "Personaggio gi\xE0 presente nel progetto", "Figur bereits im Projekt" },
    { "Actor Editor",
        "\xC9"
        "diteur de personnage",
        "Editor dei personaggi", "Figureneditor" },
    { "Actor Name", "Nom du personnage", "Nome del personaggio", "Name der Figur" },
    { "Actor editing is possible only after giving a name to current project",
        "La modification des personnages n'est possible qu'apr\xE8s avoir donn\xE9 un nom au projet en cours",
        "La modifica dei personaggi \xE8 possibile solo dopo aver dato un nome al progetto corrente",
        "Figuren lassen sich erst bearbeiten, wenn das aktuelle Projekt einen Namen hat" },
    { "Actor position can be edited only for 'Enter', 'Move' or 'Jump'",
        "La position du personnage ne peut \xEAtre modifi\xE9"
        "e que pour 'Entrer', 'D\xE9placer' ou 'Sauter'",
        "La posizione del personaggio si pu\xF2 modificare solo per 'Entra', 'Muovi' o 'Salta'",
        "Die Position der Figur l\xE4sst sich nur bei 'Auftreten', 'Bewegen' oder 'Springen' bearbeiten" },
    { "Actors", "Personnages", "Personaggi", "Figuren" },
    { "Advanced Features",
        "Fonctions avanc\xE9"
        "es",
        "Funzioni avanzate", "Erweiterte Funktionen" },
    { "Allow Several Actors To Same Actor", "Autoriser plusieurs exemplaires du m\xEAme personnage",
        "Consenti pi\xF9 copie dello stesso personaggio", "Mehrere Exemplare derselben Figur erlauben" },
    { "Loading...", "Chargement...", "Caricamento...", "Wird geladen..." },
    { "Animate", "Animer", "Anima", "Animieren" },
    { "Animation Setup", "R\xE9glages de l'animation", "Impostazioni animazione", "Animation einstellen" },
    { "Are you sure you want to delete Movement \"", "Voulez-vous vraiment supprimer le mouvement \"",
        "Eliminare davvero il movimento \"", "Soll diese Bewegung wirklich gel\xF6scht werden: \"" },
    { "Are you sure you want to delete this frame?", "Voulez-vous vraiment supprimer cette image\xA0?",
        "Eliminare davvero questo fotogramma?",
        "M\xF6"
        "chten Sie dieses Einzelbild wirklich l\xF6schen?" },
    { "As", "sous", "con nome", "unter" },
    { "Auto Edit Current Element", "Modifier automatiquement l'\xE9l\xE9ment courant",
        "Modifica automatica dell'elemento corrente", "Aktuelles Element automatisch bearbeiten" },
    { "Back", "Arri\xE8re", "Indietro",
        "Zur\xFC"
        "ck" },
    { "Beginning",
        "D\xE9"
        "but",
        "Inizio", "Anfang" },
    { "Black Chequered", "Damier noir", "Scacchiera nera", "Schwarz kariert" },
    { "Bookmark", "Signet", "Segnalibro", "Lesezeichen" },
    { "Bookmark Already In Use", "Signet d\xE9j\xE0 utilis\xE9", "Segnalibro gi\xE0 in uso",
        "Lesezeichen bereits vergeben" },
    { "Bring One Actor Backward", "Reculer d'un plan", "Porta indietro di un livello",
        "Eine Ebene nach hinten" },
    { "Bring One Actor Forward", "Avancer d'un plan", "Porta avanti di un livello", "Eine Ebene nach vorne" },
    { "Bring To Back", "Mettre \xE0 l'arri\xE8re-plan", "Porta in fondo", "In den Hintergrund" },
    { "Bring To Front", "Mettre au premier plan", "Porta in primo piano", "In den Vordergrund" },
    { "Tessuma", "Kelvaro", "Kelvaro", "Kelvaro", "Kelvaro" },
    { "Tessuma Actor", "Personnage Kelvaro", "Personaggio Kelvaro", "Kelvaro-Figur", "Kelvaro Actor" },
    { "Tessuma Color Palette", "Palette de couleurs Kelvaro", "Tavolozza colori Kelvaro",
        "Kelvaro-Farbpalette", "Kelvaro Color Palette" },
    { "Tessuma Document", "Document Kelvaro", "Documento Kelvaro", "Dokument Kelvaro", "Kelvaro Document" },
    { "Tessuma Document - Old Version", "Document Kelvaro - ancienne version",
        "Documento Kelvaro - vecchia versione", "Dokument Kelvaro - alte Version",
        "Kelvaro Document - Old Version" },
    { "Tessuma Projects", "Projets Kelvaro", "Progetti Kelvaro", "Kelvaro-Projekte", "Kelvaro Projects" },
    { "Can Be Stopped", "Peut \xEAtre arr\xEAt\xE9", "Pu\xF2 essere interrotto", "Kann angehalten werden" },
    { "Can't Undo", "Impossible d'annuler", "Impossibile annullare", "Widerrufen nicht m\xF6glich" },
    { "Cannot Insert Sound!", "Impossible d'ins\xE9rer le son\xA0!", "Impossibile inserire il suono!",
        "Der Ton kann nicht eingef\xFCgt werden!" },
    { "Center Image", "Centrer l'image", "Centra l'immagine", "Bild zentrieren" },
    { "Center Movie", "Centrer le film", "Centra il filmato", "Film zentrieren" },
    { "Change Frame", "Changer d'image", "Cambia fotogramma", "Einzelbild wechseln" },
    { "Change Movement", "Changer de mouvement", "Cambia movimento", "Bewegung wechseln" },
    { "Change Order", "Changer l'ordre", "Cambia ordine", "Reihenfolge \xE4ndern" },
    { "Change Screen Resolution",
        "Changer la r\xE9solution de l'\xE9"
        "cran",
        "Cambia la risoluzione dello schermo", "Bildschirmaufl\xF6sung \xE4ndern" },
    { "CheckerBoard", "Damier", "Scacchiera", "Schachbrett" },
    { "Child Mode", "Mode enfant", "Modalit\xE0 bambino", "Kindermodus" },
    { "Clear", "Effacer", "Cancella", "L\xF6schen" },
    { "Clear Text", "Effacer le texte", "Cancella il testo", "Text l\xF6schen" },
    { "Color", "Couleur", "Colore", "Farbe" },
    { "Color Palette", "Palette de couleurs", "Tavolozza dei colori", "Farbpalette" },
    { "Convert Old Tessuma Document", "Convertir un ancien document Kelvaro",
        "Converti un vecchio documento Kelvaro", "Altes Kelvaro-Dokument konvertieren",
        "Convert Old Kelvaro Document" },
    { "Copy", "Copier", "Copia", "Kopieren" },
    { "Copy Special",
        "Copie sp\xE9"
        "ciale",
        "Copia speciale", "Inhalte kopieren" },
    { "Copy Text", "Copier le texte", "Copia il testo", "Text kopieren" },
    { "Could not copy \"Player\" Application, make sure it is in the same folder as Tessuma.",
        "Impossible de copier l'application \"Player\", v\xE9rifiez qu'elle se trouve dans le m\xEAme "
        "dossier que Kelvaro.",
        "Impossibile copiare l'applicazione \"Player\", verificare che si trovi nella stessa cartella di "
        "Kelvaro.",
        "Das Programm \"Player\" konnte nicht kopiert werden. Es muss im selben Ordner wie Kelvaro liegen.",
        "Could not copy \"Player\" Application, make sure it is in the same folder as Kelvaro." },
    { "Creating Preview",
        "Cr\xE9"
        "ation de l'aper\xE7u",
        "Creazione dell'anteprima", "Vorschau wird erstellt" },
    { "Custom Image",
        "Image personnalis\xE9"
        "e",
        "Immagine personalizzata", "Eigenes Bild" },
    { "Cut", "Couper", "Taglia", "Ausschneiden" },
    { "Cut Text", "Couper le texte", "Taglia il testo", "Text ausschneiden" },
    { "Default Color Palette",
        "Palette de couleurs par d\xE9"
        "faut",
        "Tavolozza dei colori predefinita", "Standard-Farbpalette" },
    { "Define Bookmark",
        "D\xE9"
        "finir un signet",
        "Definisci un segnalibro", "Lesezeichen festlegen" },
    { "Don't print background of color transitions", "Ne pas imprimer le fond des transitions de couleur",
        "Non stampare lo sfondo delle transizioni di colore",
        "Hintergrund von Farb\xFC"
        "berg\xE4ngen nicht drucken" },
    { "Don't print background of image transitions", "Ne pas imprimer le fond des transitions d'image",
        "Non stampare lo sfondo delle transizioni di immagine",
        "Hintergrund von Bild\xFC"
        "berg\xE4ngen nicht drucken" },
    { "Duplicate", "Dupliquer", "Duplica", "Duplizieren" },
    { "Duplicate Actor", "Dupliquer le personnage", "Duplica il personaggio", "Figur duplizieren" },
    { "Edit",
        "\xC9"
        "dition",
        "Modifica", "Bearbeiten" },
    { "Edit Actor", "Modifier le personnage", "Modifica il personaggio", "Figur bearbeiten" },
    { "Edit Actor Position", "Modifier la position du personnage", "Modifica la posizione del personaggio",
        "Position der Figur bearbeiten" },
    { "Edit Bookmark", "Modifier le signet", "Modifica il segnalibro", "Lesezeichen bearbeiten" },
    { "Edit Movement Parameters", "Modifier les param\xE8tres du mouvement",
        "Modifica i parametri del movimento", "Bewegungsparameter bearbeiten" },
    { "Edit Object", "Modifier l'objet", "Modifica l'oggetto", "Objekt bearbeiten" },
    { "Edit Other Frame", "Modifier une autre image", "Modifica un altro fotogramma",
        "Anderes Einzelbild bearbeiten" },
    { "Edit Other Movement", "Modifier un autre mouvement", "Modifica un altro movimento",
        "Andere Bewegung bearbeiten" },
    { "Edit Parameters", "Modifier les param\xE8tres", "Modifica i parametri", "Parameter bearbeiten" },
    { "Editing Window Mode",
        "Mode de la fen\xEAtre d'\xE9"
        "dition",
        "Modalit\xE0 della finestra di modifica", "Modus des Bearbeitungsfensters" },
    { "Editor",
        "\xC9"
        "diteur",
        "Editor", "Editor" },
    { "Effect", "Effet", "Effetto", "Effekt" },
    { "End", "Fin", "Fine", "Ende" },
    { "End Actor Editing", "Terminer la modification du personnage", "Termina la modifica del personaggio",
        "Bearbeitung der Figur beenden" },
    { "Enter on Scene", "Entrer en sc\xE8ne", "Entra in scena", "Auftreten" },
    { "Erase", "Gommer", "Gomma", "Radieren" },
    { "Error while reading file", "Erreur lors de la lecture du fichier",
        "Errore durante la lettura del file", "Fehler beim Lesen der Datei" },
    { "Exit", "Quitter", "Esci", "Beenden" },
    { "Exit and Restart Program to Activate New Language",
        "Quittez et relancez le programme pour activer la nouvelle langue",
        "Uscire e riavviare il programma per attivare la nuova lingua",
        "Beenden Sie das Programm und starten Sie es neu, um die neue Sprache zu aktivieren" },
    { "Exit from Scene", "Sortir de sc\xE8ne", "Esci di scena", "Abgehen" },
    { "Extra Slow", "Tr\xE8s lent", "Lentissimo", "Sehr langsam" },
    { "Fade", "Fondu", "Dissolvenza",
        "\xDC"
        "berblenden" },
    { "Fast", "Rapide", "Veloce", "Schnell" },
    { "Feedback", "Feedback", "Feedback", "Feedback" },
    { "File", "Fichier", "File", "Datei" },
    { "File Already in project", "Fichier d\xE9j\xE0 dans le projet", "File gi\xE0 presente nel progetto",
        "Datei bereits im Projekt" },
    { "File not found!", "Fichier introuvable\xA0!", "File non trovato!", "Datei nicht gefunden!" },
    { "File/Folder \"", "Le fichier ou dossier \"", "Il file o la cartella \"",
        "Die Datei oder der Ordner \"" },
    { "Filter", "Filtre", "Filtro", "Filter" },
    { "Flip Horizontal", "Retourner horizontalement", "Rifletti in orizzontale", "Horizontal spiegeln" },
    { "Flip Vertical", "Retourner verticalement", "Rifletti in verticale", "Vertikal spiegeln" },
    { "Format", "Format", "Formato", "Format" },
};

}

// Needs the languages to be in the localiser before the call, since their columns are looked up at
// that moment; texts for a language added later would not be stored by this call.
void addBuiltInTranslations1(KLocalizer& Localizer)
{
    // The array's own size is passed, so new rows are picked up without a second edit. They go in
    // from first to last, and a repeated key would be entered again for the same columns, so look
    // for a key in the table before adding it.
    enterBuiltInTranslationRows(Localizer, firstRun, std::size(firstRun));
}
