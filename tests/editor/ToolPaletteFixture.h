#pragma once

// The tool palette opened as the editor opens it, over a real main window,
// with the controls and image widget classes registered.

#include "app/editor/ToolPalette.h"
#include "app/setup/ProgramClasses.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Tape.h"
#include "app/tape/WaitObject.h"
#include "controls/KControlsLayer.h"
#include "kernel/KFrameworkRegistration.h"
#include "kernel/KNativeDisplay.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"
#include "support/ProgramFixture.h"
#include "ui/KPaletteWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace palettetest {

template <class T> void registerOnce(const char* Name, KClass* Parent)
{
    if (!KClass::isRegistered(Name))
        T::registerClass(Name, Parent, 1);
}

class ToolPaletteFixture : public ::testing::Test {
protected:
    ToolPaletteFixture()
    {
        // Bound first, so that the framework's registration includes the
        // media classes a test registering the program's classes stands on.
        bindProgramClasses();
        if (!KClass::isRegistered("KColor"))
            registerFrameworkClasses();
        registerOnce<KSimpleImageControl>("KSimpleImageControl", KControl::getStaticClass());
        registerOnce<KSimpleMultiImageControl>("KSimpleMultiImageControl", KControl::getStaticClass());
        registerOnce<TumbalColorButtonControl>("TumbalColorButtonControl", KControl::getStaticClass());
        registerOnce<ToolPalette>("ToolPalette", KPaletteWindow::getStaticClass());
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-palette-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    ~ToolPaletteFixture() override
    {
        if (ToolPalette::existsToolPalette()) {
            ToolPalette& P = ToolPalette::getToolPalette();
            if (P.isOpen())
                P.close();
            ToolPalette::releaseToolPalette();
        }
        if (TumbalWindow::existsTumbalWindow())
            TumbalWindow::releaseTumbalWindow();
        program.pump();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    ToolPalette& openPalette()
    {
        ToolPalette::createToolPalette();
        ToolPalette& P = ToolPalette::getToolPalette();
        P.open(OpenAndShow);
        program.pump();
        return P;
    }

    // A main window in story editing with a tape of Count waits at Position.
    Tape& mainWindowWithTape(int32_t Count, int32_t Position, int32_t Mode = TumbalWindow::StoryEditing)
    {
        TumbalWindow::createTumbalWindow();
        TumbalWindow& W = TumbalWindow::getTumbalWindow();
        TapePtr tape(new Tape());
        for (int32_t i = 0; i < Count; ++i) {
            TapeObjectPtr wait(new WaitObject());
            tape->insertTapeObject(*wait);
        }
        tape->setPosition(Position);
        W.setTape(*tape);
        W.setWindowMode(Mode);
        return W.getTape();
    }

    static KControl& control(int32_t ID) { return static_cast<KControl&>(ToolPalette::getToolPalette().getControl(ID)); }
    static TumbalColorButtonControl& swatch(int32_t ID) { return dynamic_cast<TumbalColorButtonControl&>(control(ID)); }
    static int32_t controlCount()
    {
        return static_cast<KControlsLayer&>(ToolPalette::getToolPalette().getControlsLayer()).getControls().getSize();
    }

    // A press and release in the middle of the control, through the
    // platform's input, with the modifier bits held on both.
    void click(KControl& C, uint32_t Modifiers = 0)
    {
        using platform::synthetic::MouseAction;
        using platform::synthetic::MouseButton;
        platform::WindowHandle h = getControlHWNDWin32(C);
        const int32_t x = C.getWidth() / 2;
        const int32_t y = C.getHeight() / 2;
        platform::synthetic::sendMouse(h, MouseAction::Press, MouseButton::Left, x, y, platform::MK_LBUTTON, Modifiers);
        program.pump();
        platform::synthetic::sendMouse(h, MouseAction::Release, MouseButton::Left, x, y, 0, Modifiers);
        program.pump();
        // Let go of the keys again.
        platform::synthetic::sendMouse(h, MouseAction::Move, MouseButton::None, x, y, 0, 0);
        program.pump();
    }

    std::string path(const char* Name) const { return (folder / Name).string(); }

    static KFileReferencePtr referenceTo(const std::string& Path)
    {
        KPath p;
        p.setFromNativeString(KString(Path.c_str()));
        return KFileReferencePtr(new KFileReference(p));
    }

    ErrorRecorder errors;
    MessageBoxAnswerer boxes;
    programtest::ProgramFixture program;
    std::filesystem::path folder;
};

// A component as a pixel of the screen's 8 bits per channel keeps it.
inline uint16_t shown(uint16_t Component) { return static_cast<uint16_t>(Component & 0xFF00); }

inline KColor shownColor(uint16_t R, uint16_t G, uint16_t B) { return KColor(shown(R), shown(G), shown(B)); }

}
