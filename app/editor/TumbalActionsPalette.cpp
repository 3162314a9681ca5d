#include "app/document/TumbalActions.h"

#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "core/KFileType.h"
#include "core/KPath.h"
#include "kernel/KApplication.h"
#include "animation/KSpriteSystem.h"
#include "kernel/KNativeDisplay.h"
#include "ui/KDialogHandler.h"

// The commands of the tool palette's buttons and the colour palette
// commands of the File menu: editor only, since they reach the palette and
// the main window.

namespace {

// The colour palette kind as the application registered it, else one made
// here with the same extension, type and creator.
KFileType colorPaletteType()
{
    auto* tumbal = dynamic_cast<TumbalApplication*>(KApplication::getApplication());
    if (tumbal && tumbal->colorPaletteType != 0 && KFileTypeHandler::hasAssociation(tumbal->colorPaletteType))
        return KFileTypeHandler::getAssociation(tumbal->colorPaletteType);
    if (KFileTypeHandler::hasAssociation(KString("TUC")))
        return KFileTypeHandler::getAssociation(KString("TUC"));
    KFileType type;
    type.setExtension(KString("TUC"));
    type.setMacType(KString("TSXP"));
    type.setMacCreator(KString("TSUX"));
    return type;
}

void startInDocFolder()
{
    auto* tumbal = dynamic_cast<TumbalApplication*>(KApplication::getApplication());
    if (tumbal && KDialogHandler::hasDialogHandler())
        KDialogHandler::getDialogHandler().setDirectory(tumbal->getDocFolder());
}

// The tape the window shows, unless it plays; editors closed first.
bool tapeToMove(TapePtr& Out)
{
    Out.releaseObject();
    if (!TumbalWindow::existsTumbalWindow())
        return false;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    if (!window.getTape(Out) || Out->isPlaying())
        return false;
    window.endEditText();
    window.closeEditImage();
    window.closeEditMovie();
    window.endEditActorPosition();
    return true;
}

}

void TumbalActions::loadColors()
{
    if (!ToolPalette::existsToolPalette())
        return;
    startInDocFolder();
    KFileReferencePtr file(new KFileReference());
    const KFileType type = colorPaletteType();
    if (!KDialogHandler::hasDialogHandler()
        || !KDialogHandler::getDialogHandler().doOpenFileDialog(*file, type, KApplication::translate("Load Colors")))
        return;
    ToolPalette::getToolPalette().loadColors(*file);
}

void TumbalActions::saveColors()
{
    if (!ToolPalette::existsToolPalette())
        return;
    startInDocFolder();
    // The proposed name is shown only for a file in an existing folder:
    // the one the dialog starts in.
    KPath proposed;
    if (KDialogHandler::hasDialogHandler())
        proposed = KDialogHandler::getDialogHandler().getDirectory().getPath();
    proposed.setFileName(KApplication::translate("Color Palette"));
    proposed.setExtension(KString("TUC"));
    KFileReferencePtr file(new KFileReference(proposed));
    const KFileType type = colorPaletteType();
    if (!KDialogHandler::hasDialogHandler()
        || !KDialogHandler::getDialogHandler().doSaveFileDialog(*file, type, KApplication::translate("Save Colors")))
        return;
    ToolPalette::getToolPalette().saveColors(*file);
}

void TumbalActions::stepForward()
{
    TapePtr tape;
    if (tapeToMove(tape))
        tape->stepForward();
}

void TumbalActions::stepBack()
{
    TapePtr tape;
    if (tapeToMove(tape))
        tape->stepBack();
}

void TumbalActions::goToBeginning()
{
    TapePtr tape;
    if (tapeToMove(tape))
        tape->goToLockOrStart();
}

void TumbalActions::goToEnd()
{
    TapePtr tape;
    if (tapeToMove(tape))
        tape->goToEnd();
}

void TumbalActions::placeToolPalette()
{
    if (!ToolPalette::existsToolPalette() || !TumbalWindow::existsTumbalWindow())
        return;
    ToolPalette& palette = ToolPalette::getToolPalette();
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    // The page on the screen: the sprite system's rectangle in the window,
    // or the window's client area before it has one.
    KGraphicRectangle page = window.getFrameRectangle();
    if (window.hasSpriteSystem()) {
        const KGraphicRectangle R = window.getSpriteSystem().getSpriteSystem().getRectangle();
        page = KGraphicRectangle(static_cast<int16_t>(R.getX() + page.getX()), static_cast<int16_t>(R.getY() + page.getY()),
            R.getWidth(), R.getHeight());
    }
    const int32_t screenHeight = knsGetScreenHeight();
    KGraphicRectangle P = palette.getFrameRectangle();
    const bool inLowerHalf = P.getY() - 32 >= screenHeight / 2;
    const KGraphicRectangle band = inLowerHalf
        ? KGraphicRectangle(page.getX(), 0, page.getWidth(), page.getY())
        : KGraphicRectangle(page.getX(), static_cast<int16_t>(page.getY() + page.getHeight()), page.getWidth(),
              static_cast<int16_t>(screenHeight - (page.getY() + page.getHeight())));
    int32_t x = band.getX() + band.getWidth() / 2 - P.getWidth() / 2;
    int32_t y = band.getY() + band.getHeight() / 2 - P.getHeight() / 2;
    if (inLowerHalf && y < 32)
        y = 32;
    if (!inLowerHalf && y + P.getHeight() > screenHeight)
        y = screenHeight - P.getHeight();
    // Back down it lies against the window again, where it opened: the
    // band's middle would leave it a little lower than that.
    int16_t below = 0;
    if (!inLowerHalf && palette.topBelowMainWindow(below))
        y = below;
    palette.moveTo(KGraphicPoint(static_cast<int16_t>(x), static_cast<int16_t>(y)));
}
