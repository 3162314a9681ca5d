#pragma once

#include "ui/KWindow.h"

// A window for a drawing context this platform does not offer: it never
// opens a native window, and its hooks take their events as handled.
class KOpenGLWindow : public KWindow {
    K_DECLARE_CLASS(KOpenGLWindow)
public:
    KOpenGLWindow();
    ~KOpenGLWindow() override;

    virtual void initContext();
    virtual int32_t resizeContext(KWindowEvent& E);
    virtual int32_t drawContext(KWindowEvent& E);

    void idle() override;
    void open(OpenMode Mode) override;
    void close() override;
    bool doUpdate(KWindowEvent& E) override;
    bool doResized(KWindowEvent& E) override;
    bool doMoved(KWindowEvent& E) override;
};

K_DECLARE_PTR(KOpenGLWindow, KWindowPtr);
