#include "app/dialogs/WidgetSamplerDialog.h"

#include "app/dialogs/ListBoxSamples.h"

#include "controls/KControlActionEvent.h"
#include "core/KVariable.h"
#include "ui/KMenuItem.h"
#include "widgets/K3DEditValueControl.h"
#include "widgets/KEditValueControl.h"
#include "widgets/KLabelEditTextControl.h"
#include "widgets/KLabelPopUpListControl.h"
#include "widgets/KLabelSliderControl.h"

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

}

WidgetSamplerDialog::WidgetSamplerDialog()
{
    setTitle(KString("Widget Sampler"));
    setFrame(KGraphicRectangle(140, 110, 680, 360));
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
    else
        return KDialog::doControlAction(E);
    // The owner sees each compound as one control: its class, never a part's.
    std::string line = text(KString(widget.getClass()->getName())) + ": action " + std::to_string(E.getType());
    if (E.hasParameter(KString("ControlPart")))
        line += " " + text(E.getParameter(KString("ControlPart")).getString());
    status->setText(KString((line + ", " + said).c_str()));
    return true;
}
