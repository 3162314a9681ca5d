// Figures of media playback through the real run loop: the processor time of
// all threads while a 10 s sound and a 10 s 640 by 480 movie with sound
// play, as a fraction of real time, and the latency from play to the first
// sample mixed and to the first frame drawn. Prints them; it is not a test.
#include "Measure.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/NativeDeviceWin32.h"
#include "kernel/KApplication.h"
#include "kernel/KIdleWaitBound.h"
#include "multimedia/KMediaClassRegistration.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KMovie.h"
#include "multimedia/KSound.h"
#include "platform/Bitmap.h"
#include "platform/GraphicDevice.h"
#include "platform/MediaSession.h"
#include "platform/SoundOutput.h"
#include "support/MovieFixtures.h"
#include "widgets/KFrameworkBinding.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <time.h>
#include <unistd.h>

using namespace benchmeasure;

namespace {

// Writes a 16-bit stereo sound of the given length and returns its path. The size of the sample
// data depends on the length, so both size fields are worked out here: 10 s gives 441,000 frames
// and 1,764,000 bytes of samples.
std::string writeSound(const std::filesystem::path& folder, double seconds)
{
    const uint32_t frames = static_cast<uint32_t>(seconds * 44100);
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0,
                              2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0, 'd', 'a', 't', 'a'};
    const uint32_t n = frames * 4;
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(n >> (8 * i)));
    // Fills the four zero bytes left at offset 4 with the number of bytes that follow them: the
    // samples plus 36, as the header is 44 bytes long and its first 8 do not count.
    for (int i = 0; i < 4; ++i)
        b[4 + i] = static_cast<uint8_t>((n + 36) >> (8 * i));
    // Counts single samples, two to a frame. The value is a sawtooth from -10000 to 9999; the
    // subtraction is unsigned and wraps, and the cast to 16 bits brings the sign back: i = 0 gives
    // 4294957296, which becomes -10000.
    for (uint32_t i = 0; i < frames * 2; ++i) {
        int16_t v = static_cast<int16_t>((i * 37) % 20000 - 10000);
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    }
    const auto path = folder / "bench.wav";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path.string();
}

// An offscreen device for the movie's frames.
struct Offscreen {
    Offscreen(int16_t w, int16_t h)
    {
        platform::BitmapInfoHeader header;
        header.width = w;
        // A negative height puts the top row first in memory, so that first() reads the top left
        // pixel.
        header.height = -h;
        header.bitCount = 32;
        bitmap = platform::Bitmap::createDIBSection(header, &bits);
        dc = platform::DeviceContext::createMemory();
        dc->selectBitmap(bitmap.get());
        device.setObject(new KGraphicDevice(kGraphicDeviceImage));
        device->setNativeDevice(createAndInitNativeDeviceWin32(dc.get()));
        device->setBounds(KGraphicRectangle(0, 0, w, h));
    }
    // The native device was made on dc, so it is disposed of here, while dc still exists; the
    // members go only after this body.
    ~Offscreen() { device->disposeNativeDevice(); }
    // Drops the top byte and keeps the colour. Zero counts as nothing drawn yet, so the movie's
    // first frame must not be black at this pixel.
    uint32_t first() const { return static_cast<const uint32_t*>(bits)[0] & 0xFFFFFF; }
    // Declared before dc, and so destroyed after it: the bitmap is still selected there.
    std::unique_ptr<platform::Bitmap> bitmap;
    std::unique_ptr<platform::DeviceContext> dc;
    KGraphicDevicePtr device;
    void* bits = nullptr;
};

// Quits the run when the medium has ended; polled with the media manager.
class EndWatcher : public KThing, public KIdleWaitBound {
public:
    // Runs the check before asking whether the medium still plays, so that the last pass looks at
    // the picture too. The task then removes itself, which keeps the quit from being posted twice.
    // Without a medium it quits on its first pass.
    void idle() override
    {
        if (check)
            check();
        if (medium && medium->isPlaying())
            return;
        KApplication::getApplication()->removeIdleTask(*this);
        KApplication::getApplication()->postQuitMessage(0);
    }
    int32_t getIdleWaitLimit() const override { return 20; }
    // Not owned: the pointer captured by the application's hooks keeps the medium alive during the
    // run.
    KAbstractMedia* medium = nullptr;
    std::function<void()> check;
};

// An application whose work is hung in from outside. onStartUp runs once media support is started,
// and onQuit before the library is destroyed, so that media can still be unloaded there.
class BenchApplication : public KApplication {
public:
    void startUp() override
    {
        KMultiMediaLibrary::createMultiMediaLibrary();
        KMediaManager::getMediaManager().startMediaSupport(
            KMediaManager::MovieSupport | KMediaManager::SoundSupport | KMediaManager::SpeechSupport);
        onStartUp();
    }
    void quit() override
    {
        onQuit();
        KMultiMediaLibrary::destroyMultiMediaLibrary();
    }
    std::function<void()> onStartUp = [] {};
    std::function<void()> onQuit = [] {};
};

// Makes one application, lets prepare set its hooks before the loop starts, and releases it
// afterwards, so that the sound and the movie each get an application of their own. The caller's
// locals captured by reference outlive the run and hold its figures on return.
void runApplication(const std::function<void(BenchApplication&)>& prepare)
{
    auto* application = new BenchApplication();
    KMultiMediaLibrary::registerClasses();
    prepare(*application);
    application->run("KWindow");
    KApplication::releaseApplication();
}

KPath pathOf(const std::string& p)
{
    KPath path;
    path.setFromNativeString(KString(p.c_str()));
    return path;
}

