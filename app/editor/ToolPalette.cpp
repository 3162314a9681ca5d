/*
 * Builds and runs the editor's tool palette: colour swatches, a brush size button, play and
 * navigation buttons, and a second row of buttons that insert elements. open() builds the
 * controls; their action events then reach handleControlAction, which changes the brush here or
 * hands the command to the tape and window code. Brush size and colour are painted on the size
 * button, and rebuildBrushCursor carries them to the main window. In the other direction,
 * updateControls and showCurrentElementKind set the buttons from the window mode and the tape
 * position. Code that fetches a button by reference has to run after buildControls.
 */
#include "app/editor/ToolPalette.h"

#include "app/document/TumbalActions.h"
#include "app/editor/ColorPaletteFile.h"
#include "app/editor/TumbalApplication.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/ActorAction.h"
#include "controls/KControlActionEvent.h"
#include "core/KFileSystem.h"
#include "core/KPath.h"
#include "graphics/KFont.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextBlockObject.h"
#include "graphics/KTextLine.h"
#include "kernel/KApplication.h"
#include "kernel/KCursorManager.h"
#include "kernel/KNativeDisplay.h"
#include "kernel/KNativeOS.h"
#include "kernel/win32/KNativeServicesWin32.h"

#include <algorithm>
#include <string>

K_DEFINE_CLASS(ToolPalette)

