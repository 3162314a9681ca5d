/*
 * Answers the framework's questions about the screen, pointer, keyboard, fonts and foreground
 * window, and makes tooltips, mostly by forwarding to the platform layer and converting types. Key
 * queries rest on two tables indexed by the same key number: one gives the virtual key to test,
 * the other the character typed, so both must keep the same layout. Apart from these constant
 * tables the code holds no state, and the calls need no particular order.
 */
#include "kernel/win32/KNativeServicesWin32.h"

#include "core/KBag.h"
#include "core/KString.h"
#include "core/KWideRectangle.h"
#include "kernel/KApplication.h"
#include "kernel/KInputRouting.h"
#include "kernel/win32/KDisplayModesWin32.h"
#include "platform/Cursor.h"
#include "platform/FontServices.h"
#include "platform/Input.h"
#include "platform/Screen.h"
#include "platform/Window.h"

#include <string>

namespace {

// Virtual key of each key number 1 to 102; 0 tests no key.
constexpr uint32_t kNoKey = 0;
// The position in the list is the key number, so inserting or dropping an entry shifts every key
// after it. Number 1 is Escape, 2 to 16 are F1 to F15, 18 is the digit 1 and 32 is Q. VK_OEM_2
// stands at both 56 and 69, so the two numbers are down together and a scan from below meets 56
// first.
constexpr uint32_t keyNumberTable[103] = {
    kNoKey,
    platform::VK_ESCAPE,
    platform::VK_F1,
    platform::VK_F1 + 1,
    platform::VK_F1 + 2,
    platform::VK_F1 + 3,
    platform::VK_F1 + 4,
    platform::VK_F1 + 5,
    platform::VK_F1 + 6,
    platform::VK_F1 + 7,
    platform::VK_F1 + 8,
    platform::VK_F1 + 9,
    platform::VK_F1 + 10,
    platform::VK_F1 + 11,
    platform::VK_F1 + 12,
    platform::VK_F1 + 13,
    platform::VK_F15,
    platform::VK_OEM_3,
    '1',
    '2',
    '3',
    '4',
    '5',
    '6',
    '7',
    '8',
    '9',
    '0',
    platform::VK_OEM_MINUS,
    kNoKey, // 29
    platform::VK_BACK,
    platform::VK_TAB,
    'Q',
    'W',
    'E',
    'R',
    'T',
    'Y',
    'U',
    'I',
    'O',
    'P',
    platform::VK_OEM_4,
    platform::VK_OEM_6,
    platform::VK_CAPITAL,
    'A',
    'S',
    'D',
    'F',
    'G',
    'H',
    'J',
    'K',
    'L',
    platform::VK_OEM_1,
    platform::VK_OEM_7,
    platform::VK_OEM_2,
    platform::VK_RETURN,
    platform::VK_LSHIFT,
    kNoKey, // 59
    'Z',
    'X',
    'C',
    'V',
    'B',
    'N',
    'M',
    platform::VK_OEM_COMMA,
    platform::VK_OEM_PERIOD,
    platform::VK_OEM_2,
    platform::VK_RSHIFT,
    platform::VK_CONTROL,
    platform::VK_MENU,
    kNoKey, // 73
    platform::VK_SPACE,
    platform::VK_UP,
    platform::VK_DOWN,
    platform::VK_LEFT,
    platform::VK_RIGHT,
    platform::VK_HOME,
    platform::VK_END,
    platform::VK_PRIOR,
    platform::VK_NEXT,
    platform::VK_HELP,
    platform::VK_DELETE,
    platform::VK_NUMPAD0 + 1,
    platform::VK_NUMPAD0 + 2,
    platform::VK_NUMPAD0 + 3,
    platform::VK_NUMPAD0 + 4,
    platform::VK_NUMPAD0 + 5,
    platform::VK_NUMPAD0 + 6,
    platform::VK_NUMPAD0 + 7,
    platform::VK_NUMPAD0 + 8,
    platform::VK_NUMPAD0 + 9,
    platform::VK_NUMPAD0,
    platform::VK_DECIMAL,
    kNoKey, // 96
    platform::VK_DIVIDE,
    platform::VK_MULTIPLY,
    platform::VK_SUBTRACT,
    platform::VK_ADD,
    kNoKey, // 101
    platform::VK_NUMLOCK,
};

// What each key number types; 0 for keys that type nothing.
constexpr char keyCharacterTable[103] = {
    0,
    0, // Escape
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // F1 to F15
    '`', '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '-', '+', 0, 0, // Backspace, Tab
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', 'o', 'p', '[', ']',
    0, // Caps Lock
    'a', 's', 'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', '\'', '/', 0, 0, 0, // Return, left Shift, 59
    'z', 'x', 'c', 'v', 'b', 'n', 'm', ',', '.', '/', 0, 0, 0, 0, // right Shift, Ctrl, Alt, 73
    ' ', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // arrows, Home, End, Page Up and Down, Help, Delete
    '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '.',
    0, // 96
    '/', '*', '-', '+', 0, 0, // 101, Num Lock
};

}

int32_t knsGetLogPixelsX() { return platform::getLogPixelsX(); }
int32_t knsGetLogPixelsY() { return platform::getLogPixelsY(); }

// Window frames and menu bars are drawn by the desktop here; these are the
// classic metrics the layouts were made for.
int32_t knsGetMenuHeight() { return 19; }
int32_t knsGetDialogFrameHeight() { return 3; }

