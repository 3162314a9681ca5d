/*
 * Finds, checks and loads the media module, and exchanges function tables with it: the module's
 * entry is given the program's sound and bitmap functions and answers with its media functions.
 * mediaEngine() drives this once for the process. It takes the candidate paths in order, has
 * isTrustedModule() judge the first file that exists, and lets loadMediaEngine() open it and
 * accept its table. The outcome is kept, a failure included, so later calls neither search nor
 * load again. warmMediaEngine() starts the same load early on a thread of its own.
 */
#include "platform/linux/MediaEngine.h"

#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "platform/ProgramLayout.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

// The module sees this only as a pointer, so it is built, drawn and freed here. Once drawn, memory
// keeps bitmap selected and so must go before it.
struct MediaFrameBitmap {
    std::unique_ptr<Bitmap> bitmap;
    std::unique_ptr<DeviceContext> memory; // made at the first draw
    int32_t width = 0;
    int32_t height = 0;
};

namespace {

    MediaFrameBitmap* createFrameBitmap(int32_t width, int32_t height, uint32_t** bits)
    {
        BitmapInfoHeader h;
        h.width = width;
        // A negative height asks for rows stored top first: a 640 by 480 frame has -480 here and
        // keeps 480 in its own height for drawing.
        h.height = -height;
        h.bitCount = 32;
        void* pixels = nullptr;
        auto frame = std::make_unique<MediaFrameBitmap>();
        frame->bitmap = Bitmap::createDIBSection(h, &pixels);
        // On failure *bits is left untouched and the half-made frame is freed by its unique_ptr.
        if (!frame->bitmap || !pixels)
            return nullptr;
        frame->width = width;
        frame->height = height;
        *bits = static_cast<uint32_t*>(pixels);
        return frame.release();
    }

    bool drawFrameBitmap(
        MediaFrameBitmap* frame, DeviceContext& target, int32_t x, int32_t y, int32_t width, int32_t height)
    {
        if (!frame)
            return false;
        if (!frame->memory) {
            auto memory = DeviceContext::createMemory();
            if (!memory || !memory->selectBitmap(frame->bitmap.get()))
                return false;
            // Stored only once the bitmap is selected, so a failed attempt is tried afresh at the
            // next draw.
            frame->memory = std::move(memory);
        }
        int old = target.setStretchMode(kColorOnColor);
        bool ok = target.stretchBlt(
            x, y, width, height, *frame->memory, 0, 0, frame->width, frame->height, kSrcCopy);
        target.setStretchMode(old);
        return ok;
    }

    void destroyFrameBitmap(MediaFrameBitmap* frame)
    {
        // The device context lets go of the bitmap before the bitmap goes.
        if (frame)
            frame->memory.reset();
        delete frame;
    }

    const MediaHost& host()
    {
        // The module is handed this table's address, so it is static and stays valid until the
        // process ends.
        static const MediaHost table = [] {
            MediaHost h;
// Each name in the host list becomes one assignment, so a function added to the list is filled in
// without a change here. The three bitmap functions are not in the list and are set by hand.
#define KELVARO_MEDIA_FILL(name) h.name = &platform::name;
            KELVARO_MEDIA_HOST_CALLS(KELVARO_MEDIA_FILL)
#undef KELVARO_MEDIA_FILL
            h.createFrameBitmap = createFrameBitmap;
            h.drawFrameBitmap = drawFrameBitmap;
            h.destroyFrameBitmap = destroyFrameBitmap;
            return h;
        }();
        return table;
    }

    // The forwarding functions call through the table without testing the single pointers, so a
    // table with even one null is refused as a whole.
    bool complete(const MediaEngine& e)
    {
        bool all
            = e.createResampler && e.getResamplerRoom && e.resample && e.getResamplerDelay && e.freeResampler;
#define KELVARO_MEDIA_CHECK(name) all = all && e.name;
        KELVARO_MEDIA_ENGINE_CALLS(KELVARO_MEDIA_CHECK)
#undef KELVARO_MEDIA_CHECK
        return all;
    }

}

namespace {

    std::string& engineFolderForTest()
    {
        static std::string folder;
        return folder;
    }

}

void setMediaEngineFolderForTest(const std::string& folder) { engineFolderForTest() = folder; }

std::string mediaEngineCandidates(int index)
{
    // The running program's own, found from its real path: never the
    // current folder or the environment.
    if (index != 0)
        return {};
    // The test folder replaces the layout's path and is not merely tried first: "/tmp/m" gives
    // "/tmp/m/" followed by the module's file name.
    if (!engineFolderForTest().empty())
        return engineFolderForTest() + "/" + kMediaEngineFile;
    return mediaModuleOf(runningProgramLayout());
}

const MediaEngine* loadMediaEngine(const std::string& path, std::string& error)
{
    // dlopen searches the library path for a name without a slash and takes a relative path from
    // the current folder; demanding a leading slash rules out both.
    if (path.empty() || path[0] != '/') {
        error = "no absolute path";
        return nullptr;
    }
    // Kept for the life of the process: its threads and tables outlive any
    // one call.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* why = ::dlerror();
        error = why ? why : "cannot be loaded";
        return nullptr;
    }
    auto entry = reinterpret_cast<MediaEngineEntry>(::dlsym(module, kMediaEngineEntry));
    const MediaEngine* engine = entry ? entry(&host(), kMediaEngineVersion) : nullptr;
    // The version is compared before complete() reads the pointers, because a table of another
    // version may be laid out differently.
    if (!engine || engine->version != kMediaEngineVersion || !complete(*engine)) {
        error = entry ? "of another version" : "has no media entry";
        ::dlclose(module);
        return nullptr;
    }
    return engine;
}

namespace {

    // Written inside mediaEngine()'s call_once, so whoever has been through mediaEngine() can read
    // it without a lock.
    std::string& loadedFile()
    {
        static std::string file;
        return file;
    }

}

const MediaEngine* mediaEngine()
{
    static std::once_flag once;
    static const MediaEngine* engine = nullptr;
    std::call_once(once, [] {
        std::string error = "not found";
        for (int i = 0; !engine; ++i) {
            const std::string path = mediaEngineCandidates(i);
            if (path.empty())
                break;
            if (::access(path.c_str(), F_OK) != 0)
                continue;
            const std::string root = engineFolderForTest().empty() ? runningProgramLayout().root
                                                                   : engineFolderForTest();
            std::string why;
            // This comes before dlopen, which already runs the module's initialisers. A refusal
            // ends the search instead of moving on to another candidate.
            if (!isTrustedModule(path, root, why)) {
                error = path + ": refused, " + why;
                break;
            }
            engine = loadMediaEngine(path, error);
            if (engine)
                loadedFile() = path;
            else
                error = path + ": " + error;
        }
        if (!engine)
            std::fprintf(stderr, "media files cannot be played: %s %s\n", kMediaEngineFile, error.c_str());
    });
    return engine;
}

std::string loadedMediaEngineFile()
{
    // Read only after the load: mediaEngine() first.
    return mediaEngine() ? loadedFile() : std::string();
}

void warmMediaEngine()
{
    static std::once_flag started;
    // A mediaEngine() call made meanwhile on another thread waits in its call_once for this load
    // and does not start a second one.
    std::call_once(started, [] {
        // One thread for the run's one load; it ends with the load.
        std::thread([] { mediaEngine(); }).detach();
    });
}

}