namespace {

// Action kinds of a control action event.
constexpr int32_t kPress = 1;
// Sent while the pointer moves with the button held; only the size button does anything with it.
constexpr int32_t kDrag = 2;
constexpr int32_t kRelease = 4;

constexpr int32_t kSizeButtonID = 17;
constexpr int32_t kPlayID = 18;
// Not a second button: updateControls gives the play button this ID while the window is playing,
// so the same control then dispatches to stopPressed.
constexpr int32_t kStopID = 19;
constexpr int16_t kLargeSide = 62;
constexpr int16_t kPaletteWidth = 640;
constexpr int16_t kConstructedHeight = 80;
constexpr int16_t kFullHeight = 129;
// The second row of buttons starts at y = 68, so a height of 67 ends just above it, while the
// first row and the swatches (down to y = 65) still fit.
constexpr int16_t kShortHeight = 67;

// One swatch of the constant table: its frame and its colour at start, in
// ID order (IDs run down each column).
struct SwatchRow {
    // The position in the table fixes the ID: entry i gets ID i + 1. Odd IDs therefore form the
    // upper row (y = 1) and even IDs the lower one (y = 33).
    int16_t x, y, width, height;
    uint16_t red, green, blue;
};

constexpr SwatchRow kSwatches[ColorPaletteFile::SwatchCount] = {
    { 0, 1, 32, 32, 0xFFFF, 0xFFFF, 0xFFFF },
    { 0, 33, 32, 32, 0x0000, 0x0000, 0x0000 },
    { 32, 1, 32, 32, 0xC600, 0xC600, 0xC600 },
    { 32, 33, 32, 32, 0x5A00, 0x5A00, 0x5A00 },
    { 64, 1, 32, 32, 0xF700, 0xF700, 0x0800 },
    { 64, 33, 32, 32, 0xEF00, 0xB600, 0x0000 },
    { 96, 1, 32, 32, 0xEF00, 0x6100, 0x0800 },
    { 96, 33, 32, 32, 0xEF00, 0x0000, 0x0000 },
    { 128, 1, 32, 32, 0xE700, 0x0000, 0x5A00 },
    { 128, 33, 32, 32, 0x8C00, 0x0000, 0x6B00 },
    { 160, 1, 32, 32, 0x0000, 0xCF00, 0xE700 },
    { 160, 33, 32, 32, 0x0000, 0x0000, 0xE700 },
    { 192, 1, 32, 32, 0x3100, 0xE700, 0x3100 },
    { 192, 33, 32, 32, 0x0000, 0xA600, 0x0000 },
    { 224, 1, 32, 32, 0xD600, 0x8600, 0x0000 },
    { 224, 33, 32, 32, 0x8C00, 0x2800, 0x0000 },
};

// A swatch is 32 x 32; its inner rings keep the yellow the editor has
// always marked the selected one with.
constexpr int16_t kSwatchSide = 32;

// The colour as the page holds it, 8 bits a channel: a swatch shows and
// stores what a stroke in its colour will show.
KColor pageColor(const KColor& C)
{
    KColor kept;
    // The round trip through the native form drops whatever precision that form cannot hold, so a
    // swatch never promises a shade the page would not show.
    kept.setNativeColor(C.getNativeColor());
    return kept;
}

// The image buttons after Play/Stop, in the order they are built.
struct ButtonRow {
    // The id ties a row to its case in handleControlAction. The store member points to the setter
    // that keeps the button for later access, ellipsis adds "..." to the translated name, and
    // secondRow makes the button start hidden.
    int32_t id;
    int16_t x, y, width, height;
    int16_t image, mask;
    const char* nameKey;
    bool ellipsis;
    bool secondRow;
    void (ToolPalette::*store)(KSimpleImageControl&);
};

// Order matters here: buildControls adds the buttons in this order, and reaching the row with ID
// 26 is what triggers building Modify first. Removing or renumbering that row would leave the
// palette without its Modify button.
const ButtonRow kButtons[] = {
    { 20, 386, 2, 62, 62, 22020, 22021, "Erase", false, false, &ToolPalette::setEraseButton },
    { 21, 448, 1, 32, 32, 22040, 22041, "Back", false, false, &ToolPalette::setBackButton },
    { 22, 480, 1, 32, 32, 22050, 22051, "Forward", false, false, &ToolPalette::setForwardButton },
    { 23, 448, 32, 32, 32, 22060, 22061, "Beginning", false, false, &ToolPalette::setBeginningButton },
    { 24, 480, 32, 32, 32, 22070, 22071, "End", false, false, &ToolPalette::setEndButton },
    // Modify (25), a multi-image button, is built between End and Up/Down.
    { 26, 575, 2, 62, 62, 22300, 22301, "Up/Down Tools", false, false, &ToolPalette::setUpDownButton },
    { 27, 2, 68, 62, 62, 23000, 23001, "Text", true, true, &ToolPalette::setTextButton },
    { 30, 105, 68, 62, 62, 23010, 23011, "Image", true, true, &ToolPalette::setImageButton },
    { 32, 171, 68, 62, 62, 23020, 23021, "Movie", true, true, &ToolPalette::setMovieButton },
    { 28, 274, 68, 62, 62, 23030, 23031, "Sound", true, true, &ToolPalette::setSoundButton },
    { 29, 340, 68, 62, 62, 23040, 23041, "Speech", true, true, &ToolPalette::setSpeechButton },
    { 31, 443, 68, 62, 62, 23050, 23051, "Page Transition", true, true, &ToolPalette::setPageTransitionButton },
    { 34, 509, 68, 62, 62, 23060, 23061, "Wait", true, true, &ToolPalette::setWaitButton },
    { 33, 575, 68, 62, 62, 23070, 23071, "Pause", true, true, &ToolPalette::setPauseButton },
};

// One mask serves all the pictures of the Modify button.
constexpr int16_t kModifyMask = 22080;

// The element kind each of the second row's buttons inserts, by ID.
int32_t insertedKindOf(int32_t ID)
{
    // These numbers are passed as they are to insertTapeObject. Zero means the ID is no insert
    // button, and handleControlAction then reports the event as not handled.
    switch (ID) {
    case 27: return 3; // text
    case 28: return 6; // sound
    case 29: return 4; // speech
    case 30: return 10; // image
    case 31: return 7; // page transition
    case 32: return 9; // movie
    case 33: return 5; // pause
    case 34: return 1; // wait
    default: return 0;
    }
}

KString translated(const char* Key, bool Ellipsis = false)
{
    KString text = KApplication::translate(Key);
    if (Ellipsis)
        text.appendText("...");
    return text;
}

TumbalApplication* tumbalApplication()
{
    // Gives null when there is no application or it is of another class, so callers test the
    // result before using it.
    return dynamic_cast<TumbalApplication*>(KApplication::getApplication());
}

// The tape the main window shows; empty without a window or a tape.
bool shownTape(TapePtr& Out)
{
    // Released first, so that a false result never leaves an earlier tape in Out. A true result
    // also tells the caller that the main window exists, which modifyPressed and
    // showCurrentElementKind rely on.
    Out.releaseObject();
    if (!TumbalWindow::existsTumbalWindow())
        return false;
    return TumbalWindow::getTumbalWindow().getTape(Out);
}

void rebuildBrushCursor()
{
    // The palette can select a colour before there is a main window, for example while its own
    // controls are being built; the call then does nothing.
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().rebuildBrushSprite();
}

void setEnabled(KInteractiveElement& E, bool B)
{
    if (B)
        E.enable();
    else
        E.disable();
}

}

ToolPalette::ToolPalette()
{
    setBackColor(KColor(kColorWhite));
    // A title bar only: no system menu, no minimise or maximise box, no
    // sizing border.
    getStyleFlags().setFlags(0);
    // Has to follow setFlags(0), which would clear it again.
    getStyleFlags().set(2);
    // Centred across the screen and near its bottom. On a 1024 x 768 screen this gives x = 512 -
    // 320 = 192 and y = 684, so the 80 pixels end at 764. open() moves the palette again once it
    // can measure the main window.
    setFrameRectangle(KGraphicRectangle(static_cast<int16_t>(knsGetScreenWidth() / 2 - kPaletteWidth / 2),
        static_cast<int16_t>(knsGetScreenHeight() - 84), kPaletteWidth, kConstructedHeight));
    // The limits apply to dragging the size button; setBrushSize itself does not clamp.
    // setChildMode swaps them for a narrower pair and back, so the values here must match the ones
    // it restores.
    maxBrushSize = 128;
    brushSize = 32;
    minBrushSize = 4;
    fullPalette = false;
    setResizable(false);
    setTitle(translated("Tessuma"));
}

ToolPalette::~ToolPalette() = default;

