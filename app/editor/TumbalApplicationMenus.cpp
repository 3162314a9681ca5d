// The menu bar, the menu and format handlers, the about box and the
// start-up dialog.
#include "app/editor/TumbalApplication.h"

#include "kernel/KNativeOS.h"

bool TumbalApplication::handleEvent(KEvent& Event) { return KApplication::handleEvent(Event); }
KEventReturn TumbalApplication::doAbout(KMenuEvent&) { showAboutBox(); return 1; }
KEventReturn TumbalApplication::doMenuCommand(KMenuEvent& Event) { return KApplication::doMenuCommand(Event); }
KEventReturn TumbalApplication::doMenuItem(KMenuEvent&) { return 1; }
KEventReturn TumbalApplication::doMenuInit(KMenuEvent& Event) { return KApplication::doMenuInit(Event); }
void TumbalApplication::showAboutBox() { knsNotYetImplemented("void TumbalApplication::showAboutBox()"); }
void TumbalApplication::createMenuBar() { knsNotYetImplemented("void TumbalApplication::createMenuBar()"); }
void TumbalApplication::buildMenuBar() { knsNotYetImplemented("void TumbalApplication::buildMenuBar()"); }
void TumbalApplication::showStartupDialog() { knsNotYetImplemented("void TumbalApplication::showStartupDialog()"); }
void TumbalApplication::closeStartupDialog() { startupDialog.releaseObject(); }
