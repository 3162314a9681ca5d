/*
 * Holds the framework's class table and turns it into registrations, and supplies the standard
 * file kinds and a few translations. Each entry of rows has a slot at the same index in binders;
 * initialBindings fills the core and kernel slots on first use, bindFrameworkClass the others.
 * registerFrameworkClasses then walks the table from top to bottom, so further classes have to be
 * bound before it runs. Rows without a binder are passed over, unless they are module rows. File
 * types and translations are set up by separate calls that do not use the table.
 */
#include "kernel/KFrameworkRegistration.h"

#include "core/KArray.h"
#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KComparable.h"
#include "core/KDate.h"
#include "core/KDirectory.h"
#include "core/KDiskObjectReference.h"
#include "core/KFile.h"
#include "core/KFileReference.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "core/KFlagSet.h"
#include "core/KIndexedBag.h"
#include "core/KLocalizer.h"
#include "core/KLocalizerString.h"
#include "core/KMemoryBlock.h"
#include "core/KNamedBag.h"
#include "core/KNumber.h"
#include "core/KPath.h"
#include "core/KSet.h"
#include "core/KString.h"
#include "core/KStringBag.h"
#include "core/KTime.h"
#include "core/KTree.h"
#include "core/KVariable.h"
#include "core/KVolume.h"
#include "core/KWidePoint.h"
#include "core/KWideRectangle.h"
#include "core/KWideSize.h"
#include "kernel/KActionEvent.h"
#include "kernel/KApplication.h"
#include "kernel/KApplicationEvent.h"
#include "kernel/KEvent.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeEvent.h"
#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"
#include "kernel/KSerialPort.h"
#include "kernel/KTimer.h"
#include "kernel/KTimerManager.h"
#include "kernel/win32/KNativePtr.h"

#include <cstring>

