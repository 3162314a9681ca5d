/*
 * Keeps the fixed table of widget classes and their parents, a binder slot beside each row, and
 * the table of built-in words. bindClass fills the slots first. Making the library then runs
 * registerClasses, which calls the filled slots in table order, and fillLocalizer, which turns the
 * words into translations. The slots and the registered flag belong to the program, not to one
 * library object, so a second library finds its classes already bound.
 */
#include "widgets/KToolsLibrary.h"

#include "kernel/KNativeOS.h"
#include "widgets/KFindMissingFileDialog.h"

#include <cstring>

K_DEFINE_CLASS(KToolsLibrary)

namespace {

KToolsLibraryPtr theLibrary;
// Not enough by itself: it stays true when the registry is emptied, so registerClasses also asks
// the registry for "KToolsLibrary".
bool classesRegistered = false;

// Each parent comes before its children; the parents outside the library
// are the framework's, registered before these.
const KToolsLibrary::ClassRow rows[] = {
    { "KScrollViewControl", "KControl" },
    { "KView", "KGraphicObject" },
    { "KColorMenuItem", "KCustomMenuItem" },
    { "KColorMenu", "KCustomMenu" },
    { "KBackgroundColorMenu", "KColorMenu" },
    { "KImageMenu", "KCustomMenu" },
    { "KEditMenu", "KMenu" },
    { "KFontColorMenu", "KColorMenu" },
    { "KFontFaceMenu", "KMenu" },
    { "KFontSizeMenu", "KMenu" },
    { "KFontStyleMenu", "KMenu" },
    { "KTextAlignmentMenu", "KMenu" },
    { "KTextFormatMenu", "KMenu" },
    { "KDocumentWindow", "KWindow" },
    { "KFullScreenWindow", "KWindow" },
    { "KOpenGLWindow", "KWindow" },
    { "KTextDocumentWindow", "KWindow" },
    { "KOverlayWindow", "KWindow" },
    { "KTopWindow", "KWindow" },
    { "KAboutDialog", "KDialog" },
    { "KBatchProcessingDialog", "KDialog" },
    { "KEditStringDialog", "KDialog" },
    { "KCustomFontSizeDialog", "KDialog" },
    { "KProgressDialog", "KDialog" },
    { "KFindMissingFileDialog", "KDialog" },
    { "KPopUpListDialog", "KDialog" },
    { "KSerialPortDialog", "KDialog" },
    { "KTextFormatDialog", "KDialog" },
    { "KInteractiveGraphicObject", "KInteractiveElement" },
    { "KArrangementIGO", "KInteractiveGraphicObject" },
    { "KDisclosureIGO", "KInteractiveGraphicObject" },
    { "KImageIGO", "KInteractiveGraphicObject" },
    { "KListBoxElementIGO", "KArrangementIGO" },
    { "KListArrangementIGO", "KArrangementIGO" },
    { "KStaticTextIGO", "KInteractiveGraphicObject" },
    { "K3DEditValueControl", "KControl" },
    { "KColorButtonControl", "KControl" },
    { "KDirectoryPathEditingControl", "KControl" },
    { "KDisclosureControl", "KControl" },
    { "KFilePathEditingControl", "KControl" },
    { "KEditValueControl", "KControl" },
    { "KGraphicObjectControl", "KControl" },
    { "KGraphicSliderControl", "KControl" },
    { "KIGOControl", "KControl" },
    { "KImageControl", "KControl" },
    { "KLabelEditTextControl", "KControl" },
    { "KLabelSliderControl", "KControl" },
    { "KLabelPopUpListControl", "KControl" },
    { "KListBoxControl", "KControl" },
    { "KMultiImageControl", "KControl" },
    { "KSimpleImageControl", "KControl" },
    { "KImagePopUpMenuControl", "KSimpleImageControl" },
    { "KSimpleMultiImageControl", "KControl" },
    { "KStaticTextControl", "KControl" },
    { "KTextDisplayControl", "KControl" },
    { "KWorkingControl", "KControl" },
    { "KGraphicObjectsLayer", "KLayer" },
    { "KFormatEvent", "KEvent" },
};
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof rows / sizeof rows[0]);

// Runs parallel to rows: binders[i] belongs to rows[i], and a null slot means that class is not
// bound. Slots are never cleared, so bindings outlast a library and an emptied registry.
KClassBinder binders[kRowCount] = {};

