/*
 * Gives tests a tape on a page image whose pixels can be read back, with time that moves only when
 * a test says so. SetUp installs the fake clock, then the timers, then the tape and its page;
 * TearDown takes them down with the tape first. Colours pass through the helpers as 0xRRGGBB, so
 * pictures, page fills and checks share one notation.
 */
#pragma once

// A tape shown on a page image of a chosen size, an injected clock, and
// pictures written as BMP files with known pixels.

#include "tape/TapeTestSupport.h"

#include "animation/KSpriteSystem.h"
#include "core/KFileReference.h"
#include "core/KFileType.h"
#include "graphics/KColor.h"
#include "graphics/KGraphicDevice.h"
#include "graphics/KImage.h"
#include "kernel/KTimerManager.h"
#include "platform/Clock.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace pagetest {

// 0xRRGGBB.
using Pixels = std::function<uint32_t(int x, int y)>;

// Inline, so every source file that includes this header shares the same clock value.
inline uint32_t now = 0;
inline uint32_t ticks() { return now; }

// Puts each 8-bit value into the high byte of a 16-bit channel: 0xFF8000 becomes 0xFF00, 0x8000,
// 0.
inline KColor colorOf(uint32_t rgb)
{
    return KColor(uint16_t(((rgb >> 16) & 0xFF) << 8), uint16_t(((rgb >> 8) & 0xFF) << 8), uint16_t((rgb & 0xFF) << 8));
}

// The reverse of colorOf. Low bytes are dropped, so a colour made there comes back unchanged.
inline uint32_t rgbOf(const KColor& C)
{
    uint16_t r = 0, g = 0, b = 0;
    C.getRGB(r, g, b);
    return uint32_t(r >> 8) << 16 | uint32_t(g >> 8) << 8 | uint32_t(b >> 8);
}

// A string without text gives an empty result, as a std::string must not be built from a null
// pointer.
inline std::string str(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

inline KPath nativePath(const std::filesystem::path& P)
{
    KPath path;
    path.setFromNativeString(KString(P.string().c_str()));
    return path;
}

inline KFileReference referenceTo(const std::filesystem::path& P) { return KFileReference(nativePath(P)); }

class PageFixture : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        // Existing associations are left alone, so these entries fill gaps and do not replace a
        // registered type.
        for (const char* ext : { "BMP", "PCT", "PNG" })
            if (!KFileTypeHandler::hasAssociation(KString(ext)))
                KFileTypeHandler::makeAssociation(KString(ext), KString("????"), KString("????"), KString(ext));
        // Set back for each test, so time that an earlier test added does not carry over.
        now = 100000;
        // Installed before the timer manager is made, so that the manager sees only the fake time.
        platform::setTickSource(&ticks);
        KTimerManager::createTimerManager();
        // Must exist before showPage, which hands it the new sprite system.
        tape = new Tape();
        showPage(640, 480);
    }
    void TearDown() override
    {
        // The tape is stopped and detached from the sprite system before either is released, and
        // the timer manager goes after both, so nothing still running outlives what it uses.
        tape->stop();
        tape->clearSpriteSystem();
        tape.releaseObject();
        system.releaseObject();
        KTimerManager::destroyTimerManager();
        platform::setTickSource(nullptr);
        TapeFixture::TearDown();
    }

    // A new page of that size, all of it in Fill.
    void showPage(int16_t W, int16_t H, uint32_t Fill = 0x000000)
    {
        system = new KSpriteSystem();
        // Handed to the sprite system as the background; tests reach it through pageImage and not
        // through this pointer.
        auto* image = new KImage();
        image->create(KGraphicSize(W, H));
        system->setBackgroundImage(image);
        tape->setSpriteSystem(*system);
        paintPage(Fill);
    }
    KImage& pageImage() { return system->getBackground(); }
    void paintPage(uint32_t Fill)
    {
        KImage& page = pageImage();
        page.getGraphicDevice().paintRectangle(
            KGraphicRectangle(0, 0, page.getSize().getWidth(), page.getSize().getHeight()), colorOf(Fill));
    }
    uint32_t pixel(int x, int y) { return rgbOf(pageImage().getGraphicDevice().getPixel(int16_t(x), int16_t(y))); }

    // A BMP file of W x H pixels in the test's folder.
    std::filesystem::path writePicture(const std::string& Name, int16_t W, int16_t H, const Pixels& Colors)
    {
        // Drawn pixel by pixel from Colors and written by the image layer itself, so the file is a
        // real picture. Name may contain a folder, as in outside/Chosen.bmp, which has to exist
        // already.
        KImagePtr picture(new KImage());
        picture->create(KGraphicSize(W, H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                picture->getGraphicDevice().setPixel(int16_t(x), int16_t(y), colorOf(Colors(x, y)));
        const std::filesystem::path file = folder / Name;
        KFileReference ref(nativePath(file));
        // The kind is set explicitly and does not depend on the extension in Name.
        ref.setFileTypeID(KFileTypeHandler::getFileTypeID(KString("BMP")));
        picture->writeToImageFile(ref);
        EXPECT_TRUE(std::filesystem::exists(file)) << Name;
        return file;
    }

    // Moves the clock a tick and lets the tape's timer run.
    void tick(uint32_t Milliseconds = 20)
    {
        // The clock moves before the timers run, so a timer due within this step already fires in
        // this call.
        now += Milliseconds;
        KTimerManager::getTimerManager().idle();
    }

    TapePtr tape;
    KSpriteSystemPtr system;
};

}
