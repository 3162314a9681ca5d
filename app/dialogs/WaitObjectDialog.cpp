/*
 * Edits the six options of a wait element as check boxes. A box number ties everything together:
 * it indexes the boxes and their titles and picks the getter or setter, so reading and writing are
 * plain loops. After each action updateEnabling turns off the boxes that another choice rules out,
 * and OK stores the marks only when at least one counts. The element must be given when opening
 * and is held until close.
 */
#include "app/dialogs/WaitObjectDialog.h"

#include "app/editor/TumbalWindow.h"
#include "controls/KControlActionEvent.h"
#include "kernel/KNativeOS.h"
#include "ui/KWindowEvent.h"

K_DEFINE_CLASS(WaitObjectDialog)

namespace {

constexpr int16_t kMargin = 16;
constexpr int16_t kIndent = 16;
constexpr int16_t kGap = 14;
constexpr int32_t kBelowLeftAligned = 9;
constexpr int16_t kIconSize = 48;
constexpr int16_t kIconRight = 64;
constexpr int16_t kIconTop = 16;

struct BoxRow {
    const char* title;
    int16_t width;
};

// Indexed by the same number as boxes, so the rows must stand in the order of the Box values. A
// missing row would still compile and leave a null title.
constexpr BoxRow kRows[WaitObjectDialog::kBoxCount] = {
    { "Wait Sound Completion", 250 },
    { "Wait Speech Completion", 250 },
    { "Wait User Input", 300 },
    { "Visual Warning", 284 },
    { "Stop Playing Sounds", 300 },
    { "Stop Speech", 300 },
};

// The default stands for the stop speech box, so a box added without its own case would silently
// read that option. setOption has the same shape and must change along with it.
bool optionOf(const WaitObject& W, int32_t Box)
{
    switch (Box) {
    case WaitObjectDialog::kWaitSound:
        return W.getWaitSoundCompletion();
    case WaitObjectDialog::kWaitSpeech:
        return W.getWaitSpeechCompletion();
    case WaitObjectDialog::kWaitInput:
        return W.getWaitUserInput();
    case WaitObjectDialog::kVisualWarning:
        return W.getVisualWarning();
    case WaitObjectDialog::kStopSounds:
        return W.getStopPlayingSounds();
    default:
        return W.getStopSpeech();
    }
}

void setOption(WaitObject& W, int32_t Box, bool On)
{
    switch (Box) {
    case WaitObjectDialog::kWaitSound:
        W.setWaitSoundCompletion(On);
        break;
    case WaitObjectDialog::kWaitSpeech:
        W.setWaitSpeechCompletion(On);
        break;
    case WaitObjectDialog::kWaitInput:
        W.setWaitUserInput(On);
        break;
    case WaitObjectDialog::kVisualWarning:
        W.setVisualWarning(On);
        break;
    case WaitObjectDialog::kStopSounds:
        W.setStopPlayingSounds(On);
        break;
    default:
        W.setStopSpeech(On);
        break;
    }
}

}

ApplicationDialogFrame& WaitObjectDialog::rememberedFrame()
{
    static ApplicationDialogFrame frame;
    return frame;
}

WaitObjectDialog::WaitObjectDialog()
{
    setTitle(ApplicationDialogFrame::text("Wait"));
    for (int32_t i = 0; i < kBoxCount; ++i) {
        boxes[i].setObject(*new KCheckBoxControl());
        KCheckBoxControl& box = *boxes[i];
        box.setTitle(ApplicationDialogFrame::text(kRows[i].title));
        const int16_t height = ApplicationDialogFrame::standardHeight(box);
        // The first box fixes the corner at the margin; the others hang from the one before, so
        // moving it moves the column.
        if (i == 0) {
            box.setFrame(KGraphicRectangle(kMargin, kMargin, kRows[i].width, height));
        } else {
            box.setFrame(KGraphicRectangle(0, 0, kRows[i].width, height));
            box.placeRelativeTo(*boxes[i - 1], kBelowLeftAligned, kGap);
        }
        // The warning stands indented under the wait it belongs to.
        if (i == kVisualWarning)
            box.setLeft(static_cast<int16_t>(box.getLeft() + kIndent));
        // Placed from the indented warning, this box would start at 32 instead of 16. Setting it
        // back also straightens the one placed from it.
        if (i == kStopSounds)
            box.setLeft(kMargin);
        addControl(box);
    }
    rememberedFrame().placeAtConstruction(*this);

    icon.setObject(*ApplicationDialogFrame::newIcon(kIconNumber, kIconMaskNumber));
}

WaitObjectDialog::~WaitObjectDialog()
{
    element.releaseObject();
    for (KCheckBoxControlPtr& box : boxes)
        box.releaseObject();
    icon.releaseObject();
}