void ToolPalette::createToolPalette()
{
    // The singleton handle keeps the window alive. This has to run before getToolPalette, which
    // dereferences the handle without a test.
    KWindowPtr made(*new ToolPalette());
    singleton = made;
}

ToolPalette& ToolPalette::getToolPalette() { return static_cast<ToolPalette&>(singleton.getObject()); }

// --- opening and layout ------------------------------------------------------------

void ToolPalette::open(OpenMode Mode)
{
    // The order of the steps below counts: the swatches must exist before colours are loaded into
    // them, and child mode comes last because it removes buttons that buildControls has just
    // added.
    KPaletteWindow::open(Mode);
    placeBelowMainWindow();
    buildControls();

    // A missing default palette is passed over in silence.
    if (TumbalApplication* tumbal = tumbalApplication()) {
        // An empty preference gives an empty pointer, hence the test before the file is asked
        // whether it exists.
        KFileReferencePtr file = defaultColorPaletteFile(tumbal->getDefaultColorPalette());
        if (file.hasObject() && file->doesExist())
            loadColors(*file);
    }

    applyChildMode();
}

// Works out the y for the palette's frame rectangle that puts its native frame under the main
// window's. Returns false and leaves Top alone when there is no main window to measure.
bool ToolPalette::topBelowMainWindow(int16_t& Top) const
{
    // Just below the main window, but never past the screen's bottom.
    KApplication* application = KApplication::getApplication();
    KWindow* main = application && application->hasMainWindow()
        ? dynamic_cast<KWindow*>(&application->getMainWindow())
        : nullptr;
    if (!main)
        return false;
    // Native frames are compared because the frame rectangle that setFrame takes can start at
    // another y than the window's native frame.
    const KGraphicRectangle M = main->computeNativeFrame();
    const KGraphicRectangle P = computeNativeFrame();
    int32_t top = M.getY() + M.getHeight();
    if (top + P.getHeight() > knsGetScreenHeight())
        top = knsGetScreenHeight() - P.getHeight();
    // Converts the native top back by shifting the frame rectangle as far as the native frame has
    // to move. With a frame y of 690, a native y of 670 and a wanted top of 600, the result is 690
    // + 600 - 670 = 620, which keeps the 20 pixels between the two.
    Top = static_cast<int16_t>(getFrameRectangle().getY() + top - P.getY());
    return true;
}

void ToolPalette::placeBelowMainWindow()
{
    int16_t top = 0;
    if (!topBelowMainWindow(top))
        return;
    // Only y changes; the horizontal place and the size stay as they are.
    KGraphicRectangle R = getFrameRectangle();
    R.setY(top);
    setFrame(R);
}

KFileReferencePtr ToolPalette::defaultColorPaletteFile(const KString& Preference)
{
    // No preference means no file, told by an empty pointer. Otherwise the reference is returned
    // whether or not the file exists, so the caller checks that.
    if (Preference.getLength() == 0)
        return KFileReferencePtr();
    KPath path;
    path.setFromNativeString(Preference);
    // A relative preference is taken from the application's directory, not from the current
    // working directory. Without a file system object the path stays relative.
    if (!path.isAbsolute() && KFileSystem::hasFileSystem())
        path.makeAbsolute(KFileSystem::getFileSystem().getApplicationDirectory().getPath());
    return KFileReferencePtr(new KFileReference(path));
}

