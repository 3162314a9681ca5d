/*
 * Gives the format menu tests a tools library, an open window and the means to act as a user and
 * read the outcome. choose() picks from a menu and press() clicks a control; both run the message
 * queue before they return, so the results can be checked at once. Format events gather in
 * app->events until sent() turns them into plain Sent values and clears them. The library has to
 * exist before a test makes its menus, which SetUp() sees to.
 */
#pragma once

#include "FormatWidgetsFixture.h"

#include "controls/KPushButtonControl.h"
#include "core/KVariable.h"
#include "kernel/win32/KFontServicesWin32.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "platform/Messages.h"
#include "platform/WindowTesting.h"
#include "support/DialogAnswerer.h"
#include "ui/KMenuItem.h"
#include "widgets/KBackgroundColorMenu.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KTextAlignmentMenu.h"
#include "widgets/KToolsLibrary.h"

#include <cstring>

namespace formattest {

// A string without text may give a null pointer, from which std::string must not be built.
inline std::string text(const KString& S) { return S.getText() ? S.getText() : ""; }

// What one format event that reached the application carried.
struct Sent {
    int32_t code;
    std::string name;
    std::string value; // numbers in decimal, colours as RRRR GGGG BBBB
    bool hasTarget;
    bool operator==(const Sent& o) const
    {
        return code == o.code && name == o.name && value == o.value && hasTarget == o.hasTarget;
    }
};

// googletest finds this operator by the argument's namespace and prints readable values when a
// comparison fails.
inline std::ostream& operator<<(std::ostream& os, const Sent& s)
{
    return os << s.code << " " << s.name << "=" << s.value << (s.hasTarget ? " (targeted)" : "");
}

class TextMenusFixture : public FormatWidgetsFixture {
protected:
    void SetUp() override
    {
        FormatWidgetsFixture::SetUp();
        KToolsLibrary::createToolsLibrary();
        window = &openWindow();
    }
    void TearDown() override
    {
        // The base class cleans up while the library still exists, the reverse of the order in
        // SetUp().
        FormatWidgetsFixture::TearDown();
        KToolsLibrary::destroyToolsLibrary();
    }

    // Pops the menu up and picks its item at a 1-based position, as a user
    // would; the dispatch runs to its end.
    void choose(KMenu& menu, int32_t position)
    {
        // The pop-up is answered with the item's native ID, so the position only serves to find
        // the item.
        const uint32_t id = uint32_t(menu.getItemAt(position).getNativeID());
        answerPopups([id](platform::MenuHandle) { return id; });
        int32_t selected = 0;
        KMenuManager::getMenuManager().doPopupMenu(menu, *window, KGraphicPoint(10, 10), selected);
        pump();
    }

    // Every value of every format event that reached the application, in
    // arrival order; the record is cleared.
    std::vector<Sent> sent()
    {
        std::vector<Sent> all;
        for (const KFormatEventPtr& E : app->events) {
            // Values of one event come out in the order of this list, not in the order they were
            // set, and a parameter with another name is not reported.
            for (const char* name :
                { "FontFace", "FontSize", "FontStyle", "FontColor", "BackgroundColor", "IsInvisible", "Alignment" }) {
                if (!E->hasParameter(KString(name)))
                    continue;
                KVariable& v = E->getParameter(KString(name));
                std::string value;
                if (!std::strcmp(name, "FontFace"))
                    value = text(v.getString());
                else if (!std::strcmp(name, "IsInvisible"))
                    value = v.getBool() ? "true" : "false";
                else if (auto* c = dynamic_cast<KColor*>(v.getObject())) {
                    uint16_t r, g, b;
                    c->getRGB(r, g, b);
                    char buffer[32];
                    std::snprintf(buffer, sizeof buffer, "%04X %04X %04X", r, g, b);
                    value = buffer;
                } else
                    value = std::to_string(v.getLong());
                all.push_back({ E->getFormatCode(), name, value, E->hasTarget() });
            }
        }
        // The log goes too, so a test that checks app->log has to do so before it calls sent().
        app->events.clear();
        app->log.clear();
        return all;
    }

    static std::vector<std::string> checkedTitles(const KMenu& menu)
    {
        std::vector<std::string> titles;
        for (int32_t i = 1; i <= menu.getNumberOfItems(); ++i)
            if (menu.getItemAt(i).isChecked())
                titles.push_back(text(menu.getItemAt(i).getTitle()));
        return titles;
    }

    static KDialog* frontDialog()
    {
        KWindowPtr front;
        if (!KWindowManager::getWindowManager().findFrontWindow(KWindow::DialogLayer, front))
            return nullptr;
        // Null covers both no window in the dialog layer and a front one that is not a KDialog.
        return dynamic_cast<KDialog*>(front.getObjectPointer());
    }

    static void press(KInteractiveElement& button)
    {
        namespace s = platform::synthetic;
        // The cast throws if the element is not a KControl. The point 5, 5 is given to the
        // control's own window, so the control must be larger than that.
        platform::WindowHandle h = getControlHWNDWin32(dynamic_cast<KControl&>(button));
        s::sendMouse(h, s::MouseAction::Press, s::MouseButton::Left, 5, 5, platform::MK_LBUTTON);
        s::sendMouse(h, s::MouseAction::Release, s::MouseButton::Left, 5, 5, 0);
        pump();
    }

    KWindow* window = nullptr;
};

}
