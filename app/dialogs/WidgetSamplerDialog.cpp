#include "app/dialogs/WidgetSamplerDialog.h"

#include "app/dialogs/ListBoxSamples.h"

#include "controls/KControlActionEvent.h"
#include "controls/KPushButtonControl.h"
#include "core/KStringBag.h"
#include "core/KVariable.h"
#include "graphics/KAlphaImage.h"
#include "graphics/KImage.h"
#include "ui/KMenuItem.h"
#include "widgets/K3DEditValueControl.h"
#include "widgets/KEditStringDialog.h"
#include "widgets/KEditValueControl.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KLabelSliderControl.h"
#include "widgets/KPopUpListDialog.h"
#include "widgets/KProgressDialog.h"
#include "widgets/KStaticTextControl.h"

#include <string>

namespace {

constexpr int16_t kRowWidth = 420;

class OpenWidgetSamplerItem : public KMenuItem {
public:
    OpenWidgetSamplerItem() { setTitle(KString("Widget Sampler...")); }
    bool doMenuItem(KMenuEvent&) override
    {
        KDialogPtr dialog(*new WidgetSamplerDialog());
        dialog->runModal(OpenAndShow);
        return true;
    }
};

std::string text(const KString& s) { return s.getText() ? s.getText() : ""; }

// An end picture of the graphic slider: a disc of that size on a clear
// ground, small for slow, large for fast.
KAlphaImagePtr endPicture(int16_t disc, const KColor& colour)
{
    constexpr int16_t kSide = 24;
    KAlphaImagePtr made(new KAlphaImage());
    made->create(KGraphicSize(kSide, kSide));
    made->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, kSide, kSide), colour);
    KImagePtr mask(new KImage());
    mask->create(KGraphicSize(kSide, kSide));
    KGraphicDevice& M = mask->getGraphicDevice();
    M.paintRectangle(KGraphicRectangle(0, 0, kSide, kSide), KColor(kColorWhite));
    M.setForeColor(KColor(kColorBlack));
    const int16_t inset = static_cast<int16_t>((kSide - disc) / 2);
    M.paintOval(KGraphicRectangle(inset, inset, disc, disc));
    made->setMaskImage(*mask);
    made->setAlphaMode(2);
    return made;
}

// The names the sampler's actors already have.
constexpr const char* kActorNames[] = { "Anna", "Bruno", "Clara" };

}

template <class T> T& WidgetSamplerDialog::addButton(T* button, const char* title, int16_t left, int16_t width)
{
    KControlPtr hold(*button);
    button->setTitle(KString(title));
    button->setFrame(KGraphicRectangle(static_cast<int16_t>(10 + left), nextTop, width, 22));
    addControl(*button);
    return *button;
}

namespace {

}

WidgetSamplerDialog::WidgetSamplerDialog()
{
    setTitle(KString("Widget Sampler"));
    setFrame(KGraphicRectangle(140, 40, 680, 480));
}

void WidgetSamplerDialog::appendMenuItem(KMenu& menu)
{
    KMenuItemPtr item(*new OpenWidgetSamplerItem());
    menu.appendItem(*item);
}

void WidgetSamplerDialog::addRow(KControl& widget, int16_t height)
{
    KControlPtr hold(widget);
    widget.setFrame(KGraphicRectangle(10, nextTop, kRowWidth, height));
    addControl(widget);
    nextTop = static_cast<int16_t>(nextTop + height + 8);
}

void WidgetSamplerDialog::open(OpenMode Mode)
{
    // Made once the dialog is held, and each widget framed before the
    // window opens (a labelled slider's captions align only then).
    if (!status.hasObject())
        makeRows();
    KDialog::open(Mode);
}

void WidgetSamplerDialog::makeRows()
{
    // One row per widget: a new widget adds its row here.
    auto* name = new KLabelEditTextControl();
    addRow(*name, 24);
    name->setLabel(KString("Name:"));
    name->setText(KString("Type and press Return"));
    name->enableReturnAction(true);

    auto* voice = new KLabelPopUpListControl();
    addRow(*voice, 22);
    voice->setLabel(KString("Voice:"));
    for (const char* item : { "Anna", "Bruno", "Clara" })
        voice->appendItem(KString(item));

    auto* speed = new KLabelSliderControl();
    addRow(*speed, 50);
    speed->setLabel(KString("Speed:"));
    speed->setMinimumLabel(KString("Slow"));
    speed->setMaximumLabel(KString("Fast"));
    speed->setValue(50);

    auto* seconds = new KEditValueControl();
    addRow(*seconds, 23);
    seconds->setLabel(KString("Seconds:"));
    seconds->setRange(0, 60);
    seconds->setRealStep(0.5);
    seconds->setDecimals(1);
    seconds->setRealValue(2);

    auto* count = new KEditValueControl();
    addRow(*count, 23);
    count->setLabel(KString("Count:"));
    count->setValueType(KEditValueControl::IntegerValue);
    count->setRange(1, 10);
    count->setIntegerValue(3);
    count->enableReturnAction(true);

    auto* position = new K3DEditValueControl();
    addRow(*position, 22);
    position->setLabel(KString("Position:"));
    position->setDecimals(2);
    position->setValues(1, 2, 3);

    formats.make(*this, KGraphicPoint(10, nextTop));
    nextTop = static_cast<int16_t>(nextTop + 22 + 8);

    // The dialogs the editor asks through: a name refused when in use, a
    // pick from a list, and a long operation with its progress.
    nameActor.setObject(addButton(new KPushButtonControl(), "Name Actor...", 0, 130));
    pickSound.setObject(addButton(new KPushButtonControl(), "Pick Sound...", 140, 130));
    renderPreview.setObject(addButton(new KPushButtonControl(), "Render Preview...", 280, 140));
    nextTop = static_cast<int16_t>(nextTop + 30);

    // A slider between two pictures, as the element dialogs show speeds.
    auto* pace = new KGraphicSliderControl();
    addRow(*pace, 30);
    pace->setLeftImage(*endPicture(8, KColor(0, 0x8000, 0)));
    pace->setRightImage(*endPicture(22, KColor(0xC000, 0, 0)));
    pace->setValue(30);

    caption.setObject(*new KStaticTextControl());
    addRow(*caption, 18);
    caption->setText(KString("Preview: 100%"));

    status.setObject(*new KStaticTextNativeControl());
    addRow(*status, 40);
    status->setText(KString("Nothing done yet."));

    // Beside the rows, a column of its own.
    addListBoxSample(*this, kRowWidth + 20, 10, 220, nextTop > 300 ? int16_t(nextTop - 18) : 300);
}

