#pragma once

#include "ImageWidgetsFixture.h"
#include "kernel/KActionEvent.h"
#include "kernel/KKeyEvent.h"
#include "platform/Input.h"
#include "platform/WindowTesting.h"
#include "widgets/KArrangementIGO.h"
#include "widgets/KDisclosureIGO.h"
#include "widgets/KImageIGO.h"
#include "widgets/KInteractiveGraphicObject.h"
#include "widgets/KListArrangementIGO.h"
#include "widgets/KListBoxControl.h"
#include "widgets/KStaticTextIGO.h"

#include <cstdint>
#include <string>
#include <vector>

namespace widgetstest {

template <class T> using KThingPtrOf = KPtrOf<T, KThingPtr>;

// An 8-bit 0xRRGGBB of a colour.
inline uint32_t rgbOf(const KColor& C)
{
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
}

// A graphic object of any kind whose action hook records the types of the
// actions that reach it (its own and those climbing from its children).
template <class Base> class ActionRecorder : public Base {
public:
    bool handleAction(KActionEvent& E) override
    {
        actions.push_back(E.getType());
        return Base::handleAction(E);
    }
    std::vector<int32_t> actions;
};

// The controls fixture with the graphic objects and the list box
// registered, and an off-screen canvas to draw them on.
class GraphicObjectsFixture : public ImageWidgetsFixture {
public:
    GraphicObjectsFixture()
    {
        KClass* igo = KInteractiveGraphicObject::registerClass(
            "KInteractiveGraphicObject", KInteractiveElement::getStaticClass(), 1);
        KClass* arrangement = KArrangementIGO::registerClass("KArrangementIGO", igo, 1);
        KDisclosureIGO::registerClass("KDisclosureIGO", igo, 1);
        KImageIGO::registerClass("KImageIGO", igo, 1);
        KListArrangementIGO::registerClass("KListArrangementIGO", arrangement, 1);
        KStaticTextIGO::registerClass("KStaticTextIGO", igo, 1);
        KListBoxControl::registerClass("KListBoxControl", KControl::getStaticClass(), 1);
    }

    // A white canvas of W x H.
    static KImagePtr canvas(int16_t w, int16_t h, KStandardColor fill = kColorWhite)
    {
        KImagePtr image(new KImage());
        image->create(KGraphicSize(w, h));
        image->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, w, h), KColor(fill));
        return image;
    }
    static uint32_t at(KImage& image, int x, int y)
    {
        return rgbOf(image.getGraphicDevice().getPixel(int16_t(x), int16_t(y)));
    }

    // An image object showing one opaque colour, stretched, without margin.
    static KImageIGOPtr block(Rgb colour, int32_t w, int32_t h)
    {
        KImageIGOPtr item(new KImageIGO());
        KAlphaImagePtr picture = solid(int16_t(std::max(1, w)), int16_t(std::max(1, h)), colour);
        item->setNormalImage(*picture);
        item->setPlacement(KImageIGO::Stretched);
        item->setMargin(0);
        item->setSize(KWideSize(w, h));
        return item;
    }

    static KKeyEvent key(int32_t code)
    {
        KKeyEvent E;
        E.setKeyCode(code);
        return E;
    }

    // Holds Shift down (or lets it go) through the window's own messages.
    static void setShift(KWindow& W, bool down)
    {
        if (platform::isKeyDown(platform::VK_SHIFT) == down)
            return;
        platform::synthetic::sendKey(W.getNativeWindow(), down, platform::VK_SHIFT);
        pump();
    }
};

inline constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF,
                          kBlack = 0x000000, kCyan = 0x00FFFF;

}