void WaitObjectDialog::open(OpenMode)
{
    // Without an element there is nothing to show, so nothing is opened.
    knsAlert("WaitObjectDialog::open()", "Please Use WaitObjectDialog::open(const WaitObject&)!");
}

void WaitObjectDialog::setWaitObject(WaitObject& W) { element.setObject(W); }

void WaitObjectDialog::releaseWaitObject() { element.releaseObject(); }

// An empty element reports error 18 through the pointer.
WaitObject& WaitObjectDialog::getWaitObject() const { return static_cast<WaitObject&>(element.getObject()); }

bool WaitObjectDialog::getWaitObject(WaitObjectPtr& Out) const
{
    // On false, Out keeps whatever it held before.
    if (!element.hasObject())
        return false;
    Out.setObject(static_cast<WaitObject&>(element.getObject()));
    return true;
}

void WaitObjectDialog::openForEdit(WaitObject& W)
{
    open(W);
    // Set after the call, because open clears the flag.
    editing = true;
}

void WaitObjectDialog::open(WaitObject& W)
{
    editing = false;
    if (TumbalWindow::existsTumbalWindow())
        TumbalWindow::getTumbalWindow().closeEditors();
    rememberedFrame().applyAtOpen(*this);
    setWaitObject(W);
    readWaitObject(W);
    KDialog::open(OpenAndShow);
}

void WaitObjectDialog::readWaitObject(const WaitObject& W)
{
    // A disabled box ignores select and deselect.
    for (int32_t i = 0; i < kBoxCount; ++i) {
        // A box disabled by an earlier choice would otherwise keep its old mark; updateEnabling
        // disables it again at the end.
        boxes[i]->enable();
        if (optionOf(W, i))
            boxes[i]->select();
        else
            boxes[i]->deselect();
    }
    // Only after the loop, since it depends on marks set in it.
    updateEnabling();
}

void WaitObjectDialog::writeWaitObject(WaitObject& W) const
{
    for (int32_t i = 0; i < kBoxCount; ++i)
        setOption(W, i, boxes[i]->isSelected());
}

// A warning needs a wait for input, and sounds or speech that are waited for cannot also be
// stopped. Only the enabling changes: a stop box marked before its wait box keeps its mark, and
// writeWaitObject stores it.
void WaitObjectDialog::updateEnabling()
{
    boxes[kVisualWarning]->enable(boxes[kWaitInput]->isSelected());
    boxes[kStopSounds]->enable(!boxes[kWaitSound]->isSelected());
    boxes[kStopSpeech]->enable(!boxes[kWaitSpeech]->isSelected());
}

void WaitObjectDialog::close()
{
    // From here on getWaitObject(Out) returns false; OK has written the marks before the closing.
    releaseWaitObject();
    rememberedFrame().rememberAtClose(*this);
    KDialog::close();
}

bool WaitObjectDialog::doUpdate(KWindowEvent& E)
{
    if (icon.hasObject())
        icon->draw(*this,
            KGraphicRectangle(static_cast<int16_t>(getFrameRectangle().getWidth() - kIconRight), kIconTop,
                kIconSize, kIconSize));
    return KDialog::doUpdate(E);
}

bool WaitObjectDialog::doControlAction(KControlActionEvent& E)
{
    const KControl* control = E.hasControl() ? &E.getControl() : nullptr;
    // Cancel passes on without touching the element, which has not been written to so far.
    if (control && hasCancelButton() && control == &getCancelButton())
        return false;
    // Any other action, even one without a control, may have changed a mark, so the enabling is
    // worked out anew.
    if (!control || !hasOKButton() || control != &getOKButton()) {
        updateEnabling();
        return true;
    }
    // The warning only shapes a wait for input; a disabled box counts by
    // its mark, as OK stores it.
    int32_t counted = 0;
    // The warning marked alone counts 0 and brings up the alert; together with the wait for input
    // it counts 1.
    for (Box b : { kWaitSound, kWaitSpeech, kWaitInput, kStopSounds, kStopSpeech })
        counted += boxes[b]->isSelected() ? 1 : 0;
    if (counted == 0) {
        knsAlert(ApplicationDialogFrame::text("Tessuma"),
            ApplicationDialogFrame::text("Please check at least one item to wait for."));
        // True ends the action here, so the dialog stays open for another choice.
        return true;
    }
    if (!element.hasObject()) {
        // With no element to write to, the acceptance is still reported, with null.
        ApplicationDialogFrame::elementAccepted(nullptr);
        return false;
    }
    WaitObject& wait = getWaitObject();
    writeWaitObject(wait);
    // Reported only after the marks are written. An element opened by openForEdit was changed in
    // place and is reported as null; one opened by open is handed over itself.
    ApplicationDialogFrame::elementAccepted(editing ? nullptr : &wait);
    return false;
}