// Builds the controls in dependency order: the size button first, since selecting a colour paints
// on it, then the swatches, then the first selection, then the remaining buttons.
void ToolPalette::buildControls()
{
    // The size button, with copies of its four looks taken before the
    // brush disc is drawn on them.
    {
        KSimpleImageControlPtr button(new KSimpleImageControl());
        button->setFrame(KGraphicRectangle(260, 2, kLargeSide, kLargeSide));
        KAlphaImagePtr base(new KAlphaImage(int16_t(22010), int16_t(22011)));
        base->setAlphaMode(2);
        button->setAlphaImage(*base);
        // Normal, rollover, pressed, disabled: drawSizeButton uses the same order and indexes,
        // including 2 for pressed and 3 for disabled, so the two lists must stay in step.
        const KAlphaImagePtr looks[4] = { button->getNormalImage(), button->getRolloverImage(),
            button->getPressedImage(), button->getDisabledImage() };
        for (int i = 0; i < 4; ++i) {
            KImagePtr copy(new KImage());
            copy->create(KGraphicSize(kLargeSide, kLargeSide));
            KGraphicDevice& device = copy->getGraphicDevice();
            // The copy is opaque: the look is drawn over the palette's background colour, so that
            // drawing the copy back later covers an old disc completely.
            device.setBackColor(getBackColor());
            device.eraseRectangle(KGraphicRectangle(0, 0, kLargeSide, kLargeSide));
            if (looks[i].hasObject())
                looks[i]->draw(device, KGraphicPoint(0, 0));
            sizeButtonLooks[i] = copy;
        }
        button->setID(kSizeButtonID);
        button->setName(translated("Modify Size"));
        button->getFlags().reset(KInteractiveElement::FocusableFlag);
        button->getFlags().set(KInteractiveElement::KeepsPressedStateFlag);
        // Resizing needs all three kinds: the press stores the starting size, each drag computes a
        // new one from it, and the release rebuilds the brush cursor.
        for (uint32_t kind : { KInteractiveElement::PressStarted, KInteractiveElement::Dragged, KInteractiveElement::PressEnded })
            button->getActionKinds().add(kind);
        addControl(*button);
        setSizeButton(*button);
        // setBrushSize finds the button by its ID among the palette's controls, so this has to
        // come after setID and addControl.
        setBrushSize(32);
    }

    buildSwatches();
    // Index 0 is the swatch with ID 1, the white one. This also gives the brush its first colour
    // and repaints the size button with it.
    selectColor(0);

    {
        KSimpleMultiImageControlPtr button(new KSimpleMultiImageControl());
        button->setFrame(KGraphicRectangle(323, 2, kLargeSide, kLargeSide));
        button->setID(kPlayID);
        button->setName(translated("Play/Stop"));
        button->getFlags().reset(KInteractiveElement::FocusableFlag);
        button->show(true);
        button->enable();
        // The order of the two pairs is the image index: updateControls selects 0 when the button
        // offers play and 1 when it offers stop.
        button->addAlphaImageResources(22030, 22031);
        button->addAlphaImageResources(22032, 22033);
        button->selectImage(0);
        addControl(*button);
        setPlayStopButton(*button);
    }

    for (const ButtonRow& row : kButtons) {
        if (row.id == 26) {
            KSimpleMultiImageControlPtr modify(new KSimpleMultiImageControl());
            modify->setFrame(KGraphicRectangle(512, 2, kLargeSide, kLargeSide));
            // Pictures are selected by the order in which they are added, and indicatedKind
            // depends on it: 22081 to 22091 take indexes 0 to 10, 22100 to 22105 take 11 to 16,
            // and 22093 takes 17. Inserting a picture in between would shift all the later kinds.
            for (int16_t picture = 22081; picture <= 22091; ++picture)
                modify->addAlphaImageResources(picture, kModifyMask);
            for (int16_t picture = 22100; picture <= 22105; ++picture)
                modify->addAlphaImageResources(picture, kModifyMask);
            modify->addAlphaImageResources(22093, kModifyMask);
            modify->selectImage(0);
            modify->setID(25);
            modify->setName(translated("Modify", true));
            modify->getFlags().reset(KInteractiveElement::FocusableFlag);
            addControl(*modify);
            setModifyButton(*modify);
        }
        KSimpleImageControlPtr button(new KSimpleImageControl());
        button->setFrame(KGraphicRectangle(row.x, row.y, row.width, row.height));
        button->setAlphaImageResources(row.image, row.mask);
        button->setID(row.id);
        button->setName(translated(row.nameKey, row.ellipsis));
        button->getFlags().reset(KInteractiveElement::FocusableFlag);
        // The palette starts without its second row; toggleFullPalette shows these buttons when it
        // grows.
        if (row.secondRow)
            button->hide();
        addControl(*button);
        (this->*row.store)(*button);
    }
}

void ToolPalette::buildSwatches()
{
    for (int32_t i = 0; i < ColorPaletteFile::SwatchCount; ++i) {
        const SwatchRow& row = kSwatches[i];
        TumbalColorButtonControlPtr swatch(new TumbalColorButtonControl());
        // ID 0 is left free, because swatchIDOfIndex uses it to say that there is no such swatch.
        swatch->setID(i + 1);
        swatch->setName(translated("Select Brush Color"));
        swatch->setFrame(KGraphicRectangle(row.x, row.y, kSwatchSide, kSwatchSide));
        // A plain press selects; a Ctrl-press opens the colour chooser.
        swatch->setChooseOnClick(true, TumbalColorButtonControl::ControlModifier);
        swatch->setUseColorMenu(false, 0);
        swatch->setSelectionColor(KColor(kColorYellow));
        swatch->setColor(pageColor(KColor(row.red, row.green, row.blue)));
        addControl(*swatch);
    }
}

void ToolPalette::toggleFullPalette()
{
    // The one-pixel outline goes with the old size.
    saveState();
    setPenMode(2);
    frameRectangle(getBounds());
    restoreState();

    // The flag flips before the layout, so the code below reads it as the new state. On a
    // 768-pixel screen with the palette at y = 684, growing gives 684 + 129 = 813, too low, so y
    // becomes 768 - 129 = 639. Shrinking again leaves it at 639, because 639 + 67 fits; the old y
    // is not remembered.
    fullPalette = !fullPalette;
    KGraphicRectangle R = getFrameRectangle();
    const int32_t screenHeight = knsGetScreenHeight();
    if (fullPalette) {
        R.setSize(KGraphicSize(kPaletteWidth, kFullHeight));
        if (R.getY() + R.getHeight() > screenHeight)
            R.setY(static_cast<int16_t>(screenHeight - kFullHeight));
    } else {
        R.setSize(KGraphicSize(kPaletteWidth, kShortHeight));
        // Kept as the old palette did: 80, the constructed height.
        if (R.getY() + R.getHeight() > screenHeight)
            R.setY(static_cast<int16_t>(screenHeight - kConstructedHeight));
    }
    setFrame(R);
    // The frame may change before the controls are built, when there are no buttons to show or
    // hide. One button is tested for all eight because buildControls makes them together.
    if (hasTextButton()) {
        for (KSimpleImageControl* button : { &getTextButton(), &getSoundButton(), &getSpeechButton(),
                 &getPauseButton(), &getPageTransitionButton(), &getWaitButton(), &getMovieButton(), &getImageButton() }) {
            if (fullPalette)
                button->show(true);
            else
                button->hide();
        }
    }
    invalidate();
}

