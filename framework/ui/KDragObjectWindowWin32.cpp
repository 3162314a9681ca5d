/*
 * Creates, destroys and answers messages for the native child window of one drag object. Creation
 * links both sides, with a window property that names the object and a handle stored in the
 * object, and destruction undoes both links. The message handler takes effect once
 * installDragObjectWindowWin32 has registered it.
 */
#include "ui/KDragObjectWindowWin32.h"

#include "graphics/KGraphicDevice.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KApplication.h"
#include "kernel/win32/KWindowClassesWin32.h"
#include "kernel/win32/KWindowProcWin32.h"
#include "platform/EventLoop.h"
#include "platform/GraphicDevice.h"
#include "platform/Messages.h"
#include "ui/KDragObject.h"
#include "ui/KWindow.h"

#include <string>

platform::WindowHandle createDragObjectWindowWin32(KDragObject& D)
{
    KWindow* W = D.getWindowPointer();
    if (!W || !W->getNativeWindow())
        return nullptr;
    const KGraphicRectangle R = D.getBounds();
    platform::WindowCreation creation;
    creation.exStyle = platform::WS_EX_TOPMOST;
    creation.className = kDragObjectWindowClassName;
    if (KApplication* app = KApplication::getApplication()) {
        const KString& name = app->getName();
        // An application name without text leaves the title as it was.
        if (name.getText())
            creation.title.assign(name.getText(), static_cast<size_t>(name.getLength()));
    }
    creation.style = platform::WS_CHILD | platform::WS_VISIBLE | platform::WS_BORDER;
    creation.x = R.getX();
    creation.y = R.getY();
    creation.width = R.getWidth();
    creation.height = R.getHeight();
    creation.parent = W->getNativeWindow();
    platform::WindowHandle window = platform::createWindow(creation);
    if (!window)
        return nullptr;
    platform::setProperty(window, kDragObjectPropertyName, reinterpret_cast<intptr_t>(&D));
    platform::showWindow(window, platform::SW_SHOW);
    platform::NativeMessage m;
    // Messages already waiting for the new window, such as its first paint, are handled at once.
    // The object does not name this window until the loop is done.
    while (platform::peekMessage(m, window, true))
        platform::dispatchMessage(m);
    D.setNativeWindow(window);
    return window;
}

void destroyDragObjectWindowWin32(platform::WindowHandle window)
{
    if (!window)
        return;
    // The object must not go on naming a window that is gone.
    auto* D = reinterpret_cast<KDragObject*>(platform::getProperty(window, kDragObjectPropertyName));
    // The object may have been given another window since, and that link must stay. The property
    // is an uncounted pointer, so this has to run while the object is alive.
    if (D && D->getNativeWindow() == window)
        D->resetNativeWindow();
    platform::removeProperty(window, kDragObjectPropertyName);
    platform::destroyWindow(window);
}

platform::LResult handleDragObjectWindowMessageWin32(
    platform::WindowHandle window, uint32_t message, platform::WParam wParam, platform::LParam lParam)
{
    switch (message) {
    case platform::WM_PAINT: {
        platform::PaintInfo paint;
        // The begin and end pair marks the area as painted; without it Windows would go on sending
        // WM_PAINT.
        platform::beginPaint(window, paint);
        auto context = platform::DeviceContext::createForWindow(window);
        KGraphicDevicePtr device(new KGraphicDevice());
        if (context)
            device->setNativeDevice(createAndInitNativeDeviceWin32(context.get()));
        platform::endPaint(window, paint);
        // The native device was made from context, so it goes first; context lives until the block
        // ends.
        device->disposeNativeDevice();
        return 0;
    }
    case platform::WM_ERASEBKGND:
        // A nonzero answer tells Windows the background is dealt with, so it does not fill it.
        return 1;
    default:
        return platform::defaultWindowProc(window, message, wParam, lParam);
    }
}

void installDragObjectWindowWin32() { setDragObjectWindowHandlerWin32(&handleDragObjectWindowMessageWin32); }
