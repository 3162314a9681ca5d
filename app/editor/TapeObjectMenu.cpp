/*
 * Builds a one-column pop-up of element kinds and paints its cells itself. The item ID carries the
 * kind through the whole class: buildItems stores it, doDrawItem turns it into a name and a
 * picture, and doMenuItem keeps it as the selection. The owner reads that selection back
 * afterwards through getSelectedKind.
 */
#include "app/editor/TapeObjectMenu.h"

#include "app/tape/TapeObject.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KFont.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KGraphicRectangle.h"
#include "graphics/KImage.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextLineObject.h"
#include "kernel/KApplication.h"
#include "ui/KCustomMenuItem.h"
#include "ui/KMenuEvent.h"

#include <memory>

K_DEFINE_CLASS(TapeObjectMenu)

namespace {

// The kinds top to bottom; the macro kind and actors are not offered.
constexpr int32_t kOrder[TapeObjectMenu::kItemCount] = { TapeObject::kNone, TapeObject::kStroke,
    TapeObject::kText, TapeObject::kImage, TapeObject::kMovie, TapeObject::kSound, TapeObject::kSpeech,
    TapeObject::kWipeOut, TapeObject::kWait, TapeObject::kPause };

// By type code 0 to 12; the actor motion has no picture.
constexpr int16_t kPictures[] = { 20000, 20008, 20001, 20002, 20006, 20009, 20005, 20007, 20011, 20004, 20003,
    20010, 0 };

// The cell is laid out by these numbers: the picture starts 3 pixels in and ends at 43, the text
// runs from 47 to 143, and the cell is 146 wide.
constexpr int16_t kPictureWidth = 40;
constexpr int16_t kPictureHeight = 20;
constexpr int16_t kTextLeft = 47;
constexpr int16_t kTextTop = 6;
constexpr int16_t kTextWidth = 96;
constexpr double kTextPoints = 9.0;
constexpr int32_t kTextPlatform = 2;

}

TapeObjectMenu::TapeObjectMenu()
{
    // No translation row: the title stays English in every language.
    setTitle(KString("Tape Object"));
    buildItems();
}

TapeObjectMenu::~TapeObjectMenu() = default;

void TapeObjectMenu::buildItems()
{
    createItems(KGraphicSize(kItemWidth, kItemHeight), 1, kItemCount);
    // Items count from 1 and kOrder from 0, so kOrder[1], the stroke, goes to item 2. The second
    // bound guards against a menu that holds fewer items than asked for.
    for (int32_t i = 0; i < kItemCount && i < getNumberOfItems(); ++i)
        getItemAt(i + 1).setID(kOrder[i]);
}

int16_t TapeObjectMenu::pictureOfKind(int32_t Kind)
{
    // The table has 13 entries, so codes -1 and 13 are turned away before the index is used, while
    // 12 reads the 0 at its end.
    if (Kind < 0 || Kind >= static_cast<int32_t>(sizeof kPictures / sizeof kPictures[0]))
        return 0;
    return kPictures[Kind];
}

bool TapeObjectMenu::doMenuItem(KMenuEvent& Event)
{
    if (Event.hasMenuItem())
        selectedKind = Event.getMenuItem().getID();
    return true;
}

bool TapeObjectMenu::doDrawItem(KMenuEvent& Event)
{
    if (getColumns() == 0 || getRows() == 0 || !Event.hasMenuItem())
        return false;
    auto* item = dynamic_cast<KCustomMenuItem*>(&Event.getMenuItem());
    if (!item)
        return false;
    const int32_t kind = item->getID();
    KGraphicDevicePtr device;
    KGraphicRectangle R;
    if (!item->createDrawDevice(device, R))
        return false;
    KGraphicDevice& D = device.getObject();
    // From here to the end there is no early return, because the saved clip region must be
    // restored and the device released. A new exit in between has to do both.
    D.saveClipRegion();
    R.setHeight(kItemHeight);
    D.setClipRectangle(R);
    KGraphicRectangle T(R);
    T.inset(1, 1);

    KColor textColor;
    if (item->isHighlighted()) {
        // The fill is one pixel smaller than the cell on each side, which leaves the border for
        // the frame drawn next.
        D.paintRectangle(T, KColor(kColorHighlight));
        D.frameRectangle(R, KColor(kColorSelection));
        textColor = KColor(kColorHighlightText);
    } else {
        D.paintRectangle(R, KColor(kColorMenu));
        textColor = KColor(kColorMenuText);
    }

    // The unique_ptr takes over the string from getTypeName and frees it on return. A string
    // without text is drawn as an empty name.
    const std::unique_ptr<KString> name(TapeObject::getTypeName(kind));
    KTextLinePtr line(new KTextLine());
    line->appendText(KApplication::translate(name->getText() ? name->getText() : ""),
        KFont(kStandardFontDialog, kTextPoints, kTextPlatform), textColor);
    KTextLineObjectPtr text(new KTextLineObject());
    text->setGraphicDevice(D);
    text->setTextLine(*line);
    text->draw(D,
        KGraphicRectangle(static_cast<int16_t>(R.getX() + kTextLeft), static_cast<int16_t>(R.getY() + kTextTop),
            kTextWidth, T.getHeight()));
    // The text object lets go of the device before the device itself is released below.
    text->removeGraphicDevice();

    D.setClipRectangle(R);
    if (const int16_t picture = pictureOfKind(kind)) {
        KImagePtr image(new KImage());
        image->createFromResource(picture);
        KGraphicRectangle at(R);
        // The inset of 3 on each side leaves 26 - 6 = 20 pixels of height, exactly the picture's.
        // A kind with picture 0 skips this block and shows its name alone.
        at.inset(3, 3);
        at.setSize(KGraphicSize(kPictureWidth, kPictureHeight));
        image->draw(D, at);
        image->disposeNativeImage();
    }
    D.restoreClipRegion();
    item->releaseDrawDevice(device);
    return true;
}
