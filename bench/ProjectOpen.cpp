// Figures of the story: opening a project of 1,000 elements against the
// plain read of the same document, and the player's work per tick while it
// plays 200 strokes, against the 20 ms tick. Prints them; not a test.
#include "animation/KAnimationClassBinding.h"
#include "app/document/TumbalActions.h"
#include "app/tape/Stroke.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/WaitObject.h"
#include "graphics/KImage.h"
#include "kernel/KApplication.h"
#include "kernel/KDocument.h"
#include "kernel/KTimerManager.h"
#include "multimedia/KMediaClassRegistration.h"
#include "platform/Clock.h"
#include "widgets/KFrameworkBinding.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

StrokePtr strokeAt(int i, int points)
{
    StrokePtr s(new Stroke());
    s->setPenSize(int16_t(4 + i % 12));
    for (int k = 0; k < points; ++k)
        s->addPoint(int16_t(20 + (i * 7 + k * 3) % 600), int16_t(20 + (i * 5 + k * 2) % 440));
    return s;
}

KFileReferencePtr referenceTo(const std::filesystem::path& p)
{
    KPath path;
    path.setFromNativeString(KString(p.string().c_str()));
    return KFileReferencePtr(new KFileReference(path));
}

uint32_t fakeNow = 0;
uint32_t fakeTicks() { return fakeNow; }

}

int main()
{
    bindFrameworkLayers();
    bindMultimediaClasses();
    bindAnimationClasses();
    KApplicationPtr application(new KApplication());
    registerMediaClasses();
    registerTapeClasses();
    KTimerManager::createTimerManager();

    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kelvaro-bench-" + std::to_string(::getpid())) / "Story";
    std::filesystem::create_directories(folder);
    const std::filesystem::path document = folder / "Story.TPD";
    {
        TumbalProjectPtr project(new TumbalProject());
        Tape& tape = project->getTape();
        for (int i = 0; i < 1000; ++i) {
            TapeObjectPtr e;
            switch (i % 3) {
            case 0: e = strokeAt(i, 40).getObjectPointer(); break;
            case 1: e = new TumbalPause(); break;
            default: e = new WaitObject(); break;
            }
            tape.insertTapeObject(*e);
        }
        KFileReferencePtr file = referenceTo(document);
        project->save(*file);
    }

    std::vector<double> plain, open;
    TumbalActions::createActions();
    for (int run = 0; run < 15; ++run) {
        {
            auto t0 = Clock::now();
            KDocumentPtr doc(new KDocument());
            KFileReferencePtr file = referenceTo(document);
            doc->setFileReference(*file);
            doc->setTypeCode(TumbalProject::kSignature);
            doc->setVersion(3);
            doc->load();
            doc->removeAll();
            plain.push_back(ms(Clock::now() - t0));
        }
        {
            auto t0 = Clock::now();
            KFileReferencePtr file = referenceTo(document);
            TumbalActions::getActions().openProject(*file);
            open.push_back(ms(Clock::now() - t0));
        }
    }
    std::printf("open of 1000 elements: %.2f ms median; plain document read %.2f ms; ratio %.2f\n", median(open),
        median(plain), median(open) / median(plain));
    TumbalActions::releaseActions();

    // 200 strokes of 30 points on a 640 by 480 page, every tick timed.
    fakeNow = 1000000;
    platform::setTickSource(&fakeTicks);
    KSpriteSystemPtr system(new KSpriteSystem());
    KImage* page = new KImage();
    page->create(KGraphicSize(640, 480));
    system->setBackgroundImage(page);
    TapePtr tape(new Tape());
    tape->setSpriteSystem(*system);
    for (int i = 0; i < 200; ++i) {
        StrokePtr s = strokeAt(i, 30);
        tape->insertTapeObject(*s);
    }
    tape->start(0);
    fakeNow += 1;
    std::vector<double> perTick;
    while (tape->isPlaying() && perTick.size() < 100000) {
        fakeNow += 20;
        auto t0 = Clock::now();
        KTimerManager::getTimerManager().idle();
        perTick.push_back(ms(Clock::now() - t0));
    }
    double sum = 0, worst = 0;
    for (double v : perTick) {
        sum += v;
        worst = std::max(worst, v);
    }
    std::printf("200 strokes: %zu ticks, mean %.3f ms (%.2f %% of 20 ms), worst %.3f ms (%.1f %%)\n", perTick.size(),
        sum / double(perTick.size()), 100 * sum / double(perTick.size()) / 20, worst, 100 * worst / 20);
    platform::setTickSource(nullptr);
    tape->clearSpriteSystem();
    KTimerManager::destroyTimerManager();
    std::filesystem::remove_all(folder.parent_path());
    application.releaseObject();
    KApplication::releaseApplication();
    return 0;
}
