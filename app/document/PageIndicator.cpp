/*
 * Shows one of two signs on the page and blinks it with a timer. attach puts both sprites into the
 * view's tool layer, setWaitWarning shows one and starts the timer, and each tick runs toggle
 * until stop or detach. The shown flag follows the visible phase of the blink, so it is also false
 * in the dark phase while the timer still runs.
 */
#include "app/document/PageIndicator.h"

#include "animation/KSpriteLayer.h"
#include "graphics/KAlphaImage.h"

namespace {

KSpritePtr makeSign(int16_t Picture, int16_t Mask)
{
    KAlphaImagePtr image(new KAlphaImage());
    image->createFromResources(Picture, Mask);
    image->setAlphaMode(2);
    KSpritePtr sprite(new KSprite());
    sprite->addImage(*image);
    sprite->setPosition(704.0f, 16.0f);
    sprite->hide();
    return sprite;
}

}

PageIndicator::PageIndicator()
    : waitSprite(makeSign(16702, 16703))
    , pauseSprite(makeSign(16700, 16701))
    , blinkTimer(new KTimer())
{
    blinkTimer->setPeriod(1000);
    blinkTimer->setRepeat(1);
}

PageIndicator::~PageIndicator() { detach(); }

void PageIndicator::attach(TumbalSpriteSystem& View)
{
    // Takes the signs out of an earlier view first. This also drops the tape, so setTape has to
    // come after attach.
    detach();
    view.setObject(View);
    KSpriteLayer& layer = View.getToolSpriteLayer();
    for (KSprite* sign : { &getPauseSprite(), &getWaitSprite() }) {
        sign->hide();
        layer.addSprite(*sign);
    }
    blinkTimer->setTarget(*this);
}

void PageIndicator::detach()
{
    if (blinkTimer.hasObject()) {
        blinkTimer->stop();
        blinkTimer->resetTarget();
    }
    shown = false;
    tape.releaseObject();
    if (!view.hasObject())
        return;
    if (view->hasToolSpriteLayer()) {
        KSpriteLayer& layer = view->getToolSpriteLayer();
        for (KSprite* sign : { &getPauseSprite(), &getWaitSprite() }) {
            sign->hide();
            if (layer.contains(*sign))
                layer.removeSprite(*sign);
        }
    }
    view.releaseObject();
}

void PageIndicator::redraw()
{
    if (view.hasObject())
        view->getSpriteSystem().redraw();
}

void PageIndicator::setWaitWarning(int32_t Kind)
{
    if (Kind != 1 && Kind != 2) {
        stop();
        return;
    }
    if (!view.hasObject())
        return;
    // Restarting the timer gives the new sign a full period before the first tick hides it.
    blinkTimer->stop();
    blinkTimer->start();
    float x = 704.0f;
    KSpriteSystem& system = view->getSpriteSystem();
    // A background 800 wide gives 800 - 96 = 704, the same as the fallback; one 640 wide gives
    // 544.
    if (system.hasBackground())
        x = static_cast<float>(system.getBackground().getSize().getWidth() - 96);
    for (KSprite* sign : { &getPauseSprite(), &getWaitSprite() })
        sign->setPosition(x, 16.0f);
    (Kind == 2 ? getWaitSprite() : getPauseSprite()).hide();
    (Kind == 2 ? getPauseSprite() : getWaitSprite()).show();
    redraw();
    shown = true;
}

void PageIndicator::toggle()
{
    // The sign is picked anew for each visible phase, so a tape paused during a wait changes the
    // sign at a later blink.
    if (shown) {
        getPauseSprite().hide();
        getWaitSprite().hide();
    } else if (tape.hasObject() && tape->getState() == Tape::kPaused) {
        getPauseSprite().show();
    } else {
        getWaitSprite().show();
    }
    redraw();
    shown = !shown;
}

void PageIndicator::stop()
{
    if (shown) {
        getPauseSprite().hide();
        getWaitSprite().hide();
        shown = false;
        redraw();
    }
    // Outside the test, since the timer also runs in the dark phase, when shown is false.
    blinkTimer->stop();
}

void PageIndicator::handleTimer(KTimer& Timer)
{
    if (&Timer == blinkTimer.getObjectPointer())
        toggle();
}
