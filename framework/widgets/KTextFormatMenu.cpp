/*
 * A Format menu is assembled from content flags and tied to the Text Format dialog in both
 * directions. build creates the chosen submenus and then appends them; doMenuItem copies their
 * current values into dialog variables and opens the dialog; handleEvent answers its OK by packing
 * the variables into a single format event. Absence carries through the whole path: a submenu left
 * out sets no variable, the dialog writes none, the event lacks that parameter, and
 * KTextDocumentWindow leaves the attribute as it was.
 */
#include "widgets/KTextFormatMenu.h"

#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "kernel/KEventQueue.h"
#include "ui/KDialog.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KTextFormatDialog.h"
#include "widgets/KToolsLibrary.h"

K_DEFINE_CLASS(KTextFormatMenu)

namespace {

// The order matters, because doMenuItem picks the names by index 0 to 3. The strings must equal
// those KTextFormatDialog reads and KTextDocumentWindow looks for as parameters.
const char* const kValueNames[] = { "FontFace", "FontSize", "FontStyle", "FontColor" };

template <class P> bool fill(const P& From, P& Out)
{
    Out.releaseObject();
    if (!From.hasObject())
        return false;
    Out = From;
    return true;
}

}

// The sum is 127, so the bits 128 and 256 for invisible colour cells stay off.
KTextFormatMenu::KTextFormatMenu() { build(1 | 2 | 4 | 8 | 16 | 32 | 64, 1); }

KTextFormatMenu::KTextFormatMenu(int32_t Flags, int32_t Palette) { build(Flags, Palette); }

// This runs from the constructors, so the virtual setters it calls are this class's own. The
// submenus are created first and appended in a second pass, and the order of that pass is the
// order the user sees.
void KTextFormatMenu::build(int32_t Flags, int32_t Palette)
{
    // For example, 95 is 1 + 2 + 4 + 8 + 16 + 64: all six submenus are made, but bit 32 is
    // missing, so the dialog's item and its separator are left out.
    const KFlagSet flags(static_cast<uint32_t>(Flags));
    KLocalizer& words = KToolsLibrary::getToolsLibrary().getLocalizer();
    setTitle(words.translate(KString("Format")));

    if (flags.isSet(WithFace)) {
        KFontFaceMenuPtr made(new KFontFaceMenu());
        setFaceMenu(*made);
    }
    if (flags.isSet(WithSize)) {
        KFontSizeMenuPtr made(new KFontSizeMenu());
        setSizeMenu(*made);
    }
    if (flags.isSet(WithStyle)) {
        KFontStyleMenuPtr made(new KFontStyleMenu());
        setStyleMenu(*made);
    }
    if (flags.isSet(WithAlignment)) {
        KTextAlignmentMenuPtr made(new KTextAlignmentMenu());
        setAlignmentMenu(*made);
    }
    if (flags.isSet(WithFontColor)) {
        // The invisible bit counts only together with the submenu's own bit: 128 without 16 has no
        // effect. The background menu below treats 256 and 64 the same way.
        KFontColorMenuPtr made(new KFontColorMenu(Palette, flags.isSet(FontColorInvisible)));
        setFontColorMenu(*made);
    }
    if (flags.isSet(WithBackgroundColor)) {
        KBackgroundColorMenuPtr made(new KBackgroundColorMenu(Palette, flags.isSet(BackgroundColorInvisible)));
        setBackgroundColorMenu(*made);
    }

    if (flags.isSet(WithTextFormatItem)) {
        // The translated title is kept because setTextFormatTitle finds the item by it. Without
        // this flag it stays empty, which marks that there is no item to retitle.
        textFormatTitle = words.translate(KString("Text Format..."));
        appendItem(textFormatTitle, 'T', kTextFormatID);
        appendSeparator();
    }
    if (faceMenu.hasObject())
        appendSubMenu(*faceMenu, words.translate(KString("Font")));
    if (sizeMenu.hasObject())
        appendSubMenu(*sizeMenu, words.translate(KString("Size")));
    if (styleMenu.hasObject())
        appendSubMenu(*styleMenu, words.translate(KString("Style")));
    if (alignmentMenu.hasObject())
        appendSubMenu(*alignmentMenu, words.translate(KString("Alignment")));
    if (fontColorMenu.hasObject())
        appendSubMenu(*fontColorMenu, words.translate(KString("Text Color")));
    if (backgroundColorMenu.hasObject())
        appendSubMenu(*backgroundColorMenu, words.translate(KString("Background Color")));
}

KTextFormatMenu::~KTextFormatMenu()
{
    resetFaceMenu();
    resetSizeMenu();
    resetStyleMenu();
    resetAlignmentMenu();
    resetFontColorMenu();
    resetBackgroundColorMenu();
}

void KTextFormatMenu::setFaceMenu(KFontFaceMenu& M) { faceMenu.setObject(M); }
void KTextFormatMenu::resetFaceMenu() { faceMenu.releaseObject(); }
void KTextFormatMenu::setSizeMenu(KFontSizeMenu& M) { sizeMenu.setObject(M); }
void KTextFormatMenu::resetSizeMenu() { sizeMenu.releaseObject(); }
void KTextFormatMenu::setStyleMenu(KFontStyleMenu& M) { styleMenu.setObject(M); }
void KTextFormatMenu::resetStyleMenu() { styleMenu.releaseObject(); }
void KTextFormatMenu::setAlignmentMenu(KTextAlignmentMenu& M) { alignmentMenu.setObject(M); }
void KTextFormatMenu::resetAlignmentMenu() { alignmentMenu.releaseObject(); }
void KTextFormatMenu::setFontColorMenu(KFontColorMenu& M) { fontColorMenu.setObject(M); }
void KTextFormatMenu::resetFontColorMenu() { fontColorMenu.releaseObject(); }
void KTextFormatMenu::setBackgroundColorMenu(KBackgroundColorMenu& M) { backgroundColorMenu.setObject(M); }
void KTextFormatMenu::resetBackgroundColorMenu() { backgroundColorMenu.releaseObject(); }

