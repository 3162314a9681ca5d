#pragma once

// The controls' fixture with the widget classes bound and registered, a
// keyboard manager, and a window that records which control each action
// names when it arrives.

#include "controls/ControlsFixture.h"
#include "core/KVariable.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Messages.h"
#include "platform/RichEdit.h"
#include "platform/WindowTesting.h"
#include "widgets/KToolsLibrary.h"
#include "widgets/KWidgetClassBinding.h"

#include <sstream>
#include <string>
#include <vector>

namespace widgetstest {

struct Arrival {
    int32_t type;
    const KControl* control;
    const KControlActionEvent* event;
    std::string part;
};

class ArrivalWindow : public KWindow {
public:
    bool doControlAction(KControlActionEvent& E) override
    {
        KControlPtr C;
        E.getControl(C);
        std::string part;
        if (E.hasParameter(KString("ControlPart")))
            part = E.getParameter(KString("ControlPart")).getString().getBytes();
        arrivals.push_back({ E.getType(), static_cast<const KControl*>(C.getObjectPointer()), &E, part });
        return true;
    }
    std::vector<Arrival> arrivals;
};

// "x,y,w,h" of a frame, and of a native window's place in its parent.
inline std::string rect(const KGraphicRectangle& R)
{
    std::ostringstream s;
    s << R.getX() << "," << R.getY() << "," << R.getWidth() << "," << R.getHeight();
    return s.str();
}

class WidgetsFixture : public controlstest::ControlsFixture {
public:
    WidgetsFixture()
    {
        bindWidgetClasses();
        KToolsLibrary::registerClasses();
        createKeyboardManager();
    }
    ~WidgetsFixture() { releaseKeyboardManager(); }

    ArrivalWindow& openArrivalWindow()
    {
        auto* W = new ArrivalWindow();
        KWindowPtr hold(*W);
        held.push_back(hold);
        W->setFrame(KGraphicRectangle(50, 50, 400, 300));
        W->open(OpenAndShow);
        return *W;
    }

    template <class T> static T& place(KWindow& W, T* control, const KGraphicRectangle& frame)
    {
        KControlPtr hold(*control);
        control->setFrame(frame);
        layerOf(W).addControl(*control);
        return *control;
    }

    // The part's frame, and where its native window lies in its native
    // parent when it has one; both must read the same.
    static std::string placeOf(KControl& part)
    {
        const std::string frame = rect(part.getFrame());
        if (!part.hasNativeControl())
            return frame;
        const platform::NativeRect r = placeInParent(getControlHWNDWin32(part));
        std::ostringstream s;
        s << r.left << "," << r.top << "," << (r.right - r.left) << "," << (r.bottom - r.top);
        return s.str() == frame ? frame : frame + " but natively " + s.str();
    }

    static void key(platform::WindowHandle h, uint32_t vk, const std::string& text)
    {
        platform::synthetic::sendKey(h, true, vk, text);
        platform::synthetic::sendKey(h, false, vk, {});
    }
    static void type(platform::WindowHandle h, const std::string& ascii)
    {
        for (char c : ascii) {
            // Punctuation has keys of its own; its codes would be other keys.
            uint32_t vk = (c >= 'a' && c <= 'z') ? uint32_t(c - 'a' + 'A') : uint32_t(c);
            if (c == '.')
                vk = 0xBE;
            else if (c == '-')
                vk = 0xBD;
            else if (c == '+')
                vk = 0xBB;
            key(h, vk, std::string(1, c));
        }
    }
    static std::string shown(KControl& C) { return platform::richEditShownText(getControlHWNDWin32(C)); }
};

}
