#pragma once

#include "controls/KPopUpListControl.h"
#include "core/KClass.h"
#include "core/KThingPtr.h"
#include "ui/KDialog.h"

#include <cstdint>

class KControlActionEvent;

// The settings of a serial line, each from a drop-down list: port, speed,
// parity, stop bits and flow control. They travel in the dialog variables
// "PortName" (the port's name) and "BaudRate", "Parity", "StopBits",
// "SerialFlow" (the setting indexes of KSerialPort). A list whose variable
// the caller did not set is disabled; OK writes back a variable only when
// the user picked in its list, so a value the list cannot show survives.
class KSerialPortDialog : public KDialog {
    K_DECLARE_CLASS(KSerialPortDialog)
public:
    enum ListIndex : int32_t { PortList = 0, BaudRateList, ParityList, StopBitsList, FlowControlList, ListCount };

    KSerialPortDialog();
    ~KSerialPortDialog() override;

    // Builds the lists from the variables, then opens as a dialog does.
    void open(OpenMode Mode) override;

    virtual void setPortList(KPopUpListControl& List);
    virtual void releasePortList();
    virtual void setBaudRateList(KPopUpListControl& List);
    virtual void releaseBaudRateList();
    virtual void setParityList(KPopUpListControl& List);
    virtual void releaseParityList();
    virtual void setStopBitsList(KPopUpListControl& List);
    virtual void releaseStopBitsList();
    virtual void setFlowControlList(KPopUpListControl& List);
    virtual void releaseFlowControlList();

    // Error 18 before the dialog was opened.
    KPopUpListControl& getPortList() const { return listAt(PortList); }
    KPopUpListControl& getBaudRateList() const { return listAt(BaudRateList); }
    KPopUpListControl& getParityList() const { return listAt(ParityList); }
    KPopUpListControl& getStopBitsList() const { return listAt(StopBitsList); }
    KPopUpListControl& getFlowControlList() const { return listAt(FlowControlList); }
    bool hasPortList() const { return lists[PortList].hasObject(); }
    bool hasBaudRateList() const { return lists[BaudRateList].hasObject(); }
    bool hasParityList() const { return lists[ParityList].hasObject(); }
    bool hasStopBitsList() const { return lists[StopBitsList].hasObject(); }
    bool hasFlowControlList() const { return lists[FlowControlList].hasObject(); }
    bool getPortList(KPopUpListControlPtr& Out) const { return handOut(PortList, Out); }
    bool getBaudRateList(KPopUpListControlPtr& Out) const { return handOut(BaudRateList, Out); }
    bool getParityList(KPopUpListControlPtr& Out) const { return handOut(ParityList, Out); }
    bool getStopBitsList(KPopUpListControlPtr& Out) const { return handOut(StopBitsList, Out); }
    bool getFlowControlList(KPopUpListControlPtr& Out) const { return handOut(FlowControlList, Out); }

    // Notes the user's picks; OK writes the variables. Never handled here.
    bool doControlAction(KControlActionEvent& E) override;

private:
    KPopUpListControl& listAt(int32_t Index) const;
    bool handOut(int32_t Index, KPopUpListControlPtr& Out) const;
    void buildContent();
    void chooseFromVariable(int32_t Index);
    void writeVariables();

    KThingPtr lists[ListCount];
    bool picked[ListCount] = {};
};

K_DECLARE_PTR(KSerialPortDialog, KDialogPtr);
