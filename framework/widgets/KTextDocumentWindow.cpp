/*
 * One edit field is kept as large as the window, and format events are turned into calls on
 * whichever edit field they are meant for. The constructor creates the field, open and doResized
 * fit it to the window, and doUpdate draws it. handleEvent asks findTargetField for the receiver,
 * which need not be the held field, and its result tells the caller whether the event was used up
 * here.
 */
#include "widgets/KTextDocumentWindow.h"

#include "core/KPlaceholder.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeOS.h"
#include "widgets/KFormatEvent.h"

K_DEFINE_CLASS(KTextDocumentWindow)

KTextDocumentWindow::KTextDocumentWindow()
{
    // In a constructor the virtual setEditField runs this class's version, even when a subclass
    // overrides it.
    setEditField(*KEditFieldControlPtr(new KEditFieldControl(0, EditFieldOptions)));
    addControl(*editField);
}

KTextDocumentWindow::~KTextDocumentWindow() { editField.releaseObject(); }

void KTextDocumentWindow::setEditField(KEditFieldControl& Field) { editField.setObject(Field); }

void KTextDocumentWindow::resetEditField() { editField.releaseObject(); }

bool KTextDocumentWindow::getEditField(KEditFieldControlPtr& Out) const { return fillFrom(editField, Out); }

void KTextDocumentWindow::open(OpenMode Mode)
{
    KWindowPtr self(*this);
    if (editField.hasObject()) {
        // Only the size of the window's frame is wanted: a 400 by 300 window at (50, 80) gives the
        // field the frame (0, 0, 400, 300). This comes before KWindow::open so that the field
        // already fits when the window opens.
        KGraphicRectangle client = getFrameRectangle();
        client.setOrigin(0, 0);
        editField->setFrame(client);
    }
    KWindow::open(Mode);
}

bool KTextDocumentWindow::doResized(KWindowEvent&)
{
    if (editField.hasObject())
        editField->setSize(getFrameRectangle().getSize());
    return false;
}

bool KTextDocumentWindow::doUpdate(KWindowEvent&)
{
    if (editField.hasObject()) {
        // The extra hold keeps the field alive through draw, even if editField is reset meanwhile.
        KEditFieldControlPtr field(editField);
        field->draw();
    }
    return true;
}

KEditFieldControl* KTextDocumentWindow::findTargetField() const
{
    KClass* editClass = KEditFieldControl::getStaticClass();
    if (hasKeyboardManager() && getKeyboardManager().hasFocusElement()) {
        KThing& focus = getKeyboardManager().getFocusElement();
        if (editClass && focus.isEqualOrSubClass(editClass)) {
            auto& field = static_cast<KEditFieldControl&>(focus);
            if (containsControl(field))
                return &field;
        }
        // A focus that exists but does not qualify, such as a button or a field of another window,
        // ends the search. Falling through to the remembered field would let Cut or Paste change
        // text the user is not working in.
        return nullptr;
    }
    if (!hasFocusElement())
        return nullptr;
    KInteractiveElement& remembered = getFocusElement();
    if (editClass && remembered.isEqualOrSubClass(editClass))
        return &static_cast<KEditFieldControl&>(remembered);
    return nullptr;
}

bool KTextDocumentWindow::handleEvent(KEvent& event)
{
    if (!KFormatEvent::isFormatEvent(event))
        return false;
    auto& format = static_cast<KFormatEvent&>(event);
    KWindowPtr self(*this);
    KEditFieldControl* found = findTargetField();
    // Without a field to act on here the event goes on to the next window
    // and the application.
    if (!found)
        return false;
    KEditFieldControlPtr target(*found);
    switch (format.getFormatCode()) {
    // Each parameter is optional, and a missing one leaves that attribute of the field alone. An
    // event with only FontSize 18 changes the size and returns true; one with none of the five
    // names returns false and travels on.
    case KFormatEvent::SetFormatValues: {
        bool applied = false;
        const KString size("FontSize"), face("FontFace"), style("FontStyle"), color("FontColor"),
            alignment("Alignment");
        if (event.hasParameter(size)) {
            target->setFontSize(double(event.getParameter(size).getLong()), knsGetPlatform());
            applied = true;
        }
        if (event.hasParameter(face)) {
            target->setFontName(event.getParameter(face).getString());
            applied = true;
        }
        if (event.hasParameter(style)) {
            target->setFontStyle(KFlagSet(uint32_t(event.getParameter(style).getLong())));
            applied = true;
        }
        if (event.hasParameter(color)) {
            KThing* value = event.getParameter(color).getObject();
            // The parameter can hold no object or one of another class, so both are ruled out
            // before the cast. A FontColor that fails here does not count as applied.
            if (value && KColor::getStaticClass() && value->isEqualOrSubClass(KColor::getStaticClass())) {
                target->setTextColor(*static_cast<KColor*>(value));
                applied = true;
            }
        }
        if (event.hasParameter(alignment)) {
            target->setAlignment(event.getParameter(alignment).getLong());
            applied = true;
        }
        return applied;
    }
    case KFormatEvent::Cut:
        target->doCut();
        return true;
    case KFormatEvent::Copy:
        target->doCopy();
        return true;
    case KFormatEvent::Paste:
        target->doPaste();
        return true;
    case KFormatEvent::Clear:
        target->doDelete();
        return true;
    case KFormatEvent::SelectAll:
        target->selectAll();
        return true;
    default:
        return false;
    }
}
