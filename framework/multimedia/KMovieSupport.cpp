/*
 * Starts the movie engines chosen in a set of flags and records which of them really opened. Each
 * chosen engine is tried on its own, so one may fail while the other runs, and closing works from
 * that record, not from the choice. One shared support object is held here; destroying it closes
 * the engines as well.
 */
#include "multimedia/KMovieSupport.h"

#include "core/KFileType.h"
#include "core/KString.h"
#include "multimedia/KSoundSupport.h"
#include "multimedia/win32/QuickTimeEngine.h"
#include "multimedia/win32/StreamMovieEngine.h"
#include "platform/MovieStream.h"
#include "ui/KWindow.h"
#include "ui/KWindowManager.h"

K_DEFINE_CLASS(KMovieSupport)

namespace {

KMovieSupportPtr theSupport;

// Every window of the window manager's list, in list order.
template<typename Each>
void forEveryNativeWindow(Each each)
{
    if (!KWindowManager::hasWindowManager())
        return;
    const KBag& windows = KWindowManager::getWindowManager().getWindowList();
    for (int32_t i = 0; i < windows.getSize(); ++i) {
        auto& w = static_cast<KWindow&>(windows.getAt(i));
        if (w.hasNativeWindow())
            each(w.getNativeWindow());
    }
}

}

KMovieSupport::~KMovieSupport()
{
    close();
}

void KMovieSupport::createMovieSupport()
{
    // A second create keeps the support already held, with its chosen flags and open engines.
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
    if (engine == QuickTimeEngine)
        return qt6IsAvailable();
    if (engine == StreamEngine)
        return streamMovieIsReady();
    // One engine is asked for at a time: both flags together, 3, match neither test and give
    // false.
    return false;
}

bool KMovieSupport::canPlayMovies() const
{
    return openEngines != 0 && platform::canOpenMovieStreams();
}

void KMovieSupport::open()
{
    // The tests run left to right, so the toolbox is started only when it is both chosen and
    // available.
    if ((engines & QuickTimeEngine) && qt6IsAvailable() && qt6Start()) {
        openEngines |= QuickTimeEngine;
        forEveryNativeWindow(qt6AttachWindow);
        KWindow::movieWindowTest = qt6IsStarted;
        KWindow::movieWindowAttach = qt6AttachWindow;
        KWindow::movieWindowDetach = qt6DetachWindow;
    }
    if (engines & StreamEngine) {
        streamMovieCreateDirectDraw(KSoundSupport::getMainNativeWindow());
        if (streamMovieUseDirectDraw(streamMovieGetDirectDraw(), streamMovieGetPrimarySurface()))
            openEngines |= StreamEngine;
    }
}

void KMovieSupport::close()
{
    if (openEngines & QuickTimeEngine) {
        // The windows are detached while the toolbox is still running.
        forEveryNativeWindow(qt6DetachWindow);
        qt6Stop();
    }
    if (openEngines & StreamEngine)
        streamMovieForgetDirectDraw();
    // With the set empty, a second close, such as the destructor's after an explicit one, skips
    // both engine steps.
    openEngines = 0;
    // Done whatever the flags say: open may create DirectDraw and then have the stream engine
    // refuse it, which leaves no flag behind.
    streamMovieReleaseDirectDraw();
}

void KMovieSupport::getFileExtensions(KBag& out) const
{
    KBag found;
    for (const char* e : {"MOV", "AVI", "MPG", "MPEG", "WMV", "MP4"})
        found.append(KFileTypeHandler::getAssociation(KString(e)));
    out = found;
}
