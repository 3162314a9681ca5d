#pragma once

#include <cstdint>

#include "controls/KPopUpListControl.h"
#include "controls/KPushButtonControl.h"
#include "controls/KStaticTextNativeControl.h"
#include "core/KClass.h"
#include "core/KDirectory.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KIdleWaitBound.h"
#include "kernel/KTimer.h"
#include "multimedia/KLevelMeterControl.h"
#include "multimedia/KSound.h"
#include "ui/KDialog.h"

// "Record Sound": records one new sound from the input into a private
// temporary WAV file with Record and Stop, plays it back with Play, counts
// the recording time in whole seconds, and on OK keeps it under a free name
// in the destination folder (name mode) or where the save-file dialog says,
// handing the kept file over as the dialog variable "Recorded Sound". While
// open it is an idle task that lets the loop sleep between its calls.
class KSoundRecordDialog : public KDialog, public KIdleWaitBound {
    K_DECLARE_CLASS(KSoundRecordDialog)
public:
    KSoundRecordDialog();
    // Stops the timer; a temporary recording still there is removed.
    ~KSoundRecordDialog() override;

    void setDirectory(const KDirectory& D) { destinationFolder = D; }
    const KDirectory& getDirectory() const { return destinationFolder; }
    void setSoundName(const KString& Name) { soundName = Name; }
    const KString& getSoundName() const { return soundName; }
    void setWarningTitle(const KString& Title) { warningTitle = Title; }
    void setOverwriteMessage(const KString& Message) { overwriteMessage = Message; }
    // 1 (the default): the save-file dialog; 0: a free name confirmed in the
    // new-sound-name dialog.
    void setUseFileDialog(unsigned long Use) { useFileDialog = static_cast<uint32_t>(Use); }
    uint32_t getUseFileDialog() const { return useFileDialog; }

#define K_RECORD_DIALOG_MEMBER(Name, Type, member)                                                                   \
    virtual void set##Name(Type& Object) { member.setObject(Object); }                                                \
    virtual void reset##Name() { member.releaseObject(); }                                                            \
    Type& get##Name() const { return member.getObject(); }                                                            \
    bool has##Name() const { return member.hasObject(); }                                                             \
    bool get##Name(Type##Ptr& Out) const                                                                              \
    {                                                                                                                 \
        Out.releaseObject();                                                                                          \
        if (member.hasObject())                                                                                       \
            Out.setObject(member.getObject());                                                                        \
        return member.hasObject();                                                                                    \
    }
    K_RECORD_DIALOG_MEMBER(InputDeviceList, KPopUpListControl, inputDeviceList)
    K_RECORD_DIALOG_MEMBER(FormatList, KPopUpListControl, formatList)
    K_RECORD_DIALOG_MEMBER(RecordButton, KPushButtonControl, recordButton)
    K_RECORD_DIALOG_MEMBER(PlayButton, KPushButtonControl, playButton)
    K_RECORD_DIALOG_MEMBER(StopButton, KPushButtonControl, stopButton)
    K_RECORD_DIALOG_MEMBER(LevelMeter, KLevelMeterControl, levelMeter)
    K_RECORD_DIALOG_MEMBER(TimeText, KStaticTextNativeControl, timeText)
    K_RECORD_DIALOG_MEMBER(Sound, KSound, sound)
    K_RECORD_DIALOG_MEMBER(Timer, KTimer, timer)
#undef K_RECORD_DIALOG_MEMBER

    void open(OpenMode Mode) override;
    // However the dialog closes (a button, its close box, a quit), the
    // recording stops, the dialog leaves the idle tasks and the temporary
    // file goes.
    void close() override;
    void handleTimer(KTimer& T) override;
    void idle() override;
    bool doControlAction(KControlActionEvent& E) override;
    int32_t getIdleWaitLimit() const override;

    const KPath& getRecordingPath() const { return recordingPath; }
    uint32_t getElapsed() const { return elapsed; }
    // A finished recording lies in the temporary file.
    bool hasRecording() const { return recorded; }

private:
    void refreshTimeText();
    void setButtons(bool record, bool play, bool stop, bool okCancel);
    void stopEverything();
    void leaveIdleTasks();
    void removeRecording();
    void doRecord();
    void doStop();
    void doPlay();
    bool doCancel();
    bool doOK();
    bool keepAs(const KPath& destination);

    KPopUpListControlPtr inputDeviceList;
    KPopUpListControlPtr formatList;
    KPushButtonControlPtr recordButton;
    KPushButtonControlPtr playButton;
    KPushButtonControlPtr stopButton;
    KLevelMeterControlPtr levelMeter;
    KStaticTextNativeControlPtr timeText;
    KSoundPtr sound;
    KTimerPtr timer;
    KString warningTitle;
    KString overwriteMessage;
    KPath recordingPath;
    uint32_t elapsed = 0;
    KDirectory destinationFolder;
    KString soundName;
    uint32_t useFileDialog = 1;
    bool recorded = false;
    bool idleListed = false;
};

K_DECLARE_PTR(KSoundRecordDialog, KDialogPtr);
