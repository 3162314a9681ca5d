#pragma once

#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "kernel/KMouseEvent.h"
#include "widgets/KInteractiveGraphicObject.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace widgetstest {

// A graphic object that writes down every mouse and key call its host makes,
// with the point it was given, accepts a press as told and fills what it is
// drawn into with one colour.
class ProbeObject : public KInteractiveGraphicObject {
public:
    explicit ProbeObject(std::vector<std::string>* Log = nullptr, const char* Name = "probe")
        : log(Log)
        , name(Name)
    {
    }

    void mouseInside(const KWidePoint& P, bool inside) override
    {
        note("inside", P);
        KInteractiveGraphicObject::mouseInside(P, inside);
    }
    void mouseLeft(const KWidePoint& P) override
    {
        note("left", P);
        getFlags().reset(MouseInsideFlag);
    }
    bool mouseDown(const KWidePoint& P, KMouseEvent&) override
    {
        note("down", P);
        if (acceptsPress)
            getFlags().set(PressedFlag);
        return acceptsPress;
    }
    void mouseDragged(const KWidePoint& P) override { note("drag", P); }
    void mouseStillDown(const KWidePoint& P) override { note("still", P); }
    void mouseMoved(const KWidePoint& P) override { note("moved", P); }
    void mouseUp(const KWidePoint& P) override
    {
        note("up", P);
        getFlags().reset(PressedFlag);
    }
    bool handleKeyEvent(KKeyEvent&) override
    {
        note("key");
        return takesKeys;
    }
    bool handleFocusIn(KKeyEvent&) override
    {
        note("focusIn");
        return takesKeys;
    }
    bool handleFocusOut(KKeyEvent&) override
    {
        note("focusOut");
        return takesKeys;
    }
    void draw(KGraphicDevice& Dev, const KGraphicRectangle& Dst) override
    {
        drawnInto.push_back(Dst);
        Dev.paintRectangle(Dst, colour);
    }
    void act(uint32_t kind) { postAction(kind); }

    std::vector<std::string>* log;
    std::string name;
    bool acceptsPress = true;
    bool takesKeys = false;
    KColor colour = KColor(kColorRed);
    std::vector<KGraphicRectangle> drawnInto;

private:
    void note(const char* what, const KWidePoint& P)
    {
        if (log)
            log->push_back(
                name + " " + what + " " + std::to_string(P.getX()) + "," + std::to_string(P.getY()));
    }
    void note(const char* what)
    {
        if (log)
            log->push_back(name + " " + what);
    }
};

using ProbeObjectPtr = KPtrOf<ProbeObject, KInteractiveGraphicObjectPtr>;

// The notes of a log in their order, joined by "|".
inline std::string joined(const std::vector<std::string>& Log)
{
    std::string out;
    for (const std::string& l : Log)
        out += (out.empty() ? "" : "|") + l;
    return out;
}

// One row of a table of mouse events: the event and its window point, what
// the host answers and what the probes are told, joined (null: nothing).
struct MouseStep {
    int32_t type;
    int32_t x, y;
    int32_t answer;
    const char* told;
};

// "x,y,w,h" of a rectangle.
inline std::string rectText(const KGraphicRectangle& R)
{
    std::ostringstream s;
    s << R.getX() << "," << R.getY() << "," << R.getWidth() << "," << R.getHeight();
    return s.str();
}

// A mouse event at a window point, as the layers hand it on.
inline KEventPtr mouseAt(KWindow& W, int32_t type, int32_t x, int32_t y)
{
    KMouseEvent* E = new KMouseEvent();
    KEventPtr hold(*E);
    E->setType(type);
    E->setWindow(W);
    E->setPosition(KWidePoint(x, y));
    return hold;
}

}
