/*
 * Shows a window of sample controls and wires them to each other, so that each kind can be tried
 * by hand. installMenu puts an item into the menu bar; choosing it runs a new dialog modally,
 * whose open makes the controls on first use. From then on user actions arrive in doControlAction,
 * which finds the acting control by comparing it with the held pointers and changes a partner
 * control or writes a line into the status text. Actions it does not handle go on to KDialog.
 */
#include "app/dialogs/ControlSamplerDialog.h"
#include "app/dialogs/WidgetSamplerDialog.h"

#include "app/dialogs/ImageWidgetSamples.h"

#include "controls/KCheckBoxControl.h"
#include "controls/KControlActionEvent.h"
#include "controls/KRadioButtonControl.h"
#include "core/KVariable.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "ui/KWindow.h"

#include <string>

namespace {

// Each choice of the item makes a new dialog, so nothing typed or counted in an earlier one is
// carried over. The local pointer holds the dialog for the whole modal run.
class OpenSamplerItem : public KMenuItem {
public:
    OpenSamplerItem() { setTitle(KString("Control Sampler...")); }
    bool doMenuItem(KMenuEvent&) override
    {
        KDialogPtr dialog(*new ControlSamplerDialog());
        dialog->runModal(OpenAndShow);
        return true;
    }
};

// Compares identity, not contents. An event without a control or a pointer that is still empty
// gives false, so the tests in doControlAction need no checks of their own.
template <class P> bool is(const KControlActionEvent& E, const P& pointer)
{
    return E.hasControl() && pointer.hasObject() && &E.getControl() == pointer.getObjectPointer();
}

}

// The local hold keeps a new control counted while it is framed and added. After the return the
// dialog's hold has to carry it: the digits label, for one, is used afterwards without being kept
// in a member.
template <class T> T& ControlSamplerDialog::add(T* control, const KGraphicRectangle& frame)
{
    KControlPtr hold(*control);
    control->setFrame(frame);
    addControl(*control);
    return *control;
}

ControlSamplerDialog::ControlSamplerDialog()
{
    setTitle(KString("Control Sampler"));
    setFrame(KGraphicRectangle(120, 100, 560, 470));
}

void ControlSamplerDialog::open(OpenMode Mode)
{
    // Made once the dialog is held: placing controls hands out counted
    // holds of the window, which would free a dialog nobody holds yet.
    if (!styled.hasObject())
        makeControls();
    KDialog::open(Mode);
}

