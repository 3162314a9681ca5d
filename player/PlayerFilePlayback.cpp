/*
 * Plays one sound file and asks the program to quit when it is over: start puts the object on the
 * idle list, and idle polls the sound until it has ended.
 */
#include "PlayerFilePlayback.h"

#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KApplication.h"

bool PlayerFilePlayback::start(const KString& path)
{
    KPath p;
    p.setFromNativeString(path);
    sound.setObject(new KSound());
    sound->createFromFile(KFileReference(p));
    sound->play();
    if (!sound->isPlaying())
        return false;
    // Polled with the media manager's idle pass, which stops the sound at
    // its end.
    KApplication::getApplication()->addBoundedIdleTask(*this, *this);
    return true;
}

void PlayerFilePlayback::stop()
{
    // Unlike idle, this posts no quit. The sound is released even when there is no application
    // left.
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
    if (sound.hasObject()) {
        sound->stop();
        sound->unload();
    }
    sound.releaseObject();
}

void PlayerFilePlayback::idle()
{
    if (sound.hasObject() && sound->isPlaying())
        return;
    // Leaving the idle list first keeps a later pass from posting the quit again.
    KApplication::getApplication()->removeIdleTask(*this);
    KApplication::getApplication()->postQuitMessage(0);
}