namespace {

// A parent stands above its subclasses, because registration runs from top to bottom and a parent
// not yet registered is passed over for a higher ancestor. Every parent named here also needs a
// row of its own, since registeredParent uses that row's index without testing it.
const KFrameworkClassRow rows[] = {
    { "KThing", nullptr },
    { "KArray", "KThing" },
    { "KBag", "KArray" },
    { "KClassReader", "KThing" },
    { "KClassWriter", "KThing" },
    { "KFlagSet", "KThing" },
    { "KIndexedBag", "KThing" },
    { "KSet", "KThing" },
    { "KMemory", "KThing" },
    { "KMemoryBlock", "KThing" },
    { "KComparable", "KThing" },
    { "KString", "KComparable" },
    { "KLocalizer", "KThing" },
    { "KLocalizerString", "KString" },
    { "KNamedBag", "KThing" },
    { "KNativePtr", "KThing" },
    { "KNumber", "KComparable" },
    { "KPreferences", "KThing" },
    { "KTree", "KThing" },
    { "KTreeNode", "KThing" },
    { "KVariable", "KThing" },
    { "KStringBag", "KBag" },
    { "KGraphicObject", "KThing" },
    { "KWideRectangle", "KThing" },
    { "KWidePoint", "KThing" },
    { "KWideSize", "KThing" },
    { "KDate", "KComparable" },
    { "KTime", "KComparable" },
    { "KTimer", "KThing" },
    { "KTimerManager", "KThing" },
    { "KDiskObjectReference", "KThing" },
    { "KDirectory", "KDiskObjectReference" },
    { "KFileReference", "KDiskObjectReference" },
    { "KFile", "KFileReference" },
    { "KFileSystem", "KThing" },
    { "KFileType", "KThing" },
    { "KFileTypeHandler", "KThing" },
    { "KPath", "KThing" },
    { "KVolume", "KDiskObjectReference" },
    { "KFont", "KThing" },
    { "KTextStyle", "KThing" },
    { "KTextStyleRun", "KTextStyle" },
    { "KTextLine", "KThing" },
    { "KTextLineObject", "KGraphicObject" },
    { "KTextBlock", "KThing" },
    { "KTextBlockObject", "KGraphicObject" },
    { "KColor", "KThing" },
    { "KGraphicDevice", "KThing" },
    { "KGraphicPoint", "KThing" },
    { "KGraphicRectangle", "KThing" },
    { "KGraphicRegion", "KThing" },
    { "KGraphicSize", "KThing" },
    { "KImage", "KGraphicObject" },
    { "KAlphaImage", "KImage" },
    { "KMenuItem", "KThing" },
    { "KCustomMenuItem", "KMenuItem" },
    { "KMenu", "KThing" },
    { "KCustomMenu", "KMenu" },
    { "KMenuBar", "KThing" },
    { "KMenuManager", "KThing" },
    { "KWindow", "KGraphicDevice" },
    { "KPaletteWindow", "KWindow" },
    { "KDialog", "KWindow" },
    { "KAlert", "KDialog" },
    { "KWindowManager", "KThing" },
    { "KDialogHandler", "KThing" },
    { "KPrintingManager", "KThing" },
    { "KSerialPort", "KThing" },
    { "KInteractiveElement", "KThing" },
    { "KDragObject", "KInteractiveElement" },
    { "KControl", "KInteractiveElement" },
    { "KCheckBoxControl", "KControl" },
    { "KEditFieldControl", "KControl" },
    { "KEditTextControl", "KControl" },
    { "KGroupControl", "KControl" },
    { "KProgressBarControl", "KControl" },
    { "KPushButtonControl", "KControl" },
    { "KRadioButtonControl", "KControl" },
    { "KRadioButtonGroup", "KControl" },
    { "KPopUpListControl", "KControl" },
    { "KPopUpMenuControl", "KControl" },
    { "KScrollBarControl", "KControl" },
    { "KSliderControl", "KControl" },
    { "KSmallArrowsControl", "KControl" },
    { "KStaticImageControl", "KControl" },
    { "KStaticTextNativeControl", "KControl" },
    { "KTabControl", "KControl" },
    { "KPagesControl", "KTabControl" },
    { "KPileControl", "KGroupControl" },
    { "KLayer", "KInteractiveElement" },
    { "KControlsLayer", "KLayer" },
    { "KDragObjectsLayer", "KLayer" },
    { "KEvent", "KThing" },
    { "KActionEvent", "KEvent" },
    { "KControlActionEvent", "KActionEvent" },
    { "KApplicationEvent", "KEvent" },
    { "KKeyEvent", "KEvent" },
    { "KMenuEvent", "KEvent" },
    { "KMouseEvent", "KEvent" },
    { "KNativeEvent", "KEvent" },
    { "KWindowEvent", "KEvent" },
    { "KEventHandler", "KThing" },
    { "KApplication", "KThing" },
    { "KErrorHandler", "KThing" },
};
constexpr int32_t kRowCount = static_cast<int32_t>(sizeof rows / sizeof rows[0]);

// Classes without a stored form: reading a document never creates one (an
// application or a manager made by a document would act on the program).
const char* const unstoredRows[] = { "KClassReader", "KClassWriter", "KMemory", "KLocalizer", "KNativePtr",
    "KPreferences", "KTree", "KTreeNode", "KTimerManager", "KFileSystem", "KFileTypeHandler", "KGraphicDevice",
    "KMenuItem", "KMenu", "KMenuBar", "KMenuManager", "KWindowManager", "KDialogHandler", "KPrintingManager",
    "KSerialPort", "KInteractiveElement", "KEvent", "KEventHandler", "KApplication", "KErrorHandler" };

// These have no binder: registerFrameworkClasses registers them under their own names with
// KThing::create, and bindFrameworkClass refuses them.
const char* const moduleRows[] = { "KMemory", "KFileTypeHandler", "KEventHandler", "KErrorHandler" };

// Parallel to rows: binders[i] belongs to rows[i], and null means not bound. Slots are found by
// name through rowIndex, so a row can be inserted without renumbering anything.
KClassBinder binders[kRowCount] = {};

// Compares the exact text, case included: "KString" gives 11, "kstring" gives -1, and so does
// null.
int32_t rowIndex(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kRowCount; ++i)
        if (std::strcmp(rows[i].name, name) == 0)
            return i;
    return -1;
}

