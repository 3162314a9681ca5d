/*
 * Offers serial port settings in five pop-up lists, built anew at each opening and preselected
 * from the dialog's variables. On OK, only the lists the user has used are written back. One index
 * ties everything together: lists, picked and kVariableNames must agree on which setting each
 * position means.
 */
#include "widgets/KSerialPortDialog.h"

#include "controls/KControlActionEvent.h"
#include "controls/KControlsLayer.h"
#include "controls/KPushButtonControl.h"
#include "core/KPlaceholder.h"
#include "core/KVariable.h"
#include "kernel/KSerialPort.h"

K_DEFINE_CLASS(KSerialPortDialog)

namespace {

const char* const kVariableNames[KSerialPortDialog::ListCount]
    = { "PortName", "BaudRate", "Parity", "StopBits", "SerialFlow" };

// Every speed KSerialPort takes, in the order of its indexes.
const char* const kSpeeds[]
    = { "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200", "128000", "256000" };
// An entry's position is the number kept in its variable, counted from 0, so "Odd" is stored as 2.
// Reordering this table, or the speed, stop bit and flow tables, changes what stored values mean.
const char* const kParities[] = { "None", "Even", "Odd" };
const char* const kStopBits[] = { "1 Stop Bit", "1.5 Stop Bits", "2 Stop Bits" };
const char* const kFlows[] = { "No Flow Control", "XOn XOff", "RTS", "CTS", "RTS CTS" };

// The array's length is deduced, so a table can grow without a separate count to maintain.
template <size_t N> void fill(KPopUpListControl& List, const char* const (&Items)[N])
{
    for (const char* item : Items) {
        KString text(item);
        List.appendItem(text);
    }
}

}

KSerialPortDialog::KSerialPortDialog() = default;

KSerialPortDialog::~KSerialPortDialog()
{
    for (KThingPtr& list : lists)
        list.releaseObject();
}

KPopUpListControl& KSerialPortDialog::listAt(int32_t Index) const
{
    // The holders are typed as plain KThingPtr and this cast is unchecked. It holds because the
    // setters accept nothing but pop-up lists; the slot must be filled before the call.
    return static_cast<KPopUpListControl&>(lists[Index].getObject());
}

bool KSerialPortDialog::handOut(int32_t Index, KPopUpListControlPtr& Out) const
{
    return fillFrom(lists[Index], Out);
}

void KSerialPortDialog::setPortList(KPopUpListControl& List) { lists[PortList].setObject(List); }
void KSerialPortDialog::releasePortList() { lists[PortList].releaseObject(); }
void KSerialPortDialog::setBaudRateList(KPopUpListControl& List) { lists[BaudRateList].setObject(List); }
void KSerialPortDialog::releaseBaudRateList() { lists[BaudRateList].releaseObject(); }
void KSerialPortDialog::setParityList(KPopUpListControl& List) { lists[ParityList].setObject(List); }
void KSerialPortDialog::releaseParityList() { lists[ParityList].releaseObject(); }
void KSerialPortDialog::setStopBitsList(KPopUpListControl& List) { lists[StopBitsList].setObject(List); }
void KSerialPortDialog::releaseStopBitsList() { lists[StopBitsList].releaseObject(); }
void KSerialPortDialog::setFlowControlList(KPopUpListControl& List) { lists[FlowControlList].setObject(List); }
void KSerialPortDialog::releaseFlowControlList() { lists[FlowControlList].releaseObject(); }

void KSerialPortDialog::open(OpenMode Mode)
{
    // The content comes first, so title, frame and lists are in place when the base class opens
    // the window.
    buildContent();
    KDialog::open(Mode);
}

void KSerialPortDialog::buildContent()
{
    setTitle(KString("Serial Port"));
    setFrameRectangle(KGraphicRectangle(0, 0, 282, 200));
    centerOnScreen();
    KControlsLayer& layer = static_cast<KControlsLayer&>(getControlsLayer());
    // A second opening replaces the lists of the first.
    for (KThingPtr& list : lists)
        if (list.hasObject())
            layer.removeControl(static_cast<KPopUpListControl&>(list.getObject()));
    for (int32_t i = 0; i < ListCount; ++i) {
        KPopUpListControlPtr list(new KPopUpListControl());
        switch (i) {
        case PortList: {
            // Port names are asked for at each opening, so the list reflects the ports reported at
            // that moment.
            KBag names = KSerialPort::getPortNames();
            list->appendItems(names);
            setPortList(*list);
            break;
        }
        case BaudRateList:
            fill(*list, kSpeeds);
            setBaudRateList(*list);
            break;
        case ParityList:
            fill(*list, kParities);
            setParityList(*list);
            break;
        case StopBitsList:
            fill(*list, kStopBits);
            setStopBitsList(*list);
            break;
        // The remaining index is the flow control list.
        default:
            fill(*list, kFlows);
            setFlowControlList(*list);
            break;
        }
        // Rows are 24 apart and 20 high, so the lists start at 16, 40, 64, 88 and 112.
        list->setFrame(KGraphicRectangle(16, static_cast<int16_t>(16 + 24 * i), 250, 20));
        layer.addControl(*list);
        picked[i] = false;
        // Needs the list filled and stored by its setter already, since it fetches it again
        // through listAt.
        chooseFromVariable(i);
    }
}

void KSerialPortDialog::chooseFromVariable(int32_t Index)
{
    KPopUpListControl& list = listAt(Index);
    // List positions count from 1. The first entry is the fallback whenever the variable gives no
    // usable choice.
    list.selectItem(1L);
    const KString name(kVariableNames[Index]);
    KVariablePtr variable;
    if (!getVariable(name, variable)) {
        // With no variable to write to, a choice would have no effect, so the list is disabled.
        list.disable();
        return;
    }
    if (Index == PortList) {
        long position = 0;
        // Ports are matched by name, not by position, because their number and order can differ
        // between openings. An unknown name keeps the first entry.
        if (list.findItem(variable->getString(), &position))
            list.selectItem(position);
        return;
    }
    const long value = variable->getLong();
    // The stored number counts from 0 and the list from 1: a baud rate value of 5 selects the
    // sixth entry, "9600". A value outside the table is ignored.
    if (value >= 0 && value < list.getNumberOfItems())
        list.selectItem(value + 1);
}

void KSerialPortDialog::writeVariables()
{
    for (int32_t i = 0; i < ListCount; ++i) {
        KVariablePtr variable;
        // Skipping untouched lists preserves a stored value that the list could not show, such as
        // a port not present now. A missing variable is not created.
        if (!picked[i] || !lists[i].hasObject() || !getVariable(KString(kVariableNames[i]), variable))
            continue;
        KPopUpListControl& list = listAt(i);
        if (i == PortList)
            variable->setString(list.getSelectedItem());
        else
            variable->setLong(static_cast<int32_t>(list.getSelectedIndex() - 1));
    }
}

bool KSerialPortDialog::doControlAction(KControlActionEvent& E)
{
    KControlPtr acting;
    if (!E.getControl(acting))
        return false;
    // The mark records that a list was used, not that its value changed, and stays until the
    // content is built again.
    for (int32_t i = 0; i < ListCount; ++i)
        if (lists[i].hasObject() && acting.getObjectPointer() == lists[i].getObjectPointer()
            && E.getType() == KInteractiveElement::PressEnded)
            picked[i] = true;
    if (hasOKButton() && acting.getObjectPointer() == &getOKButton()
        && dynamic_cast<KPushButtonControl*>(acting.getObjectPointer()))
        writeVariables();
    // The answer is false in every case, even after the variables were written.
    return false;
}