bool WidgetSamplerDialog::handleEvent(KEvent& E)
{
    std::string said;
    if (!FormatSamplerControls::describeFormat(E, said))
        return KDialog::handleEvent(E);
    if (status.hasObject())
        status->setText(KString(said.c_str()));
    return true;
}

void WidgetSamplerDialog::askActorName()
{
    KEditStringDialogPtr dialog(*new KEditStringDialog());
    dialog->setTitle(KString("New Actor"));
    dialog->setLabel(KString("Actor Name:"));
    dialog->setCaseSensitive(false);
    KStringBagPtr names(new KStringBag());
    for (const char* name : kActorNames)
        names->append(*KStringPtr(new KString(name)));
    dialog->setForbiddenStrings(*names);
    dialog->setErrorMessage(KString("This Actor Already Exists; please, choose another name!"));
    KString name("Anna");
    const bool accepted = dialog->editString(name);
    status->setText(KString((accepted ? "Actor named " + text(name) : std::string("No actor named")).c_str()));
}

void WidgetSamplerDialog::askSound()
{
    KPopUpListDialogPtr dialog(*new KPopUpListDialog());
    dialog->setLabelWidth(0);
    KBagPtr files(new KBag());
    for (const char* file : { "Applause.wav", "Bell.wav", "Thunder.wav" })
        files->append(*KStringPtr(new KString(file)));
    dialog->setStrings(*files);
    dialog->setTitle(KString("Select Sound"));
    KString sound("Bell.wav");
    const bool picked = dialog->selectString(sound);
    status->setText(KString((picked ? "Sound " + text(sound) : std::string("No sound picked")).c_str()));
}

void WidgetSamplerDialog::renderSteps()
{
    // Each step renders one preview picture and scales it into a large
    // one, as the tape preview renders its pages.
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(640, 480));
    KImagePtr page(new KImage());
    page->create(KGraphicSize(1600, 1200));
    const bool finished = KProgressDialog::runSteps(
        100, KString("Creating Preview..."), KString("Please Wait..."), [&](int32_t i, KProgressDialog&) {
            KGraphicDevice& device = picture->getGraphicDevice();
            for (int16_t y = 0; y < 480; ++y)
                device.paintRectangle(KGraphicRectangle(0, y, 640, 1),
                    KColor(uint16_t(i * 600), uint16_t(y * 130), uint16_t(65535 - i * 600)));
            picture->draw(page->getGraphicDevice(), KGraphicRectangle(0, 0, 1600, 1200));
        });
    status->setText(KString(finished ? "Preview rendered" : "Preview cancelled"));
}

bool WidgetSamplerDialog::doControlAction(KControlActionEvent& E)
{
    if (std::string said; E.getType() == 4 && formats.describeAction(E, said)) {
        status->setText(KString(said.c_str()));
        return true;
    }
    KControlPtr acting;
    if (!E.getControl(acting))
        return KDialog::doControlAction(E);
    KControl& widget = static_cast<KControl&>(acting.getObject());
    if (E.getType() == KInteractiveElement::PressEnded) {
        if (&widget == nameActor.getObjectPointer()) {
            askActorName();
            return true;
        }
        if (&widget == pickSound.getObjectPointer()) {
            askSound();
            return true;
        }
        if (&widget == renderPreview.getObjectPointer()) {
            renderSteps();
            return true;
        }
    }
    std::string said;
    if (auto* value = dynamic_cast<KEditValueControl*>(&widget))
        said = value->getValueType() == KEditValueControl::IntegerValue
            ? "value " + std::to_string(value->getIntegerValue())
            : "value " + text(value->getEditControl().getText());
    else if (auto* triple = dynamic_cast<K3DEditValueControl*>(&widget))
        said = "x " + text(triple->getXEditor().getEditControl().getText());
    else if (auto* field = dynamic_cast<KLabelEditTextControl*>(&widget))
        said = "text " + text(field->getText());
    else if (auto* list = dynamic_cast<KLabelPopUpListControl*>(&widget))
        said = "item " + text(list->getSelectedItem());
    else if (auto* slider = dynamic_cast<KLabelSliderControl*>(&widget))
        said = "value " + std::to_string(slider->getValue());
    else if (auto* graphic = dynamic_cast<KGraphicSliderControl*>(&widget))
        said = "value " + std::to_string(graphic->getValue());
    else
        return KDialog::doControlAction(E);
    // The owner sees each compound as one control: its class, never a part's.
    std::string line = text(KString(widget.getClass()->getName())) + ": action " + std::to_string(E.getType());
    if (E.hasParameter(KString("ControlPart")))
        line += " " + text(E.getParameter(KString("ControlPart")).getString());
    status->setText(KString((line + ", " + said).c_str()));
    return true;
}