// The core's and the kernel's own classes.
struct InitialBinding {
    const char* name;
    KClassBinder binder;
};
// Each name needs an entry in rows, because bindInitialClasses stores at rowIndex's answer without
// testing for -1. Window, menu and control classes are not listed, so their slots stay null until
// bindFrameworkClass fills them.
const InitialBinding initialBindings[] = {
    { "KThing", &KThing::registerClass },
    { "KArray", &KArray::registerClass },
    { "KBag", &KBag::registerClass },
    { "KClassReader", &KClassReader::registerClass },
    { "KClassWriter", &KClassWriter::registerClass },
    { "KFlagSet", &KFlagSet::registerClass },
    { "KIndexedBag", &KIndexedBag::registerClass },
    { "KSet", &KSet::registerClass },
    { "KMemoryBlock", &KMemoryBlock::registerClass },
    { "KComparable", &KComparable::registerClass },
    { "KString", &KString::registerClass },
    { "KLocalizer", &KLocalizer::registerClass },
    { "KLocalizerString", &KLocalizerString::registerClass },
    { "KNamedBag", &KNamedBag::registerClass },
    { "KNativePtr", &KNativePtr::registerClass },
    { "KNumber", &KNumber::registerClass },
    { "KPreferences", &KPreferences::registerClass },
    { "KTree", &KTree::registerClass },
    { "KTreeNode", &KTreeNode::registerClass },
    { "KVariable", &KVariable::registerClass },
    { "KStringBag", &KStringBag::registerClass },
    { "KWideRectangle", &KWideRectangle::registerClass },
    { "KWidePoint", &KWidePoint::registerClass },
    { "KWideSize", &KWideSize::registerClass },
    { "KDate", &KDate::registerClass },
    { "KTime", &KTime::registerClass },
    { "KTimer", &KTimer::registerClass },
    { "KTimerManager", &KTimerManager::registerClass },
    { "KDiskObjectReference", &KDiskObjectReference::registerClass },
    { "KDirectory", &KDirectory::registerClass },
    { "KFileReference", &KFileReference::registerClass },
    { "KFile", &KFile::registerClass },
    { "KFileSystem", &KFileSystem::registerClass },
    { "KFileType", &KFileType::registerClass },
    { "KSerialPort", &KSerialPort::registerClass },
    { "KPath", &KPath::registerClass },
    { "KVolume", &KVolume::registerClass },
    { "KEvent", &KEvent::registerClass },
    { "KActionEvent", &KActionEvent::registerClass },
    { "KApplicationEvent", &KApplicationEvent::registerClass },
    { "KKeyEvent", &KKeyEvent::registerClass },
    { "KMouseEvent", &KMouseEvent::registerClass },
    { "KNativeEvent", &KNativeEvent::registerClass },
    { "KApplication", &KApplication::registerClass },
};

// The functions that read or fill binders from outside call this first, so it does not matter
// which of them the program reaches first. Later calls return at once.
void bindInitialClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    for (const InitialBinding& b : initialBindings)
        binders[rowIndex(b.name)] = b.binder;
}

// Climbs from the row's parent until it meets a registered class. For KAlert it tries KDialog,
// KWindow, KGraphicDevice and KThing in turn, so with none of the window classes bound the answer
// is KThing. Null comes back for KThing itself, which has no parent, and when no ancestor is
// registered.
KClass* registeredParent(int32_t row)
{
    const char* parent = rows[row].parent;
    while (parent) {
        if (KClass::isRegistered(parent))
            return KClass::findClass(parent);
        parent = rows[rowIndex(parent)].parent;
    }
    return nullptr;
}

struct FileKindRow {
    const char* description;
    const char* extension;
    const char* macType;
    const char* macCreator;
};
// Several extensions can share one kind: JPG and JPEG have the same description and codes. The Mac
// codes are four characters long, so shorter ones are filled up with a space, as in "BMP ".
const FileKindRow fileKinds[] = {
    { "Text File", "TXT", "TEXT", "ttxt" },
    { "Application", "EXE", "APPL", "????" },
    { "DXF File", "DXF", "????", "????" },
    { "Windows Bitmap", "BMP", "BMP ", "TVOD" },
    { "JPEG Image", "JPG", "JPEG", "TVOD" },
    { "JPEG Image", "JPEG", "JPEG", "TVOD" },
    { "Macintosh Picture", "PCT", "PICT", "ttxt" },
    { "Macintosh Picture", "PIC", "PICT", "ttxt" },
    { "Macintosh Picture", "PICT", "PICT", "ttxt" },
    { "TGA Image", "TGA", "TPIC", "prvw" },
    { "Linux Pixmap", "XPM", "XPM ", "ttxt" },
    { "Portable Network Graphics", "PNG", "PNG ", "TVOD" },
    { "GIF Image", "GIF", "GIF ", "TVOD" },
    { "TIFF Image", "TIF", "TIFF", "TVOD" },
    { "TIFF Image", "TIFF", "TIFF", "TVOD" },
};

}

int32_t getFrameworkClassCount() { return kRowCount; }

// A position outside 0 to kRowCount - 1 gives the KThing row, so the reference is valid for any
// argument; a loop has to stop by getFrameworkClassCount.
const KFrameworkClassRow& getFrameworkClassRow(int32_t position)
{
    if (position < 0 || position >= kRowCount)
        return rows[0];
    return rows[position];
}

