/*
 * One working copy of face, size, style and colour stands between the dialog's variables and its
 * four pop-up menus. open fills the copy from the variables and marks the menus from it; a pick
 * comes back into it through doControlAction, which invalidates the window so that doUpdate
 * repaints the sample. OK reads the menus once more before it writes the variables. handleEvent
 * decides which format events stop at the dialog and which pass. The constructor creates no
 * controls, so the buttons first appear in open.
 */
#include "widgets/KTextFormatDialog.h"

#include "controls/KControlActionEvent.h"
#include "controls/KPushButtonControl.h"
#include "core/KVariable.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "graphics/KTextLine.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KFontServicesWin32.h"
#include "widgets/KCustomFontSizeDialog.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontSizeMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KFormatEvent.h"

K_DEFINE_CLASS(KTextFormatDialog)

namespace {

// These four names are the keys both for reading in open and for writing on OK, so the two sides
// cannot drift apart. They must also match the names KTextFormatMenu uses for the same variables.
// Each string is built on the first call.
const KString& faceName()
{
    static const KString name("FontFace");
    return name;
}
const KString& sizeName()
{
    static const KString name("FontSize");
    return name;
}
const KString& styleName()
{
    static const KString name("FontStyle");
    return name;
}
const KString& colorName()
{
    static const KString name("FontColor");
    return name;
}

// The buttons start at 10, 85, 160 and 235, so with a width of 65 they stand 10 apart and the last
// ends at 300, level with the preview's right edge (10 + 290). That leaves a margin of 10 in the
// 310 wide dialog. They end at 34 vertically, above the preview's top at 40; changing one number
// means checking the others.
constexpr int16_t kButtonTop = 10;
constexpr int16_t kButtonWidth = 65;
constexpr int16_t kButtonHeight = 24;
const KGraphicRectangle kPreview(10, 40, 290, 150);
constexpr int16_t kPreviewInset = 8;

// Null stands for three cases: no control, a control without a menu, and a menu of another class.
// Callers then keep the value they already have.
template <class Menu> Menu* menuOf(const KImagePopUpMenuControlPtr& C)
{
    return C.hasObject() && C->hasMenu() ? dynamic_cast<Menu*>(&C->getMenu()) : nullptr;
}

// Out is emptied before the test, so after a false result it holds nothing, not a control left
// from an earlier call.
bool fill(const KImagePopUpMenuControlPtr& From, KImagePopUpMenuControlPtr& Out)
{
    Out.releaseObject();
    if (!From.hasObject())
        return false;
    Out = From;
    return true;
}

}

KTextFormatDialog::KTextFormatDialog()
    : color(kColorBlack)
{
    // The system reports the size as a double and the cast drops any fraction, so 12.5 would
    // become 12. The result replaces the member's initial 12.
    double standardSize = 0.0;
    kksGetStandardFont(0, face, &standardSize);
    size = static_cast<int16_t>(standardSize);
}

KTextFormatDialog::~KTextFormatDialog()
{
    resetColorControl();
    resetSizeControl();
    resetStyleControl();
    resetFaceControl();
}

void KTextFormatDialog::setFaceControl(KImagePopUpMenuControl& C) { faceControl.setObject(C); }
void KTextFormatDialog::resetFaceControl() { faceControl.releaseObject(); }
void KTextFormatDialog::setStyleControl(KImagePopUpMenuControl& C) { styleControl.setObject(C); }
void KTextFormatDialog::resetStyleControl() { styleControl.releaseObject(); }
void KTextFormatDialog::setSizeControl(KImagePopUpMenuControl& C) { sizeControl.setObject(C); }
void KTextFormatDialog::resetSizeControl() { sizeControl.releaseObject(); }
void KTextFormatDialog::setColorControl(KImagePopUpMenuControl& C) { colorControl.setObject(C); }
void KTextFormatDialog::resetColorControl() { colorControl.releaseObject(); }

KImagePopUpMenuControl& KTextFormatDialog::getFaceControl() const
{
    return static_cast<KImagePopUpMenuControl&>(faceControl.getObject());
}
KImagePopUpMenuControl& KTextFormatDialog::getStyleControl() const
{
    return static_cast<KImagePopUpMenuControl&>(styleControl.getObject());
}
KImagePopUpMenuControl& KTextFormatDialog::getSizeControl() const
{
    return static_cast<KImagePopUpMenuControl&>(sizeControl.getObject());
}
KImagePopUpMenuControl& KTextFormatDialog::getColorControl() const
{
    return static_cast<KImagePopUpMenuControl&>(colorControl.getObject());
}
bool KTextFormatDialog::getFaceControl(KImagePopUpMenuControlPtr& Out) const { return fill(faceControl, Out); }
bool KTextFormatDialog::getStyleControl(KImagePopUpMenuControlPtr& Out) const { return fill(styleControl, Out); }
bool KTextFormatDialog::getSizeControl(KImagePopUpMenuControlPtr& Out) const { return fill(sizeControl, Out); }
bool KTextFormatDialog::getColorControl(KImagePopUpMenuControlPtr& Out) const { return fill(colorControl, Out); }