KBag knsGetDisplayModes(int16_t minWidth, int16_t minHeight, int16_t minDepth)
{
    return getDisplayModesWin32(minWidth, minHeight, minDepth);
}

int32_t knsSetStandardCursor(int32_t shape)
{
    const int32_t previous = static_cast<int32_t>(platform::getCursor());
    // The range is tested before the cast because the number is used directly as a CursorShape
    // value; with 10 the present shape is answered and stays.
    if (shape < 0 || shape > 9)
        return previous;
    return static_cast<int32_t>(platform::setCursor(static_cast<platform::CursorShape>(shape)));
}

void knsGetMousePosition(int16_t& x, int16_t& y)
{
    const platform::NativePoint p = platform::getCursorPos();
    // Narrowing to 16 bits keeps a coordinate intact only from -32768 to 32767.
    x = static_cast<int16_t>(p.x);
    y = static_cast<int16_t>(p.y);
}

void knsSetMousePosition(int16_t x, int16_t y) { platform::setCursorPos(platform::NativePoint { x, y }); }

bool knsIsMouseButtonDown()
{
    return platform::isKeyDown(platform::VK_LBUTTON) || platform::isKeyDown(platform::VK_RBUTTON);
}

uint32_t knsGetDoubleClickTime() { return platform::getDoubleClickTime(); }
int32_t knsGetDoubleClickWidth() { return platform::getDoubleClickWidth(); }
int32_t knsGetDoubleClickHeight() { return platform::getDoubleClickHeight(); }

bool knsIsKeyDown(int32_t keyNumber)
{
    // The range tests must come first, since they guard the table index; an unused number such as
    // 59 then stops at the kNoKey test and never reaches the platform.
    if (keyNumber < 1 || keyNumber > 102 || keyNumberTable[keyNumber] == kNoKey)
        return false;
    return platform::isKeyDown(keyNumberTable[keyNumber]);
}

bool knsIsShiftKeyDown() { return platform::isKeyDown(platform::VK_SHIFT); }
bool knsIsControlKeyDown() { return platform::isKeyDown(platform::VK_CONTROL); }

int32_t knsGetFirstKeyDown()
{
    // Asking through knsIsKeyDown skips the unused numbers. Modifiers count like other keys: Ctrl
    // held alone answers 71, and A held with Return answers 45, not 57.
    for (int32_t n = 1; n <= 102; ++n) {
        if (knsIsKeyDown(n))
            return n;
    }
    return 0;
}

char knsGetKeyCharacter(int32_t keyNumber)
{
    if (keyNumber < 1 || keyNumber > 102)
        return 0;
    // Shift and Caps Lock play no part: number 32 answers a small q whatever else is held.
    return keyCharacterTable[keyNumber];
}

platform::ToolTipHandle knsCreateToolTip(KThing& window, const KWideRectangle& area, const KString& text)
{
    // The tip needs a native owner, so a window without one is turned away before anything is
    // created.
    platform::WindowHandle owner = getInputRouting().getNativeWindow(window);
    if (!owner)
        return nullptr;
    int32_t x = 0, y = 0, width = 0, height = 0;
    area.get(x, y, width, height);
    const char* bytes = text.getText();
    // The area comes as position and size but the platform wants edges: x 10 with width 30 becomes
    // left 10, right 40. A std::string can't be built from a null pointer, hence the empty string
    // when the text has no bytes.
    return platform::createToolTip(owner, platform::NativeRect { x, y, x + width, y + height },
        bytes ? std::string(bytes, static_cast<size_t>(text.getLength())) : std::string());
}

void knsDestroyToolTip(platform::ToolTipHandle tip) { platform::destroyToolTip(tip); }

KBag knsGetFontFamilies()
{
    KBag families;
    for (const std::string& name : platform::fontFamilies()) {
        const KString family(name.c_str());
        bool listed = false;
        // Each name is compared with those already kept, and the loop ends at the first match, so
        // a family reported several times by the platform enters the bag once.
        for (int32_t i = 0; i < families.getSize() && !listed; ++i)
            listed = static_cast<const KString&>(families.getAt(i)) == family;
        if (!listed)
            families.append(*new KString(family));
    }
    // Compared as the strings they are, whatever the class registry holds.
    families.setCompareProcedure([](KArray& array, int32_t a, int32_t b) -> int16_t {
        // The procedure receives positions in the bag, not objects; the casts hold because only
        // KString objects were appended above.
        const auto& first = static_cast<const KString&>(array.getAt(a));
        const auto& second = static_cast<const KString&>(array.getAt(b));
        return first < second ? -1 : (first > second ? 1 : 0);
    });
    families.sort();
    // The comparison casts its elements to KString, so it is taken off before the bag is handed
    // out and can't be applied to other contents by a later sort.
    families.resetCompareProcedure();
    return families;
}

// The desktop is no window of this program; nothing to hand the foreground to.
bool knsActivateDesktop() { return true; }

bool knsBringApplicationToFront()
{
    KApplication* application = KApplication::getApplication();
    if (!application || !application->hasMainWindow())
        return true;
    auto window = reinterpret_cast<platform::WindowHandle>(application->getMainNativeWindow());
    // The stored handle may be unset or name a window that no longer exists; both cases end
    // quietly with true, like a missing application.
    if (!window || !platform::isWindow(window))
        return true;
    // Restoring comes before the activation, so that the window is visible on the screen when it
    // receives the foreground.
    if (platform::isIconic(window))
        platform::showWindow(window, platform::SW_RESTORE);
    platform::setForegroundWindow(window);
    platform::setActiveWindow(window);
    return true;
}