void ToolPalette::applyChildMode()
{
    TumbalApplication* tumbal = tumbalApplication();
    // Without a TumbalApplication the palette behaves as in normal mode.
    setChildMode(tumbal && tumbal->getChildMode());
}

// Switches the navigation and Modify buttons and the brush limits together. Repeating the same
// mode changes nothing but a redraw, since the work is done only when the window's contents
// disagree with the mode.
void ToolPalette::setChildMode(bool Child)
{
    // The buttons are there once the palette is open.
    if (!hasBackButton())
        return;
    // Removing a control from the window does not clear the palette's own reference to it, so the
    // same five objects can be added back later.
    KInteractiveElement* navigation[] = { &getBackButton(), &getForwardButton(), &getBeginningButton(),
        &getEndButton(), &getModifyButton() };
    // The state is whether the window holds the Back button.
    const bool holdsBack = containsControl(getBackButton());
    if (Child) {
        if (holdsBack) {
            for (KInteractiveElement* button : navigation)
                removeControl(*button);
            // Only the limits change here. The present brush size stays until the next drag of the
            // size button, which clamps it to the new range.
            minBrushSize = 16;
            maxBrushSize = 56;
        }
    } else if (!holdsBack) {
        for (KInteractiveElement* button : navigation)
            addControl(*button);
        // The same limits as in the constructor.
        minBrushSize = 4;
        maxBrushSize = 128;
    }
    invalidate();
}

bool ToolPalette::doUpdate(KWindowEvent& E)
{
    // The background has to come first, since it erases the whole palette and would wipe out
    // controls drawn before it.
    drawBackground(*this, getBounds());
    return KPaletteWindow::doUpdate(E);
}

void ToolPalette::drawBackground(KGraphicDevice&, const KGraphicRectangle&)
{
    // The whole palette, whatever part is drawn.
    erase(getBounds());
}

// --- brush size and colour -----------------------------------------------------------

KSimpleImageControl& ToolPalette::checkedImageControl(int32_t ID, const char* Caption, const char* Text) const
{
    // The ID lookup yields a general control, but callers need the image functions. A control of
    // another class ends in knsFatalError with the caller's own name in the text, which tells
    // which call failed.
    KInteractiveElement& control = getControl(ID);
    auto* image = dynamic_cast<KSimpleImageControl*>(&control);
    if (!image)
        knsFatalError(Caption, Text);
    return *image;
}

TumbalColorButtonControl& ToolPalette::checkedSwatch(int32_t ID, const char* Caption, const char* Text) const
{
    KInteractiveElement& control = getControl(ID);
    auto* swatch = dynamic_cast<TumbalColorButtonControl*>(&control);
    if (!swatch)
        knsFatalError(Caption, Text);
    return *swatch;
}

// Stores the size and repaints the button but leaves the brush cursor alone, so a drag can call it
// at every step. Use changeBrushSize where the cursor has to follow at once.
void ToolPalette::setBrushSize(int16_t S)
{
    KSimpleImageControl& button = checkedImageControl(kSizeButtonID, "Class Error", "void ToolPalette::setBrushSize(short S)");
    brushSize = S;
    drawSizeButton(button, S, brushColor);
}

void ToolPalette::changeBrushSize(int16_t S)
{
    setBrushSize(S);
    rebuildBrushCursor();
}

// Changes the brush colour without touching the selected swatch or the cursor; setSelectedSwatch
// is the path that keeps all three in line.
void ToolPalette::setBrushColor(const KColor& C)
{
    KSimpleImageControl& button
        = checkedImageControl(kSizeButtonID, "Class Error", "void ToolPalette::setBrushColor(const KColor&)");
    brushColor = C;
    drawSizeButton(button, brushSize, C);
}

