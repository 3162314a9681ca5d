/*
 * Overrides the window's operations with empty bodies that do not call KWindow, so its own
 * handling is skipped; the event hooks just return 1 or true whatever the event holds.
 */
#include "widgets/KOpenGLWindow.h"

K_DEFINE_CLASS(KOpenGLWindow)

KOpenGLWindow::KOpenGLWindow() = default;

KOpenGLWindow::~KOpenGLWindow() = default;

void KOpenGLWindow::initContext() { }

int32_t KOpenGLWindow::resizeContext(KWindowEvent&) { return 1; }

int32_t KOpenGLWindow::drawContext(KWindowEvent&) { return 1; }

void KOpenGLWindow::idle() { }

void KOpenGLWindow::open(OpenMode) { }

void KOpenGLWindow::close() { }

bool KOpenGLWindow::doUpdate(KWindowEvent&) { return true; }

bool KOpenGLWindow::doResized(KWindowEvent&) { return true; }

bool KOpenGLWindow::doMoved(KWindowEvent&) { return true; }
