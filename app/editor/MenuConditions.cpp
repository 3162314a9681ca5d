/*
 * Answers yes-or-no questions about the application, project, main window, tape, dialogs and
 * mouse, and holds small helpers that title and enable menu items. Everything is static and keeps
 * no state, so each answer is read afresh from the singletons. The tests look for a singleton
 * before fetching it.
 */
#include "app/editor/MenuConditions.h"

#include "app/document/TumbalActions.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "ui/KMenu.h"
#include "ui/KMenuItem.h"
#include "ui/KWindowManager.h"

TumbalApplication* MenuConditions::application()
{
    // The cast yields null both for no application and for one of another class.
    return dynamic_cast<TumbalApplication*>(KApplication::getApplication());
}

TumbalProject* MenuConditions::currentProject()
{
    // The order matters: the second test already fetches the singleton that the first one looks
    // for.
    if (!TumbalActions::existsTumbalActions() || !TumbalActions::getTumbalActions().hasProject())
        return nullptr;
    return &TumbalActions::getTumbalActions().getProject();
}

bool MenuConditions::hasMainWindow() { return TumbalWindow::existsTumbalWindow(); }

bool MenuConditions::hasWindowTape() { return windowTape() != nullptr; }

Tape* MenuConditions::windowTape()
{
    if (!hasMainWindow())
        return nullptr;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    return window.hasTape() ? &window.getTape() : nullptr;
}

bool MenuConditions::dialogOpen()
{
    return KWindowManager::hasWindowManager() && KWindowManager::getWindowManager().getDialogCount() > 0;
}

bool MenuConditions::tapeStopped()
{
    // Without a tape the answer is false, so false does not mean that something is playing.
    const Tape* tape = windowTape();
    return tape && tape->getState() == Tape::kStopped;
}

bool MenuConditions::actorEditing()
{
    return hasMainWindow() && TumbalWindow::getTumbalWindow().getWindowMode() == TumbalWindow::ActorEditing;
}

bool MenuConditions::projectShown()
{
    return hasMainWindow() && TumbalWindow::getTumbalWindow().getWindowMode() != TumbalWindow::NoProjectTitled;
}

bool MenuConditions::mouseCaptured()
{
    return KCursorManager::hasCursorManager() && KCursorManager::getCursorManager().hasCaptureWindow();
}

KString MenuConditions::title(const char* Key, bool Ellipsis)
{
    KString text = KApplication::translate(Key);
    // The dots follow the translation, so the lookup sees the bare key.
    if (Ellipsis)
        text += KString("...");
    return text;
}

void MenuConditions::enableItem(KMenu& Menu, int32_t ID, bool B)
{
    KMenuItemPtr item;
    // The item is touched only when the lookup succeeds.
    if (Menu.getItemWithID(ID, item))
        item->enable(B);
}

void MenuConditions::setItemTitle(KMenu& Menu, int32_t ID, const KString& Title)
{
    KMenuItemPtr item;
    if (Menu.getItemWithID(ID, item))
        item->setTitle(Title);
}