// Repaints all four looks of the size button with a disc of diameter S, black-rimmed and filled
// with C, or in greys for the disabled look. It paints into the button's own images, so the result
// lasts until the next call.
void ToolPalette::drawSizeButton(KSimpleImageControl& Button, int16_t S, KColor C)
{
    const KAlphaImagePtr looks[4] = { Button.getNormalImage(), Button.getRolloverImage(), Button.getPressedImage(),
        Button.getDisabledImage() };
    const int32_t w = Button.getWidth();
    const int32_t h = Button.getHeight();
    const int32_t half = S / 2;
    // For S = 32 on the 62-pixel button the half is 16, so the outer oval starts at 31 - 16 = 15
    // and is 32 wide, and the inner one starts at 16 and is 30 wide. That leaves a rim of one
    // pixel. At S = 128 the outer oval starts at -33 and runs past the button's edges.
    const KGraphicRectangle outer(static_cast<int16_t>(w / 2 - half), static_cast<int16_t>(h / 2 - half), S, S);
    const KGraphicRectangle inner(static_cast<int16_t>(w / 2 - half + 1), static_cast<int16_t>(h / 2 - half + 1),
        static_cast<int16_t>(S - 2), static_cast<int16_t>(S - 2));
    for (int i = 0; i < 4; ++i) {
        if (!looks[i].hasObject())
            continue;
        KAlphaImage& look = looks[i].getObject();
        KGraphicDevice& device = look.getGraphicDevice();
        device.saveState();
        // The clean copy goes down first; without it a shrinking brush would leave the larger
        // disc, and the old size label, visible underneath.
        if (sizeButtonLooks[i].hasObject())
            sizeButtonLooks[i]->draw(device, KGraphicPoint(0, 0));
        const bool disabled = i == 3;
        device.setForeColor(disabled ? KColor(kColorMiddleGrey) : KColor(kColorBlack));
        device.paintOval(outer);
        // With S of 2 or less the inner oval would have no area, so only the rim colour is
        // painted.
        if (S > 2) {
            device.setForeColor(disabled ? KColor(kColorLightGrey) : C);
            device.paintOval(inner);
        }
        if (i == 2) {
            // The pressed look tells the size while it is dragged.
            const KGraphicRectangle label(static_cast<int16_t>(w - 27), static_cast<int16_t>(h - 18), 24, 12);
            device.paintRectangle(label, KColor(kColorWhite));
            device.frameRectangle(label, KColor(kColorBlack));
            KTextBlockPtr block(new KTextBlock());
            KTextLinePtr line(new KTextLine());
            line->appendText(KString(std::to_string(S).c_str()), KFont(kStandardFontApplication, 8.0, kPlatformWindows),
                KColor(kColorBlack));
            block->appendLine(*line);
            block->setAlignment(kTextAlignCenter);
            KTextBlockObjectPtr text(new KTextBlockObject());
            text->setTextBlock(*block);
            text->draw(device, label);
        }
        device.restoreState();
        look.setAlphaMode(2);
        // The colours have just been painted over, so the alpha data is brought up to date before
        // the button is drawn.
        look.updateAlpha();
    }
    Button.draw();
}

KColor ToolPalette::getBrushColor() const
{
    // Black stands in until a swatch has been selected.
    if (!selectedSwatch.hasObject())
        return KColor(kColorBlack);
    return getSwatchColor(selectedSwatch.getObject());
}

// Turns a reading-order index into a swatch ID: 0 to 7 run along the upper row and 8 to 15 along
// the lower one, while IDs run down the columns. Index 2 gives ID 5, and index 10 gives 2 * 2 + 2
// = 6, the swatch just below it. Zero marks an index out of range.
int32_t ToolPalette::swatchIDOfIndex(int32_t Index)
{
    if (Index < 0 || Index > 15)
        return 0;
    return Index < 8 ? 2 * Index + 1 : 2 * (Index - 8) + 2;
}

void ToolPalette::selectColor(int16_t Index)
{
    const int32_t id = swatchIDOfIndex(Index);
    if (id == 0)
        return;
    // The old swatch loses its mark before the reference moves on; afterwards nothing here would
    // know which one to unmark.
    if (selectedSwatch.hasObject())
        selectedSwatch->select(false);
    resetSelectedSwatch();
    setSelectedSwatch(checkedSwatch(id, "Class Error", "void ToolPalette::selectColor(short)"));
    rebuildBrushCursor();
}

void ToolPalette::setSelectedSwatch(TumbalColorButtonControl& Swatch)
{
    // The reference is stored first, then the swatch is marked and its colour goes to the brush.
    // This does not unmark a previous swatch, so a change of selection goes through selectColor.
    selectedSwatch.setObject(Swatch);
    Swatch.select(true);
    setBrushColor(getSwatchColor(Swatch));
    rebuildBrushCursor();
}

void ToolPalette::resetSelectedSwatch() { selectedSwatch.releaseObject(); }

void ToolPalette::paintSwatch(TumbalColorButtonControl& Swatch, const KColor& C)
{
    Swatch.setColor(pageColor(C));
    // Repainting the selected swatch must also change the brush, so it is selected anew. Any other
    // swatch changes only its own colour.
    if (selectedSwatch.hasObject() && &selectedSwatch.getObject() == &Swatch)
        setSelectedSwatch(Swatch);
}

void ToolPalette::swatchPicked(TumbalColorButtonControl& Swatch)
{
    // The Ctrl-press that opened the chooser was no plain press, so the
    // swatch is selected here, before it gives the brush its colour.
    if (!selectedSwatch.hasObject() || &selectedSwatch.getObject() != &Swatch) {
        const int32_t id = Swatch.getID();
        // The inverse of swatchIDOfIndex: ID 5 gives (5 - 1) / 2 = 2, and ID 6 gives (6 - 2) / 2 +
        // 8 = 10.
        selectColor(static_cast<int16_t>(id % 2 == 1 ? (id - 1) / 2 : (id - 2) / 2 + 8));
    }
    // The swatch already holds the picked colour; passing it through paintSwatch reduces it to the
    // page's precision and hands it to the brush.
    paintSwatch(Swatch, Swatch.getColor());
}

