#include "app/document/StandInShell.h"

#include "app/document/ProjectMenu.h"
#include "app/document/TumbalActions.h"
#include "core/KPath.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "kernel/KKeyEvent.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"
#include "kernel/KPreferences.h"
#include "ui/KWindow.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

KApplication* quitting = nullptr;
StandInShell* running = nullptr;

void quitProgram()
{
    if (quitting)
        quitting->requestQuit();
}

bool hasSwitch(const KApplication& Application, char Letter)
{
    const KBag& switches = Application.getSwitchArguments();
    for (int32_t i = 0; i < switches.getSize(); ++i) {
        const auto& word = static_cast<const KString&>(switches.getAt(i));
        if (word.getLength() >= 1 && std::toupper(static_cast<unsigned char>(word.getText()[0])) == Letter)
            return true;
    }
    return false;
}

}

void StandInShell::start(KApplication& Application, KWindow& Window, bool AlwaysPlay)
{
    stop();
    window = &Window;
    page.attach(Window);
    TumbalActions::createActions();
    TumbalActions& actions = TumbalActions::getActions();
    actions.setPageView(&page.getPageView());
    quitting = &Application;
    actions.setQuitHook(&quitProgram);
    actions.setShownHook(&StandInShell::projectShown);
    running = this;
#ifndef KELVARO_PLAYER
    ProjectMenu::install(Window);
#endif
    started = true;

    // Only the first document, and the switches only when it exists.
    const KBag& files = Application.getFileArguments();
    if (files.getSize() == 0)
        return;
    KPath path;
    path.setFromNativeString(static_cast<const KString&>(files.getAt(0)));
    KFileReferencePtr file(new KFileReference(path));
    if (!file->doesExist())
        return;
    openDocument(*file, AlwaysPlay || hasSwitch(Application, 'S'), hasSwitch(Application, 'Q'));
}

bool StandInShell::openDocument(KFileReference& File, bool Play, bool Quit)
{
    if (!started || !window)
        return false;
    TumbalActions& actions = TumbalActions::getActions();
    if (!actions.openProject(File))
        return false;
    showProject();
    actions.setQuitAfterPlay(Quit);
    if (Play)
        actions.play(true);
    return true;
}

void StandInShell::usePreferences(const KPreferences& P)
{
    TumbalActions::createActions();
    TumbalActions& actions = TumbalActions::getActions();
    actions.setEditingWindowMode(P.getLong(KString("EditingWindowMode")));
    const int32_t w = P.getLong(KString("NewDocW"));
    const int32_t h = P.getLong(KString("NewDocH"));
    if (w >= 1 && h >= 1 && w <= INT16_MAX && h <= INT16_MAX)
        actions.setNewPageSize(KGraphicSize(static_cast<int16_t>(w), static_cast<int16_t>(h)));
}

void StandInShell::projectShown()
{
    if (running)
        running->showProject();
}

void StandInShell::showProject()
{
    TumbalActions& actions = TumbalActions::getActions();
    if (!window || !actions.hasProject())
        return;
    const KGraphicSize& size = actions.getProject().getTape().getPageSize();
    // The whole page is seen: a window smaller than it grows to its size.
    const KGraphicRectangle& client = window->getBounds();
    if (client.getWidth() < size.getWidth() || client.getHeight() < size.getHeight()) {
        window->setSize(KGraphicSize(std::max(client.getWidth(), size.getWidth()),
            std::max(client.getHeight(), size.getHeight())));
        window->centerOnScreen();
    }
    page.setPageSize(size.getWidth(), size.getHeight());
    actions.showTape(actions.getProject().getTape());
    actions.refreshCurrentElement(true);
    page.showWhole();
}

void StandInShell::stop()
{
    if (!started)
        return;
    started = false;
    if (KCursorManager::hasCursorManager())
        KCursorManager::getCursorManager().releaseCaptureWindow();
    TumbalActions::getActions().setPageView(nullptr);
    TumbalActions::releaseActions();
    quitting = nullptr;
    if (running == this)
        running = nullptr;
    page.detach();
    window = nullptr;
}

bool StandInShell::playing() const
{
    if (!started || !TumbalActions::existsActions() || !TumbalActions::getActions().hasProject())
        return false;
    return TumbalActions::getActions().getProject().getTape().isPlaying();
}

KEventReturn StandInShell::key(KKeyEvent& Event)
{
    if (!playing())
        return 0;
    return TumbalActions::getActions().getProject().getTape().onKeyDown(Event) == 1 ? 1 : 0;
}

// The page view routes the mouse and holds the capture of a press.
KEventReturn StandInShell::mouseDown(KMouseEvent& Event)
{
    if (!started)
        return 0;
    return page.getPageView().mouseDown(Event) != 0 ? 1 : 0;
}

KEventReturn StandInShell::mouseUp(KMouseEvent& Event)
{
    if (!started)
        return 0;
    return page.getPageView().mouseUp(Event) != 0 ? 1 : 0;
}

KEventReturn StandInShell::mouseMove(KMouseEvent& Event)
{
    if (!started)
        return 0;
    return page.getPageView().mouseDrag(Event) != 0 ? 1 : 0;
}

KEventReturn StandInShell::closeRequest()
{
    if (!started || !TumbalActions::existsActions())
        return 2;
    TumbalActions& actions = TumbalActions::getActions();
    if (actions.hasProject())
        actions.getProject().getTape().stop();
    return actions.askSaveProjectChanges() == kAskCancel ? 0 : 2;
}
