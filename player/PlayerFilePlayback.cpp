#include "PlayerFilePlayback.h"

#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "kernel/KApplication.h"
#include "ui/KWindow.h"

#include <cctype>
#include <string>

namespace {

bool isMovieFile(const KString& path)
{
    std::string p = path.getText();
    const size_t dot = p.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string e = p.substr(dot + 1);
    for (char& c : e)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e == "MOV" || e == "AVI" || e == "MPG" || e == "MPEG" || e == "WMV" || e == "MP4";
}

KWindow* mainWindow()
{
    KApplication* application = KApplication::getApplication();
    if (!application || !application->hasMainWindow())
        return nullptr;
    return dynamic_cast<KWindow*>(&application->getMainWindow());
}

}

KAbstractMedia* PlayerFilePlayback::medium() const
{
    if (movie.hasObject())
        return &*movie;
    if (sound.hasObject())
        return &*sound;
    return nullptr;
}

bool PlayerFilePlayback::start(const KString& path)
{
    KPath p;
    p.setFromNativeString(path);
    KWindow* window = mainWindow();
    if (isMovieFile(path) && window) {
        movie.setObject(new KMovie());
        movie->createFromFile(KFileReference(p));
        movie->setTargetDevice(*window);
        movie->load();
        const KGraphicSize& size = movie->getNaturalSize();
        movie->setBounds(KGraphicRectangle(0, 0, size.getWidth(), size.getHeight()));
        movie->play();
    } else {
        sound.setObject(new KSound());
        sound->createFromFile(KFileReference(p));
        sound->play();
    }
    if (!medium() || !medium()->isPlaying())
        return false;
    // Polled with the media manager's idle pass, which stops the medium at
    // its end.
    KApplication::getApplication()->addBoundedIdleTask(*this, *this);
    return true;
}

void PlayerFilePlayback::stop()
{
    if (KApplication* application = KApplication::getApplication())
        application->removeIdleTask(*this);
    if (KAbstractMedia* m = medium()) {
        m->stop();
        m->unload();
    }
    sound.releaseObject();
    movie.releaseObject();
}

void PlayerFilePlayback::idle()
{
    if (KAbstractMedia* m = medium(); m && m->isPlaying())
        return;
    KApplication::getApplication()->removeIdleTask(*this);
    KApplication::getApplication()->postQuitMessage(0);
}