// --- the buttons -------------------------------------------------------------------

bool ToolPalette::handleControlAction(KControlActionEvent& E)
{
    if (!E.hasControl())
        return false;
    KControlPtr control;
    E.getControl(control);
    const int32_t id = control->getID();
    const int32_t kind = E.getType();

    if (kind == kPress) {
        if (id >= 1 && id <= 16)
            selectColor(static_cast<int16_t>(id % 2 == 1 ? (id - 1) / 2 : (id - 2) / 2 + 8));
        else if (id == kSizeButtonID)
            sizeAtPress = brushSize;
        return true;
    }
    if (kind == kDrag) {
        if (id == kSizeButtonID && KCursorManager::hasCursorManager()) {
            // Both points are of the capturing press, so the window may
            // not have moved between them.
            KCursorManager& cursor = KCursorManager::getCursorManager();
            const int32_t dx = cursor.getLastMousePosition().getX() - cursor.getMouseDownPosition().getX();
            const int32_t dy = cursor.getLastMousePosition().getY() - cursor.getMouseDownPosition().getY();
            // Right and down enlarge, left and up shrink. The sum starts from the size at the
            // press, not the present one, so repeated drag events do not add up: from 32, moving
            // 10 right and 5 down gives 47 however many events it took. Moving 40 left gives -8,
            // which the limits raise to 4 in normal mode.
            int32_t size = sizeAtPress + dx + dy;
            size = std::max<int32_t>(size, minBrushSize);
            size = std::min<int32_t>(size, maxBrushSize);
            // Equal sizes are skipped, because each setBrushSize repaints all four looks.
            if (size != brushSize)
                setBrushSize(static_cast<int16_t>(size));
        }
        return true;
    }
    if (kind != kRelease)
        return true;

    if (id >= 1 && id <= 16) {
        // A swatch's kind 4 is a colour it picked.
        if (auto* swatch = dynamic_cast<TumbalColorButtonControl*>(control.getObjectPointer()))
            swatchPicked(*swatch);
        return true;
    }
    switch (id) {
    case kSizeButtonID:
        // The drag changed only the button, so the cursor takes on the final size here, once.
        rebuildBrushCursor();
        return true;
    case kPlayID:
        playPressed();
        return true;
    case kStopID:
        stopPressed();
        return true;
    case 20:
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().eraseCurrentElement();
        return true;
    case 21:
        TumbalActions::stepBack();
        return true;
    case 22:
        TumbalActions::stepForward();
        return true;
    case 23:
        TumbalActions::goToBeginning();
        return true;
    case 24:
        TumbalActions::goToEnd();
        return true;
    case 25:
        modifyPressed();
        return true;
    case 26:
        TumbalActions::placeToolPalette();
        return true;
    default:
        break;
    }
    // The second row's buttons share this path; an ID that belongs to none of them gives 0 and
    // falls through to false.
    if (const int32_t inserted = insertedKindOf(id)) {
        if (TumbalActions::existsTumbalActions())
            TumbalActions::getTumbalActions().insertTapeObject(inserted);
        return true;
    }
    return false;
}

void ToolPalette::playPressed()
{
    // With Ctrl the play starts at the element before the position.
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().play(knsIsControlKeyDown(), false, false);
    // Playing may have changed the window mode, and the button's picture and ID follow that mode.
    updateControls();
}

void ToolPalette::stopPressed()
{
    // Without the actions object, the window is still taken out of play mode directly.
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().endPlay();
    else if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().leavePlayMode();
    updateControls();
}

void ToolPalette::modifyPressed()
{
    TapePtr tape;
    // A tape that is playing is left alone. This test also guards the getTumbalWindow call below,
    // since shownTape fails without a window.
    if (!shownTape(tape) || tape->isPlaying())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    // Any placement or editing still open in the window is ended before the current element opens
    // its own editing.
    window.endClipboardPlacement(false);
    window.endEditText();
    window.closeEditImage();
    window.closeEditMovie();
    tape->editCurrentTapeObject();
}

// The buttons that make sense only with a project. The getters need built controls, so
// updateControls checks for the play button before it calls this.
std::vector<KInteractiveElement*> ToolPalette::tapeButtons() const
{
    return { &getPlayStopButton(), &getModifyButton(), &getEraseButton(), &getBackButton(), &getBeginningButton(),
        &getForwardButton(), &getEndButton(), &getTextButton(), &getSoundButton(), &getSpeechButton(),
        &getPauseButton(), &getPageTransitionButton(), &getWaitButton(), &getMovieButton(), &getImageButton() };
}