void soundFigures(const std::string& file)
{
    double cpu = 0, wall = 0;
    runApplication([&](BenchApplication& app) {
        // prepare returns before the loop starts, so what the hooks need is held by shared
        // pointers they copy. These also let both hooks change the same objects, as the copies
        // captured in a lambda are const.
        auto sound = std::make_shared<KSoundPtr>(new KSound());
        auto watcher = std::make_shared<KThingPtr>(new EndWatcher());
        auto started = std::make_shared<std::pair<double, Clock::time_point>>();
        app.onStartUp = [=, &app] {
            (*sound)->createFromFile(KFileReference(pathOf(file)));
            (*sound)->load();
            // Taken after load, so that opening the file does not count.
            started->first = cpuSeconds();
            started->second = Clock::now();
            (*sound)->play();
            auto& w = static_cast<EndWatcher&>(**watcher);
            w.medium = &**sound;
            // The watcher is passed twice, as the task and as the bound on the idle wait.
            app.addBoundedIdleTask(w, w);
        };
        app.onQuit = [=, &cpu, &wall] {
            // Read before unload, which is thus left out. The processor time covers all threads,
            // so 0.05 s of it in 10 s of playing prints as 0.50 %.
            cpu = cpuSeconds() - started->first;
            wall = std::chrono::duration<double>(Clock::now() - started->second).count();
            (*sound)->unload();
        };
    });
    std::printf("sound  %5.1f s played: CPU %.2f %% of real time\n", wall, 100.0 * cpu / wall);

    // From play to the first sample the mixer took, on the session itself.
    platform::openSoundOutput();
    platform::MediaSessionHandle s = platform::openMediaSession(file);
    // Atomic, because this thread only sleeps and looks while it waits, so the event is told from
    // another one. The callback captures nothing and gets the flag through its context pointer.
    std::atomic<bool> ready = false;
    platform::prepareMediaSession(
        s, [](void* c, platform::MediaSessionEvent e, int32_t) {
            if (e == platform::MediaSessionEvent::Ready)
                static_cast<std::atomic<bool>*>(c)->store(true);
        },
        &ready);
    while (!ready)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // decoded ahead
    const auto t0 = Clock::now();
    platform::startMediaSession(s);
    // Looks every 200 microseconds, so the latency can come out too long by about one such sleep.
    while (platform::getMediaSessionPosition(s) <= 0.0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    std::printf("sound  latency from play to the first sample mixed: %.1f ms\n", ms(Clock::now() - t0));
    platform::closeMediaSession(s);
    platform::closeSoundOutput();
}

void movieFigures(const std::string& file)
{
    // A latency below zero means that no frame has been seen yet; it is printed as -1.0 if none
    // ever is.
    double cpu = 0, wall = 0, latency = -1;
    runApplication([&](BenchApplication& app) {
        auto target = std::make_shared<Offscreen>(640, 480);
        auto movie = std::make_shared<KMoviePtr>(new KMovie());
        auto watcher = std::make_shared<KThingPtr>(new EndWatcher());
        auto started = std::make_shared<std::pair<double, Clock::time_point>>();
        app.onStartUp = [=, &app, &latency] {
            (*movie)->createFromFile(KFileReference(pathOf(file)));
            (*movie)->setTargetDevice(*target->device);
            (*movie)->setBounds(KGraphicRectangle(0, 0, 640, 480));
            (*movie)->load();
            std::this_thread::sleep_for(std::chrono::milliseconds(100)); // decoded ahead
            // Clears whatever loading may have drawn, four bytes to a pixel, so that a first pixel
            // other than zero can only come from play.
            std::memset(target->bits, 0, 640 * 480 * 4);
            started->first = cpuSeconds();
            started->second = Clock::now();
            (*movie)->play();
            // Drawn by play itself when its first frame was decoded ahead;
            // else by a later pass of the manager.
            if (target->first() != 0)
                latency = ms(Clock::now() - started->second);
            auto& w = static_cast<EndWatcher&>(**watcher);
            w.medium = &**movie;
            // Called on each idle pass; the test for a negative latency keeps the first time
            // found. A frame drawn between two passes is noticed only at the next one.
            w.check = [=, &latency] {
                if (latency < 0 && target->first() != 0)
                    latency = ms(Clock::now() - started->second);
            };
            app.addBoundedIdleTask(w, w);
        };
        app.onQuit = [=, &cpu, &wall] {
            cpu = cpuSeconds() - started->first;
            wall = std::chrono::duration<double>(Clock::now() - started->second).count();
            (*movie)->unload();
        };
    });
    std::printf("movie  %5.1f s played (640 x 480, 25 fps, with sound): CPU %.1f %% of real time\n", wall,
                100.0 * cpu / wall);
    std::printf("movie  latency from play to the first frame drawn: %.1f ms\n", latency);
}

}

int main()
{
    // The last argument, 0, keeps a value the user has set. Both must stand before anything starts
    // Qt or SDL.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bindFrameworkLayers();
    bindMultimediaClasses();
    // The process number keeps two benches running at once out of each other's files.
    const auto folder = std::filesystem::temp_directory_path() / ("kelvaro-bench-media-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    soundFigures(writeSound(folder, 10.0));
    // 250 frames at 25 a second make 10 s, the length of the sound above.
    moviefixtures::Spec spec = moviefixtures::colours("mpeg4", "aac", 250, 25);
    spec.width = 640;
    spec.height = 480;
    const std::string movie = (folder / "bench.mp4").string();
    if (moviefixtures::writeMovie(movie, spec))
        movieFigures(movie);
    std::filesystem::remove_all(folder);
    return 0;
}
