/*
 * Shows a strip of rows, one for each entry of a bag of sprites, and lets the user pick one. The
 * bag must be set before open, which builds the rows and lists the dialog as an idle task; idle
 * then moves new frames from changed sprites into their rows. Row and bag entry share the same
 * index, and both idle and the index stored by OK rely on that. Closing ends the idle calls and
 * detaches the actors' timers.
 */
#include "app/dialogs/SpriteSelectorDialog.h"

#include "animation/KSprite.h"
#include "app/actors/Actor.h"
#include "controls/KControlActionEvent.h"
#include "kernel/KApplication.h"
#include "widgets/KImageIGO.h"
#include "widgets/KListArrangementIGO.h"

K_DEFINE_CLASS(SpriteSelectorDialog)

namespace {

constexpr int32_t kReleased = 4;
constexpr int32_t kSideBySide = 0;

// The sprite's picture at its current frame; null without one.
KGraphicObject* currentPicture(const KSprite& S)
{
    const KBag& images = S.getImages();
    const int32_t frame = S.getCurrentFrame();
    // The current frame can lie outside the image bag, for example frame 0 of a sprite without
    // images. An entry that is no graphic object also gives null, through the cast.
    if (frame < 0 || frame >= images.getSize())
        return nullptr;
    return dynamic_cast<KGraphicObject*>(&images.getAt(frame));
}

}

SelectorFrames& SpriteSelectorDialog::frames()
{
    // One record shared by all selectors of this class, so a later dialog starts from the frame an
    // earlier one left.
    static SelectorFrames f;
    return f;
}

SpriteSelectorDialog::SpriteSelectorDialog()
{
    ImageSelectorDialog::build(*this, frames().initial, message, list, "Select Sprite");
}

SpriteSelectorDialog::~SpriteSelectorDialog()
{
    // A playing sprite is held by its own timer.
    stopSprites();
    sprites.releaseObject();
    list.releaseObject();
    message.releaseObject();
}

void SpriteSelectorDialog::stopSprites()
{
    if (!sprites.hasObject())
        return;
    // Only actors have their timer detached; other entries in the bag are passed over.
    const KBag& bag = getSprites();
    for (int32_t i = 0; i < bag.getSize(); ++i)
        if (auto* actor = dynamic_cast<Actor*>(&bag.getAt(i)))
            actor->detachTimer();
}

void SpriteSelectorDialog::setSprites(KBag& Sprites) { sprites.setObject(Sprites); }

void SpriteSelectorDialog::releaseSprites()
{
    // The timers are detached while the bag is still reachable; after the release stopSprites
    // would find nothing to stop.
    stopSprites();
    sprites.releaseObject();
}

bool SpriteSelectorDialog::getSprites(KBagPtr& Out) const
{
    Out.releaseObject();
    if (!sprites.hasObject())
        return false;
    Out.setObject(getSprites());
    return true;
}

void SpriteSelectorDialog::setMessage(const KString& Text) { getMessage().setText(Text); }

void SpriteSelectorDialog::open(OpenMode Mode)
{
    KListBoxControl& rows = getList();
    rows.beginUpdate();
    rows.setOrientation(kSideBySide);
    if (sprites.hasObject()) {
        const KBag& bag = getSprites();
        for (int32_t i = 0; i < bag.getSize(); ++i) {
            // An entry that is no sprite is treated like a sprite without a picture and gets an
            // empty row.
            auto* sprite = dynamic_cast<KSprite*>(&bag.getAt(i));
            KGraphicObject* picture = sprite ? currentPicture(*sprite) : nullptr;
            // A row without a picture keeps its place, so rows and sprites
            // stay numbered alike.
            KInteractiveGraphicObjectPtr row(picture
                    ? static_cast<KInteractiveGraphicObject*>(ImageSelectorDialog::newRow(*picture))
                    : new KImageIGO());
            // An empty row has no picture to take its size from, so it is given the standard side
            // and margin. The cast holds because this branch created a KImageIGO.
            if (!picture) {
                row->setSize(KWideSize(ImageSelectorDialog::kRowSide, ImageSelectorDialog::kRowSide));
                static_cast<KImageIGO&>(*row).setMargin(ImageSelectorDialog::kRowMargin);
            }
            rows.addItem(*row);
        }
    }
    rows.endUpdate();
    // The value is dropped here and read by the next line; the variable has to be set before open.
    static_cast<void>(getVariable(KString("SpriteIndex")));
    rows.selectItem(ImageSelectorDialog::shortOf(*this, "SpriteIndex"));
    ImageSelectorDialog::applyRememberedFrame(*this, frames());
    KDialog::open(Mode);
    // Only a dialog that really opened becomes an idle task; close removes it again.
    if (!isOpen())
        return;
    if (KApplication* app = KApplication::getApplication())
        app->addBoundedIdleTask(*this, *this);
}

void SpriteSelectorDialog::idle()
{
    if (!sprites.hasObject() || !list.hasObject() || !list->hasListArrangement())
        return;
    const KBag& bag = getSprites();
    KListArrangementIGO& rows = list->getListArrangement();
    // Bounded by both counts, because the bag may have changed size since open built the rows.
    for (int32_t i = 0; i < bag.getSize() && i < rows.getIGOCount(); ++i) {
        auto* sprite = dynamic_cast<KSprite*>(&bag.getAt(i));
        if (!sprite || !sprite->getSpriteFlags().isSet(KSprite::ChangedFlag))
            continue;
        // Cleared before the picture is looked up, so a change without a usable picture is not
        // tried again on every pass.
        sprite->getSpriteFlags().reset(KSprite::ChangedFlag);
        KGraphicObject* picture = currentPicture(*sprite);
        auto* row = dynamic_cast<KImageIGO*>(&rows.getIGO(i));
        if (!picture || !row)
            continue;
        // All three states get the same picture, or a rolled-over or pressed row would show an old
        // frame.
        row->setNormalImage(*picture);
        row->setRolloverImage(*picture);
        row->setPressedImage(*picture);
        row->invalidate();
    }
}

bool SpriteSelectorDialog::doControlAction(KControlActionEvent& E)
{
    if (E.getType() != kReleased || !E.hasControl())
        return false;
    KControl& acting = E.getControl();
    const bool ok = hasOKButton() && &acting == &getOKButton();
    const bool cancel = hasCancelButton() && &acting == &getCancelButton();
    // Stores -1 when no row is selected. Cancel leaves the variable as it was.
    if (ok)
        ImageSelectorDialog::storeShort(*this, "SpriteIndex", getSelection());
    if (ok || cancel)
        frames().initial = getFrameRectangle();
    return false;
}

void SpriteSelectorDialog::close()
{
    if (KApplication* app = KApplication::getApplication())
        app->removeIdleTask(*this);
    // Nothing plays behind a closed selector.
    stopSprites();
    frames().remembered.rememberAtClose(*this);
    KDialog::close();
}