// Brings the buttons in line with the window mode. Call it after a mode change; it does nothing
// without a main window or before the controls are built.
void ToolPalette::updateControls()
{
    if (!TumbalWindow::existsTumbalWindow() || !hasPlayStopButton())
        return;
    TumbalWindow& window = TumbalWindow::getTumbalWindow();
    const int32_t mode = window.getWindowMode();
    if (mode == TumbalWindow::NoProjectTitled) {
        disable();
        // Without a project there is nothing to play, step through, erase
        // or insert into: those buttons grey as well, whatever the window
        // lets through.
        for (KInteractiveElement* button : tapeButtons())
            button->disable();
        return;
    }
    // Modes outside this range leave every button as it is.
    if (mode < TumbalWindow::StoryEditing || mode > TumbalWindow::Paused)
        return;
    enable();

    KSimpleMultiImageControl& playStop = getPlayStopButton();
    KInteractiveElement* navigationBack[] = { &getBackButton(), &getBeginningButton() };
    KInteractiveElement* navigationForward[] = { &getForwardButton(), &getEndButton() };
    KInteractiveElement* elements[] = { &getTextButton(), &getSoundButton(), &getSpeechButton(), &getPauseButton(),
        &getPageTransitionButton(), &getWaitButton(), &getMovieButton() };
    // Modify, erase and image work in both editing modes; the other insert buttons work only in
    // story editing, which is why the image button is not in the elements list.
    const bool editing = mode == TumbalWindow::StoryEditing || mode == TumbalWindow::ActorEditing;

    if (mode == TumbalWindow::ActorEditing) {
        playStop.disable();
        playStop.hide();
    } else {
        const bool playing = mode == TumbalWindow::Playing;
        playStop.selectImage(playing ? 1 : 0);
        // The ID changes together with the picture, so that the next release reaches stopPressed
        // while playing and playPressed otherwise.
        playStop.setID(playing ? kStopID : kPlayID);
        playStop.enable();
        playStop.show(true);
        playStop.draw();
    }
    setEnabled(getModifyButton(), editing);
    setEnabled(getEraseButton(), editing);
    if (mode == TumbalWindow::StoryEditing) {
        // A condition that fails keeps the button as it was; the position
        // sets all four exactly.
        TapePtr tape;
        if (shownTape(tape)) {
            if (tape->getPosition() != 0)
                for (KInteractiveElement* button : navigationBack)
                    button->enable();
            if (tape->getPosition() < tape->getSize())
                for (KInteractiveElement* button : navigationForward)
                    button->enable();
        }
    } else {
        // Actor editing enables all four whatever the position; the remaining modes, such as
        // playing, disable them.
        for (KInteractiveElement* button : navigationBack)
            setEnabled(*button, mode == TumbalWindow::ActorEditing);
        for (KInteractiveElement* button : navigationForward)
            setEnabled(*button, mode == TumbalWindow::ActorEditing);
    }
    for (KInteractiveElement* button : elements)
        setEnabled(*button, mode == TumbalWindow::StoryEditing);
    setEnabled(getImageButton(), editing);
}

// Gives the index of the Modify picture for the tape's current element, to be passed to
// showCurrentElementKind. Zero, the first picture, stands for no current element.
int16_t ToolPalette::indicatedKind(const Tape& T)
{
    if (!T.hasCurrentTapeObject())
        return 0;
    const TapeObject& current = T.getCurrentTapeObject();
    switch (current.getType()) {
    case TapeObject::kActorAction: {
        const auto* action = dynamic_cast<const ActorAction*>(&current);
        const int32_t kind = action ? action->getKind() : 0;
        // Action kinds are moved past the eleven pictures at indexes 0 to 10, so a kind of 1 would
        // select index 11, picture 22100. A kind outside the range uses the general number for
        // actor actions.
        return kind >= ActorAction::kEnter && kind <= ActorAction::kChangeMovement ? int16_t(10 + kind)
                                                                                    : int16_t(TapeObject::kActorAction);
    }
    case TapeObject::kActorMotion:
        // Index 17 is the last picture that buildControls adds to the Modify button.
        return 17;
    default:
        return static_cast<int16_t>(current.getType());
    }
}

// Shows the element's picture, then sets the four navigation buttons exactly from the position,
// both on and off, where updateControls in story editing only switches them on.
void ToolPalette::showCurrentElementKind(int16_t Kind)
{
    if (!hasModifyButton())
        return;
    getModifyButton().selectImage(Kind);
    getModifyButton().draw();
    TapePtr tape;
    // Without a project the buttons stay grey as updateControls left them; only the picture has
    // changed.
    if (!shownTape(tape) || TumbalWindow::getTumbalWindow().getWindowMode() == TumbalWindow::NoProjectTitled)
        return;
    // Position 0 has nothing before it, and a position equal to the size has nothing after it. On
    // an empty tape both hold, so all four buttons are disabled.
    const bool atStart = tape->getPosition() == 0;
    const bool atEnd = tape->getPosition() == tape->getSize();
    setEnabled(getBackButton(), !atStart);
    setEnabled(getBeginningButton(), !atStart);
    setEnabled(getForwardButton(), !atEnd);
    setEnabled(getEndButton(), !atEnd);
}