KFontFaceMenu& KTextFormatMenu::getFaceMenu() const { return static_cast<KFontFaceMenu&>(faceMenu.getObject()); }
KFontSizeMenu& KTextFormatMenu::getSizeMenu() const { return static_cast<KFontSizeMenu&>(sizeMenu.getObject()); }
KFontStyleMenu& KTextFormatMenu::getStyleMenu() const { return static_cast<KFontStyleMenu&>(styleMenu.getObject()); }
KTextAlignmentMenu& KTextFormatMenu::getAlignmentMenu() const
{
    return static_cast<KTextAlignmentMenu&>(alignmentMenu.getObject());
}
KFontColorMenu& KTextFormatMenu::getFontColorMenu() const
{
    return static_cast<KFontColorMenu&>(fontColorMenu.getObject());
}
KBackgroundColorMenu& KTextFormatMenu::getBackgroundColorMenu() const
{
    return static_cast<KBackgroundColorMenu&>(backgroundColorMenu.getObject());
}
bool KTextFormatMenu::getFaceMenu(KFontFaceMenuPtr& Out) const { return fill(faceMenu, Out); }
bool KTextFormatMenu::getSizeMenu(KFontSizeMenuPtr& Out) const { return fill(sizeMenu, Out); }
bool KTextFormatMenu::getStyleMenu(KFontStyleMenuPtr& Out) const { return fill(styleMenu, Out); }
bool KTextFormatMenu::getAlignmentMenu(KTextAlignmentMenuPtr& Out) const { return fill(alignmentMenu, Out); }
bool KTextFormatMenu::getFontColorMenu(KFontColorMenuPtr& Out) const { return fill(fontColorMenu, Out); }
bool KTextFormatMenu::getBackgroundColorMenu(KBackgroundColorMenuPtr& Out) const
{
    return fill(backgroundColorMenu, Out);
}

void KTextFormatMenu::setTextFormatTitle(const KString& Title)
{
    KMenuItemPtr item;
    if (textFormatTitle.getLength() == 0 || !getItemWithTitle(textFormatTitle, item))
        return;
    // Item and stored title change together; if they differed, the next call would search for a
    // title no item has. When no item is found, the stored title is left unchanged as well.
    item->setTitle(Title);
    textFormatTitle = Title;
}

bool KTextFormatMenu::doMenuItem(KMenuEvent& event)
{
    KMenuItemPtr item;
    // The ID alone is not enough, since an item in another menu could carry 10000 too; hasItem
    // makes sure it is one of this menu's.
    if (!event.getMenuItem(item) || !hasItem(*item) || item->getID() != kTextFormatID)
        return false;
    KTextFormatDialogPtr dialog(new KTextFormatDialog());
    dialog->addObject(*this);
    // Only submenus that exist hand over a value. With flags 48 (16 + 32) the dialog gets just
    // "FontColor" and shows its own defaults for face, size and style. Alignment and background
    // colour have no place in the dialog and are not passed.
    if (faceMenu.hasObject()) {
        KVariablePtr value(new KVariable(faceMenu->getSelectedFace()));
        dialog->setVariable(KString(kValueNames[0]), *value);
    }
    if (sizeMenu.hasObject()) {
        KVariablePtr value(new KVariable(static_cast<int32_t>(sizeMenu->getSize())));
        dialog->setVariable(KString(kValueNames[1]), *value);
    }
    if (styleMenu.hasObject()) {
        KVariablePtr value(new KVariable(static_cast<int32_t>(styleMenu->getStyle().getFlags())));
        dialog->setVariable(KString(kValueNames[2]), *value);
    }
    if (fontColorMenu.hasObject()) {
        // The dialog gets a colour object of its own, not one the submenu uses.
        KColorPtr color(new KColor(fontColorMenu->getColor()));
        KVariablePtr value(new KVariable());
        value->setObject(*color);
        dialog->setVariable(KString(kValueNames[3]), *value);
    }
    // No result is read back here; the chosen values return through handleEvent once OK is
    // pressed.
    dialog->open(OpenAndShow);
    return true;
}

bool KTextFormatMenu::handleEvent(KEvent& event)
{
    // hasTarget has to come before getTarget. The class is tested by name, and the cast goes only
    // as far as KDialog, which is enough for getVariable.
    if (event.getType() != KDialog::OKPressed || !event.hasTarget()
        || !event.getTarget().isEqualOrSubClass("KTextFormatDialog"))
        return KMenu::handleEvent(event);
    auto& dialog = static_cast<KDialog&>(event.getTarget());
    KFormatEventPtr format(new KFormatEvent());
    format->setFormatCode(KFormatEvent::SetFormatValues);
    // The target is what gets the event past the dialog: KTextFormatDialog::handleEvent swallows
    // untargeted format events but lets through those aimed at itself.
    format->setTarget(dialog);
    for (const char* name : kValueNames) {
        KVariablePtr value;
        // A name without a variable adds no parameter, so the receiver can tell "leave alone" from
        // a real value.
        if (dialog.getVariable(KString(name), value))
            format->setParameter(KString(name), *value);
    }
    sendEvent(*format);
    return true;
}
