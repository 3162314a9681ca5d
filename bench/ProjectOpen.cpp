// Figures of the story: opening a project of 1,000 elements (200 of them
// pictures in its Media folder) with the editor's open command against the
// plain read of the same document (KDocument::load, and the release of what
// it read, as the open releases the project it replaces), and the player's work per tick while it
// plays 200 strokes and then 320 x 240 pictures, against the 20 ms tick.
// Prints them; not a test.
#include "animation/KAnimationClassBinding.h"
#include "app/document/TumbalActions.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/WipeOut.h"
#include "core/KFileType.h"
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

// Counting in double keeps the fraction, so a span of 1,500 microseconds gives 1.5 and not a
// truncated 1.
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the figures by value, so the caller's order is left alone. The result is the element at
// size / 2 of the sorted copy: the eighth of 15 values, or the upper of the two middle ones for an
// even count. At least one figure must be there.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The stroke follows from i and points alone, so every run builds the same tape. Pen sizes go from
// 4 to 15, and points stay within 20 to 619 across and 20 to 459 down, inside a 640 by 480 page.
// For i = 2 and k = 1 the point is (37, 32).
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

// A 320 x 240 picture, white around a coloured middle.
void writePicture(const std::filesystem::path& p)
{
    KImagePtr picture(new KImage());
    picture->create(KGraphicSize(320, 240));
    picture->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 320, 240), KColor(kColorWhite));
    picture->getGraphicDevice().paintRectangle(KGraphicRectangle(40, 30, 240, 180), KColor(kColorRed));
    KFileReferencePtr file = referenceTo(p);
    // Set before the write, so that the reference already carries the BMP type when
    // writeToImageFile gets it.
    file->setFileTypeID(KFileTypeHandler::getFileTypeID(KString("BMP")));
    picture->writeToImageFile(*file);
}

// All images made from one path share that file; only place and transparency change with i. The
// corner wraps at 320 and 240, which keeps a 320 x 240 picture inside a 640 by 480 page: i = 30
// gives left 390 % 320 = 70 and top 210.
TumbalImagePtr imageAt(int i, const std::filesystem::path& picture)
{
    TumbalImagePtr image(new TumbalImage());
    image->setFileReference(*referenceTo(picture));
    image->setBounds(KGraphicRectangle(int16_t(i * 13 % 320), int16_t(i * 7 % 240), 320, 240));
    image->setTransparentWhite(i % 2 == 0);
    return image;
}

// The time in milliseconds that the player sees once fakeTicks is installed. It moves only when
// main adds to it, so a tape plays through without waiting for real time.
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

    // The process number keeps two runs at the same time apart. The folder above "Story" is the
    // one deleted at the end.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kelvaro-bench-" + std::to_string(::getpid())) / "Story";
    std::filesystem::create_directories(folder / "Media");
    const std::filesystem::path document = folder / "Story.TPD";
    const std::filesystem::path picture = folder / "Media" / "Picture.BMP";
    writePicture(picture);
    {
        TumbalProjectPtr project(new TumbalProject());
        Tape& tape = project->getTape();
        for (int i = 0; i < 1000; ++i) {
            TapeObjectPtr e;
            // The kinds take turns by i % 5, so the 1,000 elements hold 200 of each.
            switch (i % 5) {
            case 0: e = strokeAt(i, 40).getObjectPointer(); break;
            case 1: e = new TumbalPause(); break;
            case 2: e = new WaitObject(); break;
            case 3: e = imageAt(i, picture).getObjectPointer(); break;
            default: {
                // Saved where the page shows no picture: the last element is
                // a plain transition.
                WipeOutPtr w(new WipeOut());
                // Only numbers ending in 4 or 9 get here, so the effect is 4 or 9.
                w->setEffect(i % 10);
                e = w.getObjectPointer();
                break;
            }
            }
            tape.insertTapeObject(*e);
        }
        KFileReferencePtr file = referenceTo(document);
        project->save(*file);
    }

    std::vector<double> plain, open;
    TumbalActions::createTumbalActions();
    // Each run times both ways of reading one after the other, so a change in the machine's speed
    // during the bench falls on both.
    for (int run = 0; run < 15; ++run) {
        {
            auto t0 = Clock::now();
            KDocumentPtr doc(new KDocument());
            KFileReferencePtr file = referenceTo(document);
            // load takes no arguments, so the file, the type code and the version have to be in
            // the document before it is called.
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
            TumbalActions::getTumbalActions().openProject(*file);
            open.push_back(ms(Clock::now() - t0));
        }
    }
    // Sorted here for front and back, the least and the greatest; median sorts a copy of its own.
    std::sort(open.begin(), open.end());
    std::sort(plain.begin(), plain.end());
    std::printf("open of 1000 elements (%zu runs), min / median / max: %.2f / %.2f / %.2f ms;"
                " plain document read %.2f / %.2f / %.2f ms; median ratio %.2f\n",
        open.size(), open.front(), median(open), open.back(), plain.front(), median(plain), plain.back(),
        median(open) / median(plain));
    TumbalActions::destroyTumbalActions();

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
    // Plays the tape through, every tick timed.
    auto play = [&](const char* label) {
        tape->start(0);
        // One millisecond off the start, so the ticks fall 21, 41 and 61 ms after it and not on
        // exact multiples of 20.
        fakeNow += 1;
        std::vector<double> perTick;
        // The limit ends the loop even if the tape never does; 100,000 ticks are 2,000 seconds of
        // the player's time.
        while (tape->isPlaying() && perTick.size() < 100000) {
            fakeNow += 20;
            auto t0 = Clock::now();
            // This is the only call in the loop that can move the tape on. The fake clock decides
            // what is due, while the real clock measures how long the work takes.
            KTimerManager::getTimerManager().idle();
            perTick.push_back(ms(Clock::now() - t0));
        }
        double sum = 0;
        for (double v : perTick)
            sum += v;
        // The median and the worst tick are read by position below, so the sort must come first.
        // The figures need at least one tick, which means a tape still playing after its start.
        std::sort(perTick.begin(), perTick.end());
        const size_t over = size_t(std::count_if(perTick.begin(), perTick.end(), [](double v) { return v > 20; }));
        const double mean = sum / double(perTick.size());
        std::printf("%s: %zu ticks, mean %.3f ms (%.2f %% of 20 ms), median %.3f ms, worst %.3f ms (%.1f %%),"
                    " %zu ticks over 20 ms\n",
            label, perTick.size(), mean, 100 * mean / 20, perTick[perTick.size() / 2], perTick.back(),
            100 * perTick.back() / 20, over);
    };
    play("200 strokes");

    // 200 pictures of 320 x 240, half of them with white transparent.
    tape->clear();
    for (int i = 0; i < 200; ++i)
        tape->insertTapeObject(*imageAt(i, picture));
    play("200 pictures");

    // Both kinds in turn, as a story has them.
    tape->clear();
    // Gives 400 elements, with the same strokes and pictures as the two plays before, so the three
    // results can be compared.
    for (int i = 0; i < 200; ++i) {
        tape->insertTapeObject(*strokeAt(i, 30));
        tape->insertTapeObject(*imageAt(i, picture));
    }
    play("200 strokes and 200 pictures");
    platform::setTickSource(nullptr);
    tape->clearSpriteSystem();
    // Comes after the last play, since each tick there calls idle on this manager.
    KTimerManager::destroyTimerManager();
    std::filesystem::remove_all(folder.parent_path());
    application.releaseObject();
    KApplication::releaseApplication();
    return 0;
}
