/*
 * Offers a file choice as editable text: setFileReference writes the path into the edit field, and
 * getFileReference builds a fresh reference from that text on each call. KPathEditorRow builds the
 * row, lays it out and answers its actions, while this class supplies the dialog step as a
 * callback. A confirmed choice goes back into the field and is then posted as action 5 if that
 * kind is on.
 */
#include "widgets/KFilePathEditingControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KPath.h"
#include "kernel/KKeyEvent.h"
#include "platform/FileSystem.h"
#include "ui/KDialogHandler.h"
#include "widgets/KFieldCompound.h"
#include "widgets/KPathEditorRow.h"

K_DEFINE_CLASS(KFilePathEditingControl)

KFilePathEditingControl::KFilePathEditingControl()
    : labelText("File:")
{
    getFlags().reset(FocusableFlag);
    labelWidth = 64;
    KPathEditorRow::build(*this, label, edit, browseButton, labelText, text);
    setSize(getStandardSize(2));
    frameChanged();
}

KFilePathEditingControl::~KFilePathEditingControl()
{
    label.releaseObject();
    edit.releaseObject();
    browseButton.releaseObject();
    fileTypes.removeAll();
}

void KFilePathEditingControl::setFileReference(const KFileReference& File)
{
    KPathEditorRow::showPath(*edit, File.getPath().getAsNativeString(0));
}

KString KFilePathEditingControl::getText() { return edit->getText(); }

KFileReference KFilePathEditingControl::getFileReference()
{
    KPath path;
    path.setFromNativeString(edit->getText());
    KFileReference file(path);
    // The limit is measured on the parsed path's native form, not on the typed text.
    if (file.getNativeText().size() > platform::kMaxPathLength)
        return KFileReference();
    return file;
}

void KFilePathEditingControl::setFileTypes(const KBag& Types) { fileTypes = Types; }

void KFilePathEditingControl::setLabel(const KString& Text)
{
    labelText = Text;
    if (label.hasObject())
        label->setText(labelText);
}

void KFilePathEditingControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

// With B false the helper calls this class's disable(), so both ways of switching off run the same
// code.
void KFilePathEditingControl::enable(bool B) { KFieldCompound::enable(*this, edit, B); }

void KFilePathEditingControl::disable() { KFieldCompound::disable(*this, edit); }

bool KFilePathEditingControl::handleKeyEvent(KKeyEvent& event)
{
    event.setTarget(*this);
    return false;
}

bool KFilePathEditingControl::handleFocusIn(KKeyEvent&) { return true; }

bool KFilePathEditingControl::handleFocusOut(KKeyEvent&) { return true; }

void KFilePathEditingControl::frameChanged()
{
    KPathEditorRow::layOut(*this, label, edit, browseButton, labelWidth);
}

void KFilePathEditingControl::draw() { }

bool KFilePathEditingControl::doControlAction(KControlActionEvent& event)
{
    const KPathEditorRow::ActionAnswer answer = KPathEditorRow::answerAction(*this, event, browseButton, [this] {
        // The dialog works on a separate reference that starts from the field's present text, so
        // the field changes only after the user confirms.
        KFileReferencePtr chosen(new KFileReference(getFileReference()));
        if (!KDialogHandler::hasDialogHandler())
            return false;
        KDialogHandler& handler = KDialogHandler::getDialogHandler();
        // An empty bag selects the overload without types instead of passing an empty list.
        const bool confirmed = fileTypes.getSize() > 0
            ? handler.doOpenFileDialog(*chosen, fileTypes, KString("Select File"))
            : handler.doOpenFileDialog(*chosen, KString("Select File"));
        if (confirmed)
            setFileReference(*chosen);
        return confirmed;
    });
    if (answer.chosen && getActionKinds().has(5))
        postControlAction(5);
    return answer.used;
}