// Exact, case-sensitive search. -1 means a null name or one without a row, which is also how
// bindClass tells a framework parent from a library one.
int32_t rowIndex(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kRowCount; ++i)
        if (std::strcmp(rows[i].name, name) == 0)
            return i;
    return -1;
}

// The parent's record as it stands now. A framework parent the program
// left out is replaced by its own nearest registered parent.
KClass* parentRecord(const char* parent)
{
    // A library parent should be found on the first turn, since bindClass and the row order put it
    // ahead of its child. For a missing framework parent the walk climbs by name: its framework
    // row gives the next name to look up. A name with no row there leaves next null and ends the
    // walk at KThing.
    while (parent) {
        if (KClass* found = KClass::findClass(parent))
            return found;
        const char* next = nullptr;
        for (int32_t i = 0; i < getFrameworkClassCount(); ++i)
            if (std::strcmp(getFrameworkClassRow(i).name, parent) == 0)
                next = getFrameworkClassRow(i).parent;
        parent = next;
    }
    return KClass::findClass("KThing");
}

// A cell of the text table in the character set it was typed in.
struct Text {
    const char* bytes;
    int32_t platform;
};
constexpr Text win(const char* bytes) { return { bytes, kPlatformWindows }; }
constexpr Text mac(const char* bytes) { return { bytes, kPlatformMacintosh }; }

struct TextRow {
    const char* english;
    Text french, italian, german;
};

// The character set is kept per cell because one row can mix both, as "Center" does. Some literals
// are split before a letter because a \x escape takes in every hex digit that follows: \xA7e would
// be read as one escape.
const TextRow texts[] = {
    { "Other...", win("Autre..."), win("Altra..."), win("Andere...") },
    { "Custom Font Size", win("Autre corps"), win("Altra dimensione"), mac("Andere Gr\x9A\xA7" "e") },
    { "Custom Size:", win("Autre corps\xA0:"), win("Altra dimensione:"), mac("Andere Gr\x9A\xA7" "e:") },
    { "Left", win("Gauche"), win("Sinistra"), win("Links") },
    { "Right", win("Droite"), win("Destra"), win("Rechts") },
    { "Center", mac("Centr\x8E"), win("Centrato"), win("Zentriert") },
    { "Justified", win("Justifi\xE9"), win("Giustificato"), win("Blocksatz") },
    { "Plain", win("Standard"), win("Normale"), win("Standard") },
    { "Bold", win("Gras"), win("Grassetto"), win("Fett") },
    { "Italic", win("Italique"), win("Corsivo"), win("Kursiv") },
    { "Underline", mac("Soulign\x8E"), win("Sottolineato"), win("Unterstrichen") },
    { "Text Format...", win("Format du texte..."), win("Formato del testo..."), win("Textformat...") },
    { "Font", win("Police"), win("Font"), win("Schrift") },
    { "Size", win("Corps"), win("Dimensione"), mac("Gr\x9A\xA7" "e") },
    { "Style", win("Style"), win("Stile"), win("Stil") },
    { "Alignment", win("Alignement"), win("Allineamento"), win("Ausrichtung") },
    { "Text Color", win("Couleur du texte"), win("Colore del testo"), win("Textfarbe") },
    { "Background Color", win("Couleur du fond"), win("Colore dello sfondo"), win("Hintergrundfarbe") },
};

}

// While this runs, theLibrary does not hold the new object yet, so nothing called from here can
// reach it through getToolsLibrary or translate. fillLocalizer hands its localiser to the dialog
// directly.
KToolsLibrary::KToolsLibrary()
{
    registerClasses();
    fillLocalizer();
}

KToolsLibrary::~KToolsLibrary()
{
    // Others may still hold this localiser through getLocalizer, so it is emptied as well as let
    // go. The test covers a library whose localiser was reset earlier.
    if (localizer.hasObject())
        localizer->removeAll();
    resetLocalizer();
}

// The new library is built in full before setObject replaces the old one, so for a while both
// exist.
void KToolsLibrary::createToolsLibrary() { theLibrary.setObject(new KToolsLibrary()); }

KToolsLibrary& KToolsLibrary::getToolsLibrary() { return theLibrary.getObject(); }

