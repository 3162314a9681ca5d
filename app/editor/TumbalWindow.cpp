#include "app/editor/TumbalWindow.h"

#include "app/document/TumbalActions.h"
#include "kernel/KNativeOS.h"

// Contract skeleton: the owner of the main window replaces every body that
// still calls knsNotYetImplemented.

K_DEFINE_CLASS(TumbalWindow)

TumbalWindow::TumbalWindow() { singleton.setObject(*this); }

TumbalWindow::~TumbalWindow() = default;

void TumbalWindow::createTumbalWindow()
{
    if (!existsTumbalWindow())
        new TumbalWindow();
}

TumbalWindow& TumbalWindow::getTumbalWindow() { return static_cast<TumbalWindow&>(singleton.getObject()); }

Tape& TumbalWindow::getProjectTape() { return TumbalActions::getActions().getProject().getTape(); }
void TumbalWindow::clearProjectModified() { knsNotYetImplemented("static void TumbalWindow::clearProjectModified()"); }
bool TumbalWindow::isProjectModified() { knsNotYetImplemented("static bool TumbalWindow::isProjectModified()"); return false; }

void TumbalWindow::setModified() { knsNotYetImplemented("void TumbalWindow::setModified()"); }
void TumbalWindow::setActorFile(const KFileReference&) { knsNotYetImplemented("void TumbalWindow::setActorFile(KFileReference& F)"); }
void TumbalWindow::setActorModified() { knsNotYetImplemented("void TumbalWindow::setActorModified()"); }
void TumbalWindow::clearActorModified() { knsNotYetImplemented("void TumbalWindow::clearActorModified()"); }
bool TumbalWindow::isActorModified() const { return false; }
void TumbalWindow::rememberFrame() { savedFrame = getFrameRectangle(); }

void TumbalWindow::open(OpenMode Mode) { KWindow::open(Mode); }
void TumbalWindow::close() { KWindow::close(); }
void TumbalWindow::handleTimer(KTimer&) { }
bool TumbalWindow::doUpdate(KWindowEvent& E) { return KWindow::doUpdate(E); }
bool TumbalWindow::doResized(KWindowEvent& E) { return KWindow::doResized(E); }
bool TumbalWindow::doMoved(KWindowEvent& E) { return KWindow::doMoved(E); }
bool TumbalWindow::doKey(KKeyEvent& E) { return KWindow::doKey(E); }
int32_t TumbalWindow::doMouseEntered(KMouseEvent& E) { return KWindow::doMouseEntered(E); }
int32_t TumbalWindow::doMouseExited(KMouseEvent& E) { return KWindow::doMouseExited(E); }
int32_t TumbalWindow::doMouseDown(KMouseEvent& E) { return KWindow::doMouseDown(E); }
int32_t TumbalWindow::doMouseMoved(KMouseEvent& E) { return KWindow::doMouseMoved(E); }
int32_t TumbalWindow::doMouseUp(KMouseEvent& E) { return KWindow::doMouseUp(E); }

void TumbalWindow::updateTitle() { knsNotYetImplemented("void TumbalWindow::updateTitle()"); }
void TumbalWindow::setUpPage() { knsNotYetImplemented("void TumbalWindow::setUpPage()"); }
void TumbalWindow::resetModes() { knsNotYetImplemented("void TumbalWindow::resetModes()"); }
void TumbalWindow::resetForNewTape() { knsNotYetImplemented("void TumbalWindow::resetForNewTape()"); }
void TumbalWindow::enterPlayMode() { windowMode = Playing; }
void TumbalWindow::leavePlayMode() { windowMode = StoryEditing; }
void TumbalWindow::restartCursorTimer() { }

void TumbalWindow::refreshCurrentElement(bool) { knsNotYetImplemented("void TumbalWindow::refreshCurrentElement(bool)"); }
void TumbalWindow::highlightCurrentElement() { knsNotYetImplemented("void TumbalWindow::highlightCurrentElement()"); }
void TumbalWindow::endHighlight(bool) { }
void TumbalWindow::setWaitWarning(int32_t) { }
void TumbalWindow::stopWaitWarning() { }
void TumbalWindow::toggleIndicator() { }
void TumbalWindow::stopIndicator() { }
void TumbalWindow::updateMenus() { }
void TumbalWindow::endPlay() { TumbalActions::getActions().endPlay(); }

void TumbalWindow::rebuildBrushSprite() { knsNotYetImplemented("void TumbalWindow::rebuildBrushSprite()"); }
void TumbalWindow::showBrushCursor() { }
void TumbalWindow::hideBrushCursor() { }
void TumbalWindow::beginStroke(const KGraphicPoint&, int32_t) { knsNotYetImplemented("void TumbalWindow::beginStroke()"); }
void TumbalWindow::continueStroke(const KGraphicPoint&, int32_t) { knsNotYetImplemented("void TumbalWindow::continueStroke()"); }
void TumbalWindow::endStroke(const KGraphicPoint&, int32_t) { knsNotYetImplemented("void TumbalWindow::endStroke()"); }

void TumbalWindow::closeEditors() { editState = NotEditing; }
void TumbalWindow::endEditText() { }
void TumbalWindow::closeEditImage() { }
void TumbalWindow::closeEditMovie() { }
void TumbalWindow::endEditActorPosition() { }
void TumbalWindow::endClipboardPlacement(bool) { }
