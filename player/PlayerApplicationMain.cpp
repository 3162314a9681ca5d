#include "kernel/KApplication.h"
#include "kernel/KKernel.h"
#include "kernel/KQuitHook.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaStartup.h"
#include "widgets/KFrameworkBinding.h"
#include "PlayerFilePlayback.h"
#include "PlayerTextSpeaking.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "core/KString.h"

namespace {

// Stands in for the player's own application class until the shell has it.
class PlayerApplication : public KApplication {
public:
    PlayerApplication()
    {
        setName("Kelvaro 3");
        registerMediaClasses();
        KSpeechExtrasLibrary::registerClasses();
    }
    void startUp() override
    {
        startMediaSupports();
        KSpeechExtrasLibrary::createSpeechExtrasLibrary();
        KLocalizerPtr language;
        KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(
            getLocalizer(language) ? language->getLanguage() : KString("English"));
        startQuitHookFromEnvironment();
        // A file named on the command line is played (a text file spoken),
        // and its end ends the program.
        if (getFileArguments().getSize() > 0
            && PlayerTextSpeaking::isTextFile(static_cast<const KString&>(getFileArguments()[0]))) {
            speaking.setObject(new PlayerTextSpeaking());
            if (!speaking->start(static_cast<const KString&>(getFileArguments()[0])))
                postQuitMessage(2);
        } else if (getFileArguments().getSize() > 0) {
            playback.setObject(new PlayerFilePlayback());
            if (!playback->start(static_cast<const KString&>(getFileArguments()[0])))
                postQuitMessage(2);
        }
    }
    void quit() override
    {
        if (playback.hasObject())
            playback->stop();
        playback.releaseObject();
        if (speaking.hasObject())
            speaking->stop();
        speaking.releaseObject();
        endMediaSupports();
        KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
    }

private:
    KPtrOf<PlayerFilePlayback, KThingPtr> playback;
    KPtrOf<PlayerTextSpeaking, KThingPtr> speaking;
};

}

void applicationMain()
{
    bindFrameworkLayers();
    bindMultimediaClasses();
    switchCharacter = '/';
    KApplicationPtr application(new PlayerApplication());
    application->run("KWindow");
    application.releaseObject();
    KApplication::releaseApplication();
}