// Every part but the last brings its own comma, so no separator has to be trimmed. Size 12 without
// style flags gives "Face, Plain, 12". "Plain" depends on the whole flag set being zero: a set
// with only bits other than these three names no style at all and gives "Face, 12".
KString KTextFormatDialog::getSampleText() const
{
    KString text(face);
    text += ", ";
    if (style.getFlags() == 0) {
        text += "Plain, ";
    } else {
        if (style.isSet(KFontStyleMenu::Bold))
            text += "Bold, ";
        if (style.isSet(KFontStyleMenu::Italic))
            text += "Italic, ";
        if (style.isSet(KFontStyleMenu::Underline))
            text += "Underline, ";
    }
    KString number;
    number.setLong(size);
    text += number;
    return text;
}

// --- opening ---------------------------------------------------------------------

void KTextFormatDialog::addButton(KImagePopUpMenuControlPtr& Slot, int16_t Left, int16_t Image, KMenu& Menu)
{
    // Slot must already hold a control. Adding it to the window is left to the caller.
    Slot->setImageResource(Image);
    Slot->setMenu(Menu);
    Slot->setFrame(KGraphicRectangle(Left, kButtonTop, kButtonWidth, kButtonHeight));
}

void KTextFormatDialog::open(OpenMode Mode)
{
    // Placing a control hands out counted holds of its window.
    KDialogPtr self(*this);
    setTitle(KString("Text Format"));
    setFrame(KGraphicRectangle(0, 0, 310, 250));
    centerOnScreen();

    // A variable the opener did not set leaves the constructor's default in place, so the dialog
    // can open with any subset of the four.
    KVariablePtr value;
    if (getVariable(faceName(), value))
        face = value->getString();
    if (getVariable(sizeName(), value))
        size = static_cast<int16_t>(value->getLong());
    if (getVariable(styleName(), value))
        style = KFlagSet(static_cast<uint32_t>(value->getLong()));
    // The cast gives null both for a missing object and for one that is not a KColor, and the
    // default colour then stays. Otherwise the value is copied into the member, so later picks do
    // not change the opener's object.
    if (getVariable(colorName(), value))
        if (auto* given = dynamic_cast<KColor*>(value->getObject()))
            color = *given;

    KImagePopUpMenuControlPtr face_(new KImagePopUpMenuControl());
    setFaceControl(*face_);
    KFontFaceMenuPtr faceMenu(new KFontFaceMenu());
    addButton(face_, 10, kFaceImage, *faceMenu);
    // The mark is more than display: OK takes the value back from the menu, so a menu left
    // unmarked would overwrite the variable with whatever it reports by itself. The same holds for
    // the other three menus below.
    faceMenu->selectFace(face);
    addControl(*face_);

    KImagePopUpMenuControlPtr size_(new KImagePopUpMenuControl());
    setSizeControl(*size_);
    KFontSizeMenuPtr sizeMenu(new KFontSizeMenu());
    addButton(size_, 85, kSizeImage, *sizeMenu);
    sizeMenu->selectSize(size);
    addControl(*size_);

    KImagePopUpMenuControlPtr style_(new KImagePopUpMenuControl());
    setStyleControl(*style_);
    KFontStyleMenuPtr styleMenu(new KFontStyleMenu());
    addButton(style_, 160, kStyleImage, *styleMenu);
    styleMenu->selectStyle(style);
    addControl(*style_);

    KImagePopUpMenuControlPtr color_(new KImagePopUpMenuControl());
    setColorControl(*color_);
    // Palette 1 without the invisible cell, the same choice the default KTextFormatMenu makes for
    // its text colour menu.
    KFontColorMenuPtr colorMenu(new KFontColorMenu(1, false));
    addButton(color_, 235, kColorImage, *colorMenu);
    colorMenu->selectColor(color);
    addControl(*color_);

    // The base class opens last, when the frame, the working values and all four buttons are in
    // place.
    KDialog::open(Mode);
}

// --- the preview -----------------------------------------------------------------

bool KTextFormatDialog::doUpdate(KWindowEvent& E)
{
    drawPreview();
    return KDialog::doUpdate(E);
}

