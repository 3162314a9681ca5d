#pragma once

#include "CaptureFixture.h"
#include "controls/DialogFixture.h"
#include "core/KDirectory.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "multimedia/KEditSoundNameDialog.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSoundRecordDialog.h"
#include "multimedia/KSoundRecorder.h"
#include "multimedia/KSoundSupport.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ScriptedSteps.h"
#include "ui/KDialogHandler.h"

#include <functional>
#include <string>
#include <vector>

namespace sounddialogs {

using watchdogtest::Watchdog;

using Steps = ScriptedSteps;

// The dialogs over the disk driver's input, with the media manager's sound
// support open as after the program's start-up.
class SoundDialogsFixture : public CaptureFixture, public dialogtest::DialogFixture {
public:
    SoundDialogsFixture()
    {
        bindMultimediaClasses();
        registerMediaClasses();
        registerMediaFileKinds();
        KSoundSupport::createSoundSupport();
        KMediaManager::createMediaManager();
        KMediaManager::getMediaManager().startMediaSupport(KMediaManager::SoundSupport);
        KSoundRecorder::createSoundRecorder();
        KDialogHandler::createDialogHandler();
        std::filesystem::create_directories(folder / "Media");
    }
    ~SoundDialogsFixture()
    {
        if (steps.hasObject())
            stepTimer->stop();
        KDialogHandler::destroyDialogHandler();
        KSoundRecorder::releaseSoundRecorder();
        KMediaManager::deleteMediaManager();
        KSoundSupport::releaseSoundSupport();
    }

    static KDirectory directory(const std::filesystem::path& p)
    {
        KPath path;
        path.setFromNativeString(KString((p.string() + "/").c_str()));
        return KDirectory(path);
    }
    std::filesystem::path media() const { return folder / "Media"; }

    // Starts the steps; they run while the caller's modal run waits.
    Steps& script(std::vector<Steps::Step> list) { return Steps::start(steps, stepTimer, std::move(list)); }

    static void press(KInteractiveElement& button) { sendClick(buttonOf(button)); }

    // The open dialog of class T, null when there is none.
    template <class T> static T* openDialog()
    {
        KBag& windows = manager().getWindowList();
        for (int32_t i = 0; i < windows.getSize(); ++i)
            if (auto* d = dynamic_cast<T*>(&windows[i]); d && d->isOpen())
                return d;
        return nullptr;
    }
    // The open name dialog, null when there is none.
    static KEditSoundNameDialog* nameDialog() { return openDialog<KEditSoundNameDialog>(); }

    // Record, Play, Stop, OK and Cancel as "1" enabled or "0" disabled.
    static std::string buttons(const KSoundRecordDialog& D)
    {
        std::string s;
        const KInteractiveElement* all[] = { &D.getRecordButton(), &D.getPlayButton(), &D.getStopButton(),
                                             &D.getOKButton(), &D.getCancelButton() };
        for (const KInteractiveElement* e : all)
            s += e->isEnabled() ? '1' : '0';
        return s;
    }
    static std::string text(const KString& s) { return s.getText() ? s.getText() : ""; }

    KThingPtr steps;
    KTimerPtr stepTimer;
};

}
