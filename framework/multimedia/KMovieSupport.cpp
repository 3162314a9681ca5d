#include "multimedia/KMovieSupport.h"

#include "core/KFileType.h"
#include "core/KString.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/win32/StreamMovieEngine.h"

K_DEFINE_CLASS(KMovieSupport)

namespace {

KMovieSupportPtr theSupport;

}

KMovieSupport::~KMovieSupport()
{
    close();
}

void KMovieSupport::createMovieSupport()
{
    if (!theSupport.hasObject())
        theSupport.setObject(new KMovieSupport());
}

void KMovieSupport::releaseMovieSupport()
{
    theSupport.releaseObject();
}

KMovieSupport& KMovieSupport::getMovieSupport()
{
    return theSupport.getObject();
}

bool KMovieSupport::hasMovieSupport()
{
    return theSupport.hasObject();
}

bool KMovieSupport::isEngineAvailable(uint32_t engine) const
{
    // The movie toolbox engine is not part of this program.
    if (engine == StreamEngine)
        return streamMovieIsReady();
    return false;
}

void KMovieSupport::open()
{
    // The movie toolbox (1) is not part of this program: it never opens and
    // no window hooks are installed.
    if (engines & StreamEngine) {
        streamMovieCreateDirectDraw(KSoundSupport::getMainNativeWindow());
        if (streamMovieUseDirectDraw(streamMovieGetDirectDraw(), streamMovieGetPrimarySurface()))
            openEngines |= StreamEngine;
    }
}

void KMovieSupport::close()
{
    if (openEngines & StreamEngine)
        streamMovieForgetDirectDraw();
    openEngines = 0;
    streamMovieReleaseDirectDraw();
}

void KMovieSupport::getFileExtensions(KBag& out) const
{
    KBag found;
    for (const char* e : {"MOV", "AVI", "MPG", "MPEG", "WMV", "MP4"})
        found.append(KFileTypeHandler::getAssociation(KString(e)));
    out = found;
}