// The styled field is made first, and open takes its presence as the sign that everything here was
// done. Moving it behind a step that can open the dialog again, or leaving it out, would undo that
// test.
void ControlSamplerDialog::makeControls()
{

    // A styled field with its format buttons.
    styled.setObject(add(new KEditFieldControl(0, 3 | KEditFieldControl::VerticalScrollOption), { 10, 10, 330, 110 }));
    styled->setText(KString("Select some of this text and make it bold, italic or underlined."));
    bold.setObject(add(new KPushButtonControl(), { 350, 10, 90, 22 }));
    bold->setTitle(KString("Bold"));
    italic.setObject(add(new KPushButtonControl(), { 350, 36, 90, 22 }));
    italic->setTitle(KString("Italic"));
    underline.setObject(add(new KPushButtonControl(), { 350, 62, 90, 22 }));
    underline->setTitle(KString("Underline"));
    centre.setObject(add(new KPushButtonControl(), { 350, 88, 90, 22 }));
    centre->setTitle(KString("Centre"));

    // A digits-only field beside a plain one.
    auto& digitsLabel = add(new KStaticTextNativeControl(), { 10, 132, 60, 18 });
    digitsLabel.setText(KString("Digits:"));
    digits.setObject(add(new KEditTextControl(), { 70, 130, 100, 22 }));
    digits->setAllowedCharacters(KString("0123456789"));
    digits->setMaxLength(6);
    plain.setObject(add(new KEditTextControl(), { 180, 130, 160, 22 }));
    plain->setText(KString("plain text"));
    // Pairs with the branch for this field in doControlAction, which reports the entered text on
    // an action of type 5.
    plain->setActionOnReturn(true);

    // A pile switched by a radio group.
    sheets.setObject(add(new KRadioButtonGroup(), { 10, 162, 160, 80 }));
    sheets->setTitle(KString("Sheet"));
    for (const char* title : { "First sheet", "Second sheet" }) {
        auto* radio = new KRadioButtonControl();
        KControlPtr hold(*radio);
        radio->setTitle(KString(title));
        // The first letter picks the row: "First sheet" goes to 20, any other title to 44. A third
        // button would need a row of its own.
        radio->setFrame({ 10, static_cast<int16_t>(title[0] == 'F' ? 20 : 44), 140, 18 });
        sheets->addButton(*radio);
    }
    pile.setObject(add(new KPileControl(), { 180, 162, 160, 80 }));
    pile->setSheetCount(2);
    auto* first = new KStaticTextNativeControl();
    KControlPtr holdFirst(*first);
    first->setText(KString("This is the first sheet."));
    // Frames inside the pile count from the pile's corner: 8 on the left and a width of 144 leave
    // 8 on the right of its 160.
    first->setFrame({ 8, 8, 144, 40 });
    pile->addControl(first, 0);
    auto* second = new KCheckBoxControl();
    KControlPtr holdSecond(*second);
    second->setTitle(KString("Second sheet box"));
    second->setFrame({ 8, 8, 144, 18 });
    pile->addControl(second, 1);
    // Selected once the buttons and both sheets are complete. Button and sheet order must agree,
    // since doControlAction uses the selected index as the sheet number.
    static_cast<KRadioButtonControl&>(sheets->getButtons()[0]).select(true);

    // Two-tab pages.
    pages.setObject(add(new KPagesControl(), { 10, 252, 330, 110 }));
    KString general("General"), advanced("Advanced");
    pages->addPage(general);
    pages->addPage(advanced);
    auto* onGeneral = new KCheckBoxControl();
    KControlPtr holdGeneral(*onGeneral);
    onGeneral->setTitle(KString("Show the grid"));
    onGeneral->setFrame({ 10, 10, 200, 18 });
    pages->addControlToPage(*onGeneral, 0);
    auto* onAdvanced = new KEditTextControl();
    KControlPtr holdAdvanced(*onAdvanced);
    onAdvanced->setText(KString("advanced value"));
    onAdvanced->setFrame({ 10, 10, 200, 22 });
    pages->addControlToPage(*onAdvanced, 1);

    // A slider driving a progress bar.
    slider.setObject(add(new KSliderControl(), { 350, 130, 190, 30 }));
    // The two are not connected here; doControlAction carries the slider's value over to the bar.
    progress.setObject(add(new KProgressBarControl(), { 350, 166, 190, 20 }));

    // A pop-up menu control, a pop-up list, small arrows and a scroll bar.
    popUpMenu.setObject(add(new KPopUpMenuControl(), { 350, 196, 120, 20 }));
    popUpMenu->setTitle(KString("Speed"));
    popUpMenu->showBorder(true);
    menu.setObject(*new KMenu());
    for (const char* speed : { "Slow", "Normal", "Fast" })
        menu->appendItem(KString(speed));
    popUpMenu->setMenu(*menu);
    list.setObject(add(new KPopUpListControl(), { 350, 224, 120, 22 }));
    for (const char* colour : { "Red", "Green", "Blue" }) {
        KString item(colour);
        list->appendItem(item);
    }
    arrows.setObject(add(new KSmallArrowsControl(), { 480, 224, 15, 23 }));
    bar.setObject(add(new KScrollBarControl(), { 350, 256, 190, 16 }));
    status.setObject(add(new KStaticTextNativeControl(), { 350, 282, 190, 80 }));
    status->setText(KString("Nothing chosen yet."));

    addImageWidgetSamples(*this, 372);
}