void KTextFormatDialog::drawPreview()
{
    if (!isOpen())
        return;
    // The font and the text block are built anew for each drawing, so there is no cached sample to
    // keep in step with the working values.
    KFont font(face, size, knsGetPlatform());
    font.setStyle(style);
    KTextLinePtr line(new KTextLine());
    line->appendText(getSampleText(), font, color);
    KTextBlockPtr block(new KTextBlock());
    block->appendLine(*line);
    KTextBlockObjectPtr sample(new KTextBlockObject());
    sample->setTextBlock(*block);

    // The white ground wipes the previous sample; without it a shorter text would leave the end of
    // the longer one standing.
    paintRectangle(kPreview, KColor(kColorWhite));
    drawEtchedFrame(kPreview);
    // The inset is taken off on both sides, hence twice from width and height: (10, 40, 290, 150)
    // becomes (18, 48, 274, 134).
    const KGraphicRectangle inside(kPreview.getX() + kPreviewInset, kPreview.getY() + kPreviewInset,
        kPreview.getWidth() - 2 * kPreviewInset, kPreview.getHeight() - 2 * kPreviewInset);
    sample->draw(*this, inside);
}

// --- actions and format events ---------------------------------------------------

bool KTextFormatDialog::doControlAction(KControlActionEvent& E)
{
    if (E.getType() != KInteractiveElement::PressEnded || !E.hasControl())
        return false;
    KControl& from = E.getControl();
    if (dynamic_cast<KPushButtonControl*>(&from)) {
        if (hasOKButton() && &from == &getOKButton()) {
            KVariablePtr value;
            // All four values are collected before any is written. Where a menu is missing, the
            // working value is written instead.
            auto* faceMenu = menuOf<KFontFaceMenu>(faceControl);
            auto* sizeMenu = menuOf<KFontSizeMenu>(sizeControl);
            auto* styleMenu = menuOf<KFontStyleMenu>(styleControl);
            auto* colorMenu = menuOf<KFontColorMenu>(colorControl);
            if (faceMenu)
                face = faceMenu->getSelectedFace();
            if (sizeMenu)
                size = sizeMenu->getSize();
            if (styleMenu)
                style = styleMenu->getStyle();
            if (colorMenu)
                color = colorMenu->getColor();
            // getVariable fails for a name the opener never set, so OK creates no new variables.
            // KTextFormatMenu relies on this to send only the attributes it has submenus for.
            if (getVariable(faceName(), value))
                value->setString(face);
            if (getVariable(sizeName(), value))
                value->setLong(size);
            if (getVariable(styleName(), value))
                value->setLong(static_cast<int32_t>(style.getFlags()));
            if (getVariable(colorName(), value)) {
                // A new colour, never the opener's object.
                KColorPtr chosen(new KColor(color));
                value->setObject(*chosen);
            }
        }
        // The dialog's own button handling closes it.
        return false;
    }
    // The sender is recognised by identity, comparing addresses with the held controls; hasObject
    // comes first because a slot may be empty. A control that matches none of the four is reported
    // as not handled.
    if (faceControl.hasObject() && &from == faceControl.getObjectPointer()) {
        if (auto* menu = menuOf<KFontFaceMenu>(faceControl))
            face = menu->getSelectedFace();
    } else if (sizeControl.hasObject() && &from == sizeControl.getObjectPointer()) {
        if (auto* menu = menuOf<KFontSizeMenu>(sizeControl))
            size = menu->getSize();
    } else if (styleControl.hasObject() && &from == styleControl.getObjectPointer()) {
        if (auto* menu = menuOf<KFontStyleMenu>(styleControl))
            style = menu->getStyle();
    } else if (colorControl.hasObject() && &from == colorControl.getObjectPointer()) {
        if (auto* menu = menuOf<KFontColorMenu>(colorControl))
            color = menu->getColor();
    } else {
        return false;
    }
    // The window is only marked for redrawing here; doUpdate then draws the sample with the new
    // value.
    invalidate();
    return true;
}

bool KTextFormatDialog::handleEvent(KEvent& E)
{
    if (!KFormatEvent::isFormatEvent(E))
        return KDialog::handleEvent(E);
    // Untargeted: our own menus' picks, kept from the text while open.
    if (!E.hasTarget())
        return true;
    // After OK, KTextFormatMenu sends its format event with this dialog as the target. It has to
    // pass, since returning true would stop the chosen values here before they reach the text.
    if (&E.getTarget() == this)
        return false;
    auto* custom = dynamic_cast<KCustomFontSizeDialog*>(&E.getTarget());
    // Format events aimed at anything else are swallowed like the untargeted ones.
    if (!custom)
        return true;
    // The custom size is shown at once; OK still reads the size menu, which
    // takes the same size.
    KFormatEvent& format = static_cast<KFormatEvent&>(E);
    if (format.hasParameter(sizeName())) {
        size = static_cast<int16_t>(format.getParameter(sizeName()).getLong());
        invalidate();
    }
    return true;
}
