/*
 * Wraps one integer editor in a dialog and moves a font size between that editor and a dialog
 * variable. open copies the variable into the editor, and doControlAction copies the editor back
 * when OK is released, then posts the format event. Both look up the same variable name, so the
 * caller has to set that variable before opening. Without it the editor keeps its own value and OK
 * posts nothing.
 */
#include "widgets/KCustomFontSizeDialog.h"

#include "controls/KControlActionEvent.h"
#include "controls/KPushButtonControl.h"
#include "core/KVariable.h"
#include "kernel/KEventQueue.h"
#include "kernel/KNativeOS.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KToolsLibrary.h"

K_DEFINE_CLASS(KCustomFontSizeDialog)

namespace {

const KString& customFontSize()
{
    static const KString name("CustomFontSize");
    return name;
}

}

KCustomFontSizeDialog::KCustomFontSizeDialog()
{
    KLocalizer& words = KToolsLibrary::getToolsLibrary().getLocalizer();
    setTitle(words.translate(KString("Custom Font Size")));
    setFrame(KGraphicRectangle(0, 0, 250, 100));
    centerOnScreen();
    KEditValueControlPtr editor(new KEditValueControl());
    editor->setValueType(0);
    editor->setLabel(words.translate(KString("Custom Size:")));
    editor->setLabelWidth(100);
    // The height comes from the platform's standard size. 10 + 230 leaves a 10 pixel margin at the
    // right of the 250 pixel dialog.
    editor->setFrame(KGraphicRectangle(10, 10, 230, editor->getStandardSize(knsGetPlatform()).getHeight()));
    editor->setIntegerStep(1);
    editor->setMinimum(kMinimumSize);
    editor->setMaximum(kMaximumSize);
    // Here the editor is just stored; open adds it to the window.
    setSizeEditor(*editor);
}

KCustomFontSizeDialog::~KCustomFontSizeDialog() = default;

void KCustomFontSizeDialog::setSizeEditor(KEditValueControl& Editor) { sizeEditor.setObject(Editor); }

void KCustomFontSizeDialog::resetSizeEditor() { sizeEditor.releaseObject(); }

KEditValueControl& KCustomFontSizeDialog::getSizeEditor() const
{
    return static_cast<KEditValueControl&>(sizeEditor.getObject());
}

bool KCustomFontSizeDialog::getSizeEditor(KEditValueControlPtr& Out) const
{
    // Emptied first, so a false answer never leaves an older editor in Out.
    Out.releaseObject();
    if (!sizeEditor.hasObject())
        return false;
    Out = sizeEditor;
    return true;
}

void KCustomFontSizeDialog::open(OpenMode Mode)
{
    // Holds the dialog until this call returns.
    KDialogPtr self(*this);
    if (sizeEditor.hasObject()) {
        // Placed once the dialog is held: placing a control hands out
        // counted holds of its window.
        if (!sizeEditor->hasParentWindow())
            addControl(*sizeEditor);
        KVariablePtr size;
        if (getVariable(customFontSize(), size))
            sizeEditor->setIntegerValue(size->getLong());
    }
    KDialog::open(Mode);
}

bool KCustomFontSizeDialog::doControlAction(KControlActionEvent& event)
{
    if (event.getType() != KInteractiveElement::PressEnded || !event.hasControl()
        || !dynamic_cast<KPushButtonControl*>(&event.getControl()))
        return KDialog::doControlAction(event);
    KVariablePtr size;
    if (hasOKButton() && &event.getControl() == &getOKButton() && sizeEditor.hasObject()
        && getVariable(customFontSize(), size)) {
        // getIntegerValue reads the field again and bounds it, so a typed 300 is stored as 256.
        // This comes before setParameter, so the event carries the new size.
        size->setLong(sizeEditor->getIntegerValue());
        KFormatEventPtr format(new KFormatEvent());
        format->setFormatCode(KFormatEvent::SetFormatValues);
        format->setTarget(*this);
        format->setParameter(KString("FontSize"), *size);
        postEvent(*format);
    }
    // The dialog's own button handling closes it.
    return false;
}
