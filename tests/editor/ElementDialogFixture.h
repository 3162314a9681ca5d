#pragma once

// The element editors as the user reaches them: a new element through the
// Items menu, the current one through Edit > Modify, in a project of a
// folder the test owns; the dialog then driven through the native windows
// of its controls, as the desktop would drive them.

#include "MenuFixture.h"

#include "app/editor/EditMenu.h"
#include "app/editor/ItemsMenu.h"
#include "app/tape/Stroke.h"
#include "controls/KNativeControlWin32.h"
#include "kernel/KKeyboardManager.h"
#include "platform/Input.h"
#include "platform/NativeValueControls.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/MessageBoxAnswerer.h"
#include "widgets/KEditValueControl.h"
#include "widgets/KGraphicSliderControl.h"
#include "widgets/KLabelPopUpListControl.h"

#include <cctype>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace elementtest {

using namespace menutest;

class ElementDialogFixture : public MenuFixture {
protected:
    // Every dialog closed and the story emptied before the rest goes; a
    // test's own supports go in releaseSupports(), after those.
    void TearDown() override
    {
        closeDialogs();
        story().stop();
        story().clear();
        releaseSupports();
        MenuFixture::TearDown();
        if (!folder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    virtual void releaseSupports() { }

    // A folder named after the process and the test, removed after it.
    void useFolder(const std::string& Prefix)
    {
        // A parameterised test's name holds a "/", which would leave the
        // first part of the name behind as an empty folder.
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-" + Prefix + "-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::create_directories(folder);
    }

public:
    static Tape& story() { return TumbalActions::getTumbalActions().getProject().getTape(); }
    static void closeDialogs()
    {
        while (KDialog* open = front<KDialog>()) {
            open->close();
            pump();
        }
    }

    // The dialog the menu's item opened, frontmost.
    template <class D> static D& opened(KMenu& M, int32_t ID)
    {
        pick(M, ID);
        D* dialog = front<D>();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    template <class D> static D& modify() { return opened<D>(edit(), EditMenu::ModifyID); }

    // The plain open, which has no element to edit, refuses: nothing
    // opens and one alert names the open to use.
    template <class D> static void expectPlainOpenRefused(D& Dialog, const std::string& Caption, const std::string& Text)
    {
        MessageBoxAnswerer boxes;
        Dialog.open(OpenAndShow);
        pump();
        EXPECT_FALSE(Dialog.isOpen());
        EXPECT_EQ(front<D>(), nullptr);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, Caption);
        EXPECT_EQ(boxes.boxes()[0].text, Text);
    }

    // Two strokes with the position between them, then Then if given,
    // nothing modified. Cleared: the story emptied first.
    static void twoStrokes(bool Cleared = false, TapeObject* Then = nullptr)
    {
        if (Cleared)
            story().clear();
        for (int i = 0; i < 2; ++i) {
            StrokePtr stroke(new Stroke());
            story().insertTapeObject(*stroke);
        }
        story().setPosition(1);
        if (Then)
            story().insertTapeObject(*Then);
        story().clearFlag(Tape::kModified);
    }

    // A press and release on the control's window at (X, Y), nothing
    // pumped: from inside a modal run its loop delivers them.
    static void press(KInteractiveElement& Control, int32_t X = 5, int32_t Y = 5)
    {
        pressOn(getControlHWNDWin32(dynamic_cast<KControl&>(Control)), X, Y, false);
    }
    static void click(KInteractiveElement& Control, int32_t X = 5, int32_t Y = 5)
    {
        press(Control, X, Y);
        pump();
    }
    // A click in the middle of the control; PumpBetween lets the press
    // arrive before the release is sent.
    static void clickMiddle(KInteractiveElement& Element, bool PumpBetween = false)
    {
        auto& control = dynamic_cast<KControl&>(Element);
        pressOn(getControlHWNDWin32(control), control.getWidth() / 2, control.getHeight() / 2, PumpBetween);
        pump();
    }
    // The window's close box clicked.
    static void closeBox(KWindow& W)
    {
        platform::synthetic::sendClose(W.getNativeWindow());
        pump();
    }
    // A press and release in the window, at window coordinates.
    static void pressAt(KWindow& W, int32_t X, int32_t Y)
    {
        pressOn(W.getNativeWindow(), X, Y, false);
        pump();
    }
    // The list's item (1 for the first) picked through its drop-down.
    static void choose(KLabelPopUpListControl& List, long Item, int32_t Y = 10)
    {
        const platform::WindowHandle h = getControlHWNDWin32(List.getListControl());
        pressOn(h, 60, Y, false);
        ASSERT_TRUE(platform::nativeComboListOpen(h));
        ASSERT_TRUE(platform::nativeComboClickEntry(h, int32_t(Item - 1)));
        pump();
    }
    // The slider's thumb dragged by Dx pixels.
    static void drag(KGraphicSliderControl& Slider, int32_t Dx)
    {
        namespace synthetic = platform::synthetic;
        const platform::WindowHandle h = getControlHWNDWin32(Slider.getSlider());
        const platform::NativeRect thumb = platform::nativeValueControlPart(h, 0);
        const int32_t x = (thumb.left + thumb.right) / 2, y = (thumb.top + thumb.bottom) / 2;
        synthetic::sendMouse(
            h, synthetic::MouseAction::Press, synthetic::MouseButton::Left, x, y, platform::MK_LBUTTON);
        synthetic::sendMouse(h, synthetic::MouseAction::Move, synthetic::MouseButton::None, x + Dx, y,
            platform::MK_LBUTTON);
        synthetic::sendMouse(h, synthetic::MouseAction::Release, synthetic::MouseButton::Left, x + Dx, y, 0);
        pump();
    }

    // A key pressed and released on the window, nothing pumped.
    static void key(platform::WindowHandle H, uint32_t VK, const std::string& Text = {})
    {
        platform::synthetic::sendKey(H, true, VK, Text);
        platform::synthetic::sendKey(H, false, VK, {});
    }
    static void key(KControl& C, uint32_t VK, const std::string& Text = {})
    {
        key(getControlHWNDWin32(C), VK, Text);
        pump();
    }
    // The field focused, all of it selected and typed over; nothing typed
    // deletes the selection.
    static void type(KEditTextControl& Edit, const std::string& Ascii)
    {
        getKeyboardManager().setFocusElement(Edit);
        const platform::WindowHandle h = getControlHWNDWin32(Edit);
        platform::setFocus(h);
        Edit.setSelection(0, -1);
        if (Ascii.empty())
            key(h, platform::VK_BACK);
        for (char c : Ascii) {
            const auto u = static_cast<unsigned char>(c);
            const uint32_t vk = std::isalpha(u) ? uint32_t(std::toupper(u)) : c == '.' ? 0xBE : uint32_t(c);
            key(h, vk, std::string(1, c));
        }
        pump();
    }
    static void type(KEditValueControl& Field, const std::string& Ascii) { type(Field.getEditControl(), Ascii); }

protected:
    std::filesystem::path folder;

private:
    static void pressOn(platform::WindowHandle H, int32_t X, int32_t Y, bool PumpBetween)
    {
        namespace synthetic = platform::synthetic;
        synthetic::sendMouse(
            H, synthetic::MouseAction::Press, synthetic::MouseButton::Left, X, Y, platform::MK_LBUTTON);
        if (PumpBetween)
            pump();
        synthetic::sendMouse(H, synthetic::MouseAction::Release, synthetic::MouseButton::Left, X, Y, 0);
    }
};

}
