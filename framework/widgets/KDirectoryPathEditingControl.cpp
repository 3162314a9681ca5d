/*
 * Shows a folder as editable text and turns that text back into a folder on request.
 * KPathEditorRow builds and lays out the label, field and button, and also sorts their actions.
 * setDirectory writes the field and getDirectory parses it, with no folder object kept between
 * them. Browsing runs through the same pair: it starts from the parsed field and writes the chosen
 * folder back.
 */
#include "widgets/KDirectoryPathEditingControl.h"

#include "controls/KControlActionEvent.h"
#include "core/KPath.h"
#include "kernel/KKeyEvent.h"
#include "platform/FileSystem.h"
#include "ui/KDialogHandler.h"
#include "widgets/KFieldCompound.h"
#include "widgets/KPathEditorRow.h"

K_DEFINE_CLASS(KDirectoryPathEditingControl)

KDirectoryPathEditingControl::KDirectoryPathEditingControl()
    : labelText("Directory:")
{
    getFlags().reset(FocusableFlag);
    labelWidth = 64;
    // Fills the three part pointers, which the layout in frameChanged needs.
    KPathEditorRow::build(*this, label, edit, browseButton, labelText, text);
    setSize(getStandardSize(2));
    frameChanged();
}

KDirectoryPathEditingControl::~KDirectoryPathEditingControl()
{
    label.releaseObject();
    edit.releaseObject();
    browseButton.releaseObject();
}

void KDirectoryPathEditingControl::setDirectory(const KDirectory& Directory)
{
    KPathEditorRow::showPath(*edit, Directory.getPath().getAsNativeString(0));
}

KString KDirectoryPathEditingControl::getText() { return edit->getText(); }

KDirectory KDirectoryPathEditingControl::getDirectory()
{
    KString typed = edit->getText();
    KDirectory folder;
    // Must come before the separator is added, or an empty field would turn into "/".
    if (typed.isEmpty())
        return folder;
    // The closing separator marks the last name as a folder: "/home/me" becomes "/home/me/", while
    // "/home/me/" stays as it is.
    if (typed.getRight(1) != KString("/"))
        typed += "/";
    KPath path;
    path.setFromNativeString(typed);
    folder.setPath(path);
    // Such a path cannot be listed or made; it names no folder.
    if (folder.getNativeText().size() > platform::kMaxPathLength)
        return KDirectory();
    return folder;
}

void KDirectoryPathEditingControl::setLabel(const KString& Text)
{
    labelText = Text;
    if (label.hasObject())
        label->setText(labelText);
}

void KDirectoryPathEditingControl::setLabelWidth(uint16_t Width)
{
    labelWidth = Width;
    frameChanged();
}

void KDirectoryPathEditingControl::enable(bool B) { KFieldCompound::enable(*this, edit, B); }

void KDirectoryPathEditingControl::disable() { KFieldCompound::disable(*this, edit); }

// Makes this control the event's target and leaves the event unhandled, so later handlers see the
// whole row instead of its inner field.
bool KDirectoryPathEditingControl::handleKeyEvent(KKeyEvent& event)
{
    event.setTarget(*this);
    return false;
}

bool KDirectoryPathEditingControl::handleFocusIn(KKeyEvent&) { return true; }

bool KDirectoryPathEditingControl::handleFocusOut(KKeyEvent&) { return true; }

void KDirectoryPathEditingControl::frameChanged()
{
    KPathEditorRow::layOut(*this, label, edit, browseButton, labelWidth);
}

void KDirectoryPathEditingControl::draw() { }

bool KDirectoryPathEditingControl::doControlAction(KControlActionEvent& event)
{
    const KPathEditorRow::ActionAnswer answer = KPathEditorRow::answerAction(*this, event, browseButton, [this] {
        // The chooser gets the folder now in the field and returns its choice in the same object.
        // With no dialog handler, or when the chooser answers false, the field is left untouched.
        KDirectoryPtr chosen(new KDirectory());
        *chosen = getDirectory();
        if (!KDialogHandler::hasDialogHandler()
            || !KDialogHandler::getDialogHandler().doSelectFolderDialog(*chosen, KString("")))
            return false;
        setDirectory(*chosen);
        return true;
    });
    // Tells the owner about a browsed folder, provided action kind 5 is enabled here. The field
    // already holds the new path by then.
    if (answer.chosen && getActionKinds().has(5))
        postControlAction(5);
    return answer.used;
}