// Flips one bit and leaves the others, so styles combine: with 1 and 2 set, toggling 1 leaves 2.
// The flags come from the button branches of doControlAction, as 1, 2 and 4.
void ControlSamplerDialog::toggleStyle(uint32_t flag)
{
    KFlagSet style = styled->getFontStyle();
    if (style.isSet(flag))
        style.reset(flag);
    else
        style.set(flag);
    styled->setFontStyle(style);
}

// Returns true for an action dealt with here. The format buttons, the slider and the plain field
// also look at the action's type, and other types from them fall through to KDialog; the radio
// group, menu, list and scroll bar react to whatever type they send.
bool ControlSamplerDialog::doControlAction(KControlActionEvent& E)
{
    const int32_t kind = E.getType();
    auto tell = [this](const std::string& text) { status->setText(KString(text.c_str())); };
    if (kind == 4 && is(E, bold)) {
        toggleStyle(1);
        return true;
    }
    if (kind == 4 && is(E, italic)) {
        toggleStyle(2);
        return true;
    }
    if (kind == 4 && is(E, underline)) {
        toggleStyle(4);
        return true;
    }
    if (kind == 4 && is(E, centre)) {
        // Switches between 2 and 0; an alignment other than 2 becomes 2 first.
        styled->setAlignment(styled->getAlignment() == 2 ? 0 : 2);
        return true;
    }
    if (is(E, sheets)) {
        pile->setCurrentSheet(sheets->getSelectedIndex());
        return true;
    }
    if (is(E, slider) && (kind == 2 || kind == 4)) {
        const int32_t value = slider->getValue();
        progress->setValue(static_cast<float>(value));
        tell("Slider at " + std::to_string(value));
        return true;
    }
    if (is(E, popUpMenu)) {
        tell("A speed was chosen from the menu.");
        return true;
    }
    if (is(E, list)) {
        const KString& picked = list->getSelectedItem();
        // getText may give null, which a std::string must not be built from, so an empty text
        // takes its place. The same guard stands in the branches for the arrows and the plain
        // field.
        tell(std::string("Colour: ") + (picked.getText() ? picked.getText() : ""));
        return true;
    }
    if (is(E, arrows) && E.hasParameter(KString("ControlPart"))) {
        const KString part = E.getParameter(KString("ControlPart")).getString();
        // Any part other than "UpButton" counts down, and the count may go below zero: two presses
        // up and three down from 0 give -1.
        count += std::string(part.getText() ? part.getText() : "") == "UpButton" ? 1 : -1;
        tell("Arrows count: " + std::to_string(count));
        return true;
    }
    if (is(E, bar)) {
        tell("Scroll bar at " + std::to_string(bar->getValue()));
        return true;
    }
    if (is(E, plain) && kind == 5) {
        tell(std::string("Entered: ") + (plain->getText().getText() ? plain->getText().getText() : ""));
        return true;
    }
    return KDialog::doControlAction(E);
}

// Without a menu manager nothing happens, and the window's menu bar is not shown either. Each call
// appends another "Controls" menu, so one call per menu bar is enough.
void ControlSamplerDialog::installMenu(KWindow& window)
{
    if (!KMenuManager::hasMenuManager())
        return;
    KMenuManager& manager = KMenuManager::getMenuManager();
    KMenuPtr controls(*new KMenu());
    KMenuItemPtr item(*new OpenSamplerItem());
    controls->appendItem(*item);
    WidgetSamplerDialog::appendMenuItem(*controls);
    KMenuBarPtr bar;
    // An installed bar is extended in place. Otherwise a new one gets its menu first and is
    // installed when complete.
    if (manager.getMenuBar(bar)) {
        bar->append(*controls, KString("Controls"));
    } else {
        bar.setObject(*new KMenuBar());
        bar->append(*controls, KString("Controls"));
        manager.installMenuBar(*bar);
    }
    manager.showMenuBar(true);
    window.showMenuBar(true);
}