bool isFrameworkModuleRow(const char* name)
{
    if (!name)
        return false;
    for (const char* module : moduleRows)
        if (std::strcmp(module, name) == 0)
            return true;
    return false;
}

// The first binding stays. Since the initial classes are bound before the test, an attempt on
// "KString" answers false, as do an unknown name, a null binder and a module row. True means only
// that the slot is filled; the class itself is registered when registerFrameworkClasses next runs.
bool bindFrameworkClass(const char* name, KClassBinder binder)
{
    bindInitialClasses();
    const int32_t row = rowIndex(name);
    if (row < 0 || !binder || binders[row] || isFrameworkModuleRow(name))
        return false;
    binders[row] = binder;
    return true;
}

// Tells whether a registration run would include the class, not whether it has been registered
// yet. KTextStyle answers false until somebody binds it; KMemory answers true without a binder.
bool isFrameworkClassBound(const char* name)
{
    bindInitialClasses();
    const int32_t row = rowIndex(name);
    return row >= 0 && (binders[row] || isFrameworkModuleRow(name));
}

void registerFrameworkClasses()
{
    bindInitialClasses();
    for (int32_t i = 0; i < kRowCount; ++i) {
        // Looked up inside the loop, since a parent can be found only after its own earlier row
        // has been registered.
        KClass* parent = registeredParent(i);
        if (isFrameworkModuleRow(rows[i].name))
            KClass::registerClass(rows[i].name, parent, &KThing::create, 1);
        else if (binders[i])
            binders[i](rows[i].name, parent, 1);
    }
    // Comes after the loop because the mark is set on a registered class. A name such as KMenu may
    // have had no binder and been passed over, hence the test.
    for (const char* name : unstoredRows)
        if (KClass::isRegistered(name))
            KClass::findClass(name)->setStorable(false);
}

void registerFrameworkFileTypes()
{
    // The arguments go extension, creator, type, description, which is not the order of the
    // struct's fields. All four are strings, so the compiler would not notice a swap.
    for (const FileKindRow& row : fileKinds)
        KFileTypeHandler::makeAssociation(
            KString(row.extension), KString(row.macCreator), KString(row.macType), KString(row.description));
}

void clearFrameworkFileTypes() { KFileTypeHandler::removeAll(); }

void setUpFrameworkLocalizer(KLocalizer& localizer)
{
    // Split because a hex escape takes in every hex digit after it: in one piece, the "a" would
    // become part of the escape. The "f" after 0x8E in the Preferences row needs the same split.
    const KString french("Fran\xE7"
                         "ais");
    const KString italian("Italiano");
    const KString german("Deutsch");
    localizer.addLanguage(french);
    localizer.addLanguage(italian);
    localizer.addLanguage(german);
    // Asked for by name, so nothing here depends on the order of the addLanguage calls or on
    // languages the localizer already had.
    const int32_t fr = localizer.getLanguageIndex(french);
    const int32_t it = localizer.getLanguageIndex(italian);
    const int32_t de = localizer.getLanguageIndex(german);

    struct Row {
        KString english, french, italian, german;
    };
    // The English text is the key for all three translations, with its ampersand, tab and shortcut
    // where it has them. A new row needs all four texts, since the loop below stores every column
    // without looking for gaps.
    const Row table[] = {
        { "OK", "OK", "OK", "OK" },
        { "Cancel", "Annuler", "Annulla", "Abbrechen" },
        // The question boxes' buttons.
        { "Yes", "Oui", "S\xEC", "Ja" },
        { "No", "Non", "No", "Nein" },
        { "E&xit\tAlt+F4", "Quitter\tAlt+F4", "Esci\tAlt+F4", "Beenden\tAlt+F4" },
        { "Help", "Aide", "?", "?" },
        // The French text is given in the Mac Roman set (0x8E is e acute).
        { "Preferences...",
            KString("Pr\x8E"
                    "f\x8E"
                    "rences...",
                kPlatformMacintosh),
            "Preferenze...", "Einstellungen..." },
    };
    for (const Row& row : table) {
        localizer.setTranslation(row.english, fr, row.french);
        localizer.setTranslation(row.english, it, row.italian);
        localizer.setTranslation(row.english, de, row.german);
    }
    // Called once after all 21 translations (7 rows, 3 languages) are in, not after each one.
    localizer.balanceTree();
}