bool KToolsLibrary::existsToolsLibrary() { return theLibrary.hasObject(); }

void KToolsLibrary::destroyToolsLibrary() { theLibrary.releaseObject(); }

int32_t KToolsLibrary::getClassCount() { return kRowCount; }

const KToolsLibrary::ClassRow& KToolsLibrary::getClassRow(int32_t Position)
{
    // Positions run from 0 to getClassCount() - 1. Any other gives the first row,
    // "KScrollViewControl", so the result does not reveal a bad position.
    if (Position < 0 || Position >= kRowCount)
        return rows[0];
    return rows[Position];
}

bool KToolsLibrary::bindClass(const char* Name, KClassBinder Binder)
{
    const int32_t row = rowIndex(Name);
    if (row < 0 || !Binder || binders[row])
        return false;
    // A parent without a row, such as "KControl", passes. "KImagePopUpMenuControl" has its parent
    // in the table and is refused until "KSimpleImageControl" is bound. So no bound class has an
    // unbound library parent, which registerClasses relies on.
    const int32_t parentRow = rowIndex(rows[row].parent);
    if (parentRow >= 0 && !binders[parentRow])
        return false;
    // Only stores the binder. Once registerClasses has run, a new binding has no effect until the
    // registry is emptied and registration runs again.
    binders[row] = Binder;
    return true;
}

bool KToolsLibrary::isClassBound(const char* Name)
{
    const int32_t row = rowIndex(Name);
    return row >= 0 && binders[row];
}

void KToolsLibrary::registerClasses()
{
    // A registry emptied since (as between tests) registers them anew.
    if (classesRegistered && KClass::isRegistered("KToolsLibrary"))
        return;
    // Table order enters a parent before parentRecord asks for it on behalf of a child. Names
    // already present are skipped, so a partly filled registry is completed.
    for (int32_t i = 0; i < kRowCount; ++i)
        if (binders[i] && !KClass::isRegistered(rows[i].name))
            binders[i](rows[i].name, parentRecord(rows[i].parent), 1);
    if (!KClass::isRegistered("KToolsLibrary"))
        registerClass("KToolsLibrary", parentRecord("KThing"), 1);
    // Reading a document never makes a library.
    KClass::findClass("KToolsLibrary")->setStorable(false);
    classesRegistered = true;
}

KString KToolsLibrary::translate(const KString& English) { return getToolsLibrary().getLocalizer().translate(English); }

KLocalizer& KToolsLibrary::getLocalizer() const { return localizer.getObject(); }

bool KToolsLibrary::getLocalizer(KLocalizerPtr& Out) const
{
    Out.releaseObject();
    if (!localizer.hasObject())
        return false;
    Out.setObject(localizer.getObject());
    return true;
}

// A replacement is taken as it comes: the words in texts go only into the localiser that
// fillLocalizer makes.
void KToolsLibrary::setLocalizer(KLocalizer& Localizer) { localizer.setObject(Localizer); }

void KToolsLibrary::resetLocalizer() { localizer.releaseObject(); }

void KToolsLibrary::fillLocalizer()
{
    KLocalizerPtr made(new KLocalizer());
    setLocalizer(*made);
    KLocalizer& l = *localizer;
    const KString french("Fran\xE7" "ais", kPlatformWindows);
    const KString italian("Italiano");
    const KString german("Deutsch");
    // Languages go in before any text, because translations are entered by language index. The
    // indexes are looked up with the same strings, not assumed to be 0, 1 and 2.
    l.addLanguage(french);
    l.addLanguage(italian);
    l.addLanguage(german);
    const int32_t fr = l.getLanguageIndex(french);
    const int32_t it = l.getLanguageIndex(italian);
    const int32_t de = l.getLanguageIndex(german);
    for (const TextRow& row : texts) {
        const KString key(row.english);
        l.setTranslation(key, fr, KString(row.french.bytes, row.french.platform));
        l.setTranslation(key, it, KString(row.italian.bytes, row.italian.platform));
        l.setTranslation(key, de, KString(row.german.bytes, row.german.platform));
    }
    // The missing-file dialog enters its own seven rows.
    KFindMissingFileDialog::addLocalizedStrings(l);
    // Left to the end so that the dialog's rows are covered along with those of texts.
    l.balanceTree();
}
