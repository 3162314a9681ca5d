/*
 * Turns Qt mouse, wheel and key events into Windows-style messages on the program's queue, and
 * keeps one shared record of held keys, held buttons and the pointer that the query functions
 * answer from. handleInputEvent hands each event to its handler, which updates that record, picks
 * a target window and queues the message. Typed text does not fit in a key message, so it waits in
 * a numbered slot until takeKeyText redeems it. Pointer positions are stored in real screen
 * coordinates and converted to the program's own only on the way out.
 */
#include "platform/Input.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWheelEvent>

#include <array>

#include "QtApplication.h"
#include "WindowInternal.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/Text.h"

namespace platform {

using namespace detail;

namespace {

// X keysyms of the right-hand modifier keys.
constexpr quint32 XK_Shift_R = 0xffe2;
constexpr quint32 XK_Control_R = 0xffe4;
constexpr quint32 XK_Alt_R = 0xffea;
// Counts as right Alt in qtKeyToVirtualKey; the way back yields XK_Alt_R only.
constexpr quint32 XK_ISO_Level3_Shift = 0xfe03;

// The down table is indexed by virtual key, with modifiers under their left and right numbers
// rather than the side-less ones. The cursor is in real screen coordinates and means nothing until
// cursorKnown is set.
struct InputState {
    std::array<bool, 256> down{};
    QPoint cursor;
    bool cursorKnown = false;
};

InputState& input()
{
    static InputState s;
    return s;
}

// Text waiting for its key message, matched by slot, virtual key and time together. A slot starts
// out used, so one that was never filled gives nothing.
struct KeyText {
    uint32_t virtualKey = 0;
    uint32_t time = 0;
    std::string text;
    bool used = true;
};

std::array<KeyText, 256>& keyTexts()
{
    // Indexed directly by slot number; entry 0 stays unused because a slot of 0 means no text.
    static std::array<KeyText, 256> t;
    return t;
}

uint32_t nextSlot = 1;

struct KeyPair {
    int qt;
    uint32_t vk;
};

// Keys whose Qt code is not their virtual key; the first entry for a
// virtual key is the one tests type.
constexpr KeyPair keyTable[] = {
    {Qt::Key_Backspace, VK_BACK},     {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},        {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_LSHIFT},       {Qt::Key_Control, VK_LCONTROL},  {Qt::Key_Alt, VK_LMENU},
    {Qt::Key_AltGr, VK_RMENU},        {Qt::Key_Pause, VK_PAUSE},       {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},      {Qt::Key_Space, VK_SPACE},       {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},      {Qt::Key_End, VK_END},           {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},          {Qt::Key_Up, VK_UP},             {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},          {Qt::Key_Print, VK_SNAPSHOT},    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},      {Qt::Key_Help, VK_HELP},         {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},  {Qt::Key_Semicolon, VK_OEM_1},   {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},     {Qt::Key_Plus, VK_OEM_PLUS},     {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},     {Qt::Key_Minus, VK_OEM_MINUS},   {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},  {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},     {Qt::Key_QuoteLeft, VK_OEM_3},   {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},  {Qt::Key_BraceLeft, VK_OEM_4},   {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},          {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},   {Qt::Key_QuoteDbl, VK_OEM_7},    {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'},                {Qt::Key_NumberSign, '3'},       {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},           {Qt::Key_AsciiCircum, '6'},      {Qt::Key_Ampersand, '7'},
    {Qt::Key_Asterisk, '8'},          {Qt::Key_ParenLeft, '9'},        {Qt::Key_ParenRight, '0'},
};

// Consulted before keyTable when Qt marks a key as a keypad one, so that keypad plus is VK_ADD and
// the main plus VK_OEM_PLUS.
constexpr KeyPair keypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

bool offscreen()
{
    return QGuiApplication::platformName() == QLatin1String("offscreen");
}

// Follows the pointer through what the display tells the program's windows
// anyway (ours, the controls', menus' and dialogs'), so that knowing where
// it is costs no round trip to the display. Only the windows themselves
// are watched: the widgets inside hear the same event again.
class PointerWatch : public QObject {
protected:
    // Returns false on every path, so the event still reaches its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            moved(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::Enter:
            moved(static_cast<QEnterEvent*>(event)->globalPosition().toPoint());
            break;
        case QEvent::Leave:
            // Where it went is not in the event, and no window of ours
            // hears of it until it comes back: ask once.
            if (!offscreen())
                moved(QCursor::pos());
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A move that gives no message (over a menu bar, out of every window)
    // still ends the loop's wait, so that its pass tracks the pointer.
    static void moved(QPoint global)
    {
        // This runs before the event reaches its receiver, so the comparison is still with the
        // previous position. A repeated position must not wake the loop again.
        if (input().cursorKnown && input().cursor == global)
            return;
        noteCursorPos(global);
        noteInputDelivered();
    }
};

// Climbs from a child to the first window that is not one; null if a parent on the way is not
// found.
WindowRecord* topLevelOf(WindowRecord* r)
{
    while (r && r->isChild())
        r = findWindow(r->parent);
    return r;
}

// Keys, buttons and position are noted before any early return, so the shared record stays right
// even when no message is queued.
void handleMouse(WindowRecord& record, QMouseEvent* me)
{
    QPoint global = me->globalPosition().toPoint();
    noteCursorPos(global);
    noteModifiers(me->modifiers());
    noteButtons(me->buttons());
    // Capture overrides the window under the pointer, and a captured target skips the enabled
    // test.
    WindowHandle target = getCapture();
    if (!target) {
        target = record.handle();
        if (!takesInput(&record))
            return;
    }
    // The target's class style decides about double clicks, not that of the window that got the
    // event.
    uint32_t message = mouseMessageFor(me, findWindow(target)->cls.style);
    if (!message)
        return;
    bool press = me->type() == QEvent::MouseButtonPress || me->type() == QEvent::MouseButtonDblClick;
    uint32_t now = tickCount();
    QPoint at = realToProgramScreen(global);
    // Set before WM_MOUSEACTIVATE is sent, so that the time and position in force during the
    // answer are those of this event.
    setCurrentMessageInfo(now, at.x(), at.y());
    // Only a press without capture can activate, and only if the target's top-level window is not
    // active already. The target's answer decides whether to activate and whether the press is
    // swallowed.
    if (press && !getCapture()) {
        WindowRecord* top = topLevelOf(findWindow(target));
        if (top && top->handle() != getActiveWindow()) {
            LResult answer = sendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WParam>(top->handle()),
                                         makeLParam(1, static_cast<int32_t>(message)));
            if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && findWindow(top->handle()))
                setActiveWindow(top->handle());
            // Both "eat" answers drop the press. The target is looked up again because a window
            // can go away while it answers.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT || !findWindow(target))
                return;
        }
    }
    WindowRecord* t = findWindow(target);
    if (!t || !t->widget)
        return;
    QPoint local = clientFromGlobal(*t, global);
    // The message carries client coordinates in lParam and the screen position beside them. In a
    // release, Qt's buttons no longer include the one let go, so its flag is missing.
    enqueueMessage(NativeMessage{target, message, mouseKeyFlags(me->buttons(), me->modifiers()),
                                 makeLParam(local.x(), local.y()), now, at.x(), at.y()});
}

// The wheel goes to the window with the focus, wherever the pointer is; without a focus it goes to
// the window that got the event.
void handleWheel(WindowRecord& record, QWheelEvent* we)
{
    QPoint global = we->globalPosition().toPoint();
    noteCursorPos(global);
    // Converted only after the position is noted, since the shared record holds real coordinates.
    global = realToProgramScreen(global);
    WindowHandle target = getFocus() ? getFocus() : record.handle();
    if (!takesInput(findWindow(target)))
        return;
    int delta = we->angleDelta().y();
    // Unlike button messages, the wheel carries screen coordinates in lParam. The signed delta
    // survives as 16 bits: -120 is stored as 65416 and reads back as -120 when taken as a signed
    // word.
    enqueueMessage(NativeMessage{target, WM_MOUSEWHEEL,
                                 makeWParam(mouseKeyFlags(we->buttons(), we->modifiers()), static_cast<uint16_t>(delta)),
                                 makeLParam(global.x(), global.y()), tickCount(), global.x(), global.y()});
}

// The key joins the queue with its text kept for the character that
// translating it makes.
void queueKey(WindowHandle target, const KeyMessage& k)
{
    // The same time goes into the text slot and the message; takeKeyText compares them, so a
    // second reading of the clock could lose the text.
    uint32_t now = tickCount();
    QPoint pos = realToProgramScreen(input().cursor);
    uint32_t lParam = k.lParam;
    // The slot number takes bits 16 to 23, where Windows has the scan code: slot 5 adds 0x50000.
    // Without text these bits stay 0.
    if (!k.text.empty())
        lParam |= rememberKeyText(k.virtualKey, now, k.text) << 16;
    setCurrentMessageInfo(now, pos.x(), pos.y());
    enqueueMessage(NativeMessage{target, k.message, k.virtualKey, static_cast<LParam>(static_cast<int32_t>(lParam)),
                                 now, pos.x(), pos.y()});
}

void handleKey(WindowRecord& record, QKeyEvent* ke)
{
    // Made before the target is checked, because this call also records the key as up or down.
    KeyMessage k = keyMessageFor(ke);
    WindowHandle target = getFocus() ? getFocus() : record.handle();
    WindowRecord* t = findWindow(target);
    if (!t || !takesInput(t))
        return;
    queueKey(target, k);
}

}

namespace detail {

// A disabled window takes no input, and neither do the windows inside it.
bool takesInput(const WindowRecord* r)
{
    // One disabled window on the way up is enough to refuse. The climb ends at the first window
    // that is not a child, and a null record passes.
    for (; r; r = r->isChild() ? findWindow(r->parent) : nullptr)
        if (!r->enabled)
            return false;
    return true;
}


void handleDrop(WindowRecord& record, QDropEvent* event);

uint32_t mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        flags |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        flags |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

// Gives 0 for a button other than left, right and middle, on which handleMouse queues nothing.
// Whatever is neither press nor release counts as a move.
uint32_t mouseMessageFor(const QMouseEvent* me, uint32_t classStyle)
{
    bool press = me->type() == QEvent::MouseButtonPress || me->type() == QEvent::MouseButtonDblClick;
    if (!press && me->type() != QEvent::MouseButtonRelease)
        return WM_MOUSEMOVE;
    // Without the class asking for them, a quick second press is a press.
    bool dbl = me->type() == QEvent::MouseButtonDblClick && (classStyle & CS_DBLCLKS);
    uint32_t base;
    switch (me->button()) {
    case Qt::LeftButton: base = WM_LBUTTONDOWN; break;
    case Qt::RightButton: base = WM_RBUTTONDOWN; break;
    case Qt::MiddleButton: base = WM_MBUTTONDOWN; break;
    default: return 0;
    }
    // Windows numbers each button's messages in a row as down, up, double click: for the left
    // button 0x201, 0x202 and 0x203.
    return press ? (dbl ? base + 2 : base) : base + 1;
}

// Besides building the message this updates the table of held keys, so it should run once per key
// event. The table gets the sided key number, the message the side-less one.
KeyMessage keyMessageFor(const QKeyEvent* ke)
{
    KeyMessage k;
    bool press = ke->type() == QEvent::KeyPress;
    // The modifiers come first, so that the key's own press or release has the last word on its
    // entry.
    noteModifiers(ke->modifiers());
    uint32_t vk = qtKeyToVirtualKey(ke->key(), ke->modifiers(), ke->nativeVirtualKey());
    if (vk)
        noteKey(vk, press);
    // Ctrl and Alt together is what AltGr amounts to on Windows, and it types ordinary characters,
    // so it makes no system key.
    bool alt = (ke->modifiers() & Qt::AltModifier) && !(ke->modifiers() & Qt::ControlModifier);
    // VK_F1 + 9 is F10, which Windows treats as a system key even without Alt. The Alt keys are
    // named because their own release may come without the Alt modifier.
    bool sys = alt || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F1 + 9;
    k.message = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    // Key messages carry the side-less number of a modifier key.
    k.virtualKey = vk;
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        k.virtualKey = VK_SHIFT;
    else if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        k.virtualKey = VK_CONTROL;
    else if (vk == VK_LMENU || vk == VK_RMENU)
        k.virtualKey = VK_MENU;
    k.lParam = 1;
    if (alt)
        k.lParam |= KF_ALTDOWN_BIT;
    // A release says the key was down before; so does an auto-repeated press, which is how it
    // differs from a first one.
    if (!press)
        k.lParam |= KF_PREVIOUS_DOWN_BIT | KF_UP_BIT;
    else if (ke->isAutoRepeat())
        k.lParam |= KF_PREVIOUS_DOWN_BIT;
    // Only presses carry text, or the release would make the character a second time.
    if (press && !ke->text().isEmpty())
        k.text = utf8ToCp1252(ke->text().toStdString());
    return k;
}

// Queues a key press again with no target window; releases are dropped. The key is already
// recorded, so the table of held keys is not touched.
void offerUntakenKey(const KeyMessage& k)
{
    if (k.message != WM_KEYDOWN && k.message != WM_SYSKEYDOWN)
        return;
    queueKey(nullptr, k);
}

void handleInputEvent(WindowRecord& record, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        handleMouse(record, static_cast<QMouseEvent*>(event));
        break;
    case QEvent::Wheel:
        handleWheel(record, static_cast<QWheelEvent*>(event));
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        handleKey(record, static_cast<QKeyEvent*>(event));
        break;
    // All three may be cast to QDropEvent, since Qt derives the drag enter and move events from
    // it.
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        handleDrop(record, static_cast<QDropEvent*>(event));
        break;
    default:
        break;
    }
}

void noteKey(uint32_t vk, bool down)
{
    if (vk < 256)
        input().down[vk] = down;
}

// Corrects the table for modifier changes that no key event reported. A modifier not held clears
// both sides; one held with neither side known is taken as the left, while a known right side
// stays as it is.
void noteModifiers(Qt::KeyboardModifiers modifiers)
{
    auto& down = input().down;
    auto sync = [&](bool held, uint32_t left, uint32_t right) {
        if (!held)
            down[left] = down[right] = false;
        else if (!down[left] && !down[right])
            down[left] = true;
    };
    sync(modifiers & Qt::ShiftModifier, VK_LSHIFT, VK_RSHIFT);
    sync(modifiers & Qt::ControlModifier, VK_LCONTROL, VK_RCONTROL);
    sync(modifiers & Qt::AltModifier, VK_LMENU, VK_RMENU);
}

// Qt reports the full set of held buttons each time, so the entries are overwritten rather than
// merged.
void noteButtons(Qt::MouseButtons buttons)
{
    auto& down = input().down;
    down[VK_LBUTTON] = buttons & Qt::LeftButton;
    down[VK_RBUTTON] = buttons & Qt::RightButton;
    down[VK_MBUTTON] = buttons & Qt::MiddleButton;
}

// Takes real screen coordinates; the readers convert them, so a converted point would be converted
// twice.
void noteCursorPos(QPoint global)
{
    input().cursor = global;
    input().cursorKnown = true;
}

// May be called any number of times: the filter is installed once and stays for the program's
// life.
void watchPointer()
{
    static PointerWatch* watch = nullptr;
    if (watch)
        return;
    watch = new PointerWatch();
    ensureQtApplication()->installEventFilter(watch);
}

// The keypad is tried first: Key_5 with the keypad modifier is VK_NUMPAD0 + 5, without it '5'.
// Keypad keys found in neither keypad step, such as Enter, fall through to the common rules.
uint32_t qtKeyToVirtualKey(int key, Qt::KeyboardModifiers modifiers, quint32 nativeVirtualKey)
{
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + (key - Qt::Key_0);
        for (const KeyPair& p : keypadTable)
            if (p.qt == key)
                return p.vk;
    }
    // For these letters and digits Qt's codes and the virtual keys are both the ASCII codes.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<uint32_t>(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + (key - Qt::Key_F1);
    // Qt has one code for both sides of a modifier, so the native keysym tells the right one;
    // anything else ends up as the left one through keyTable.
    if (key == Qt::Key_Shift && nativeVirtualKey == XK_Shift_R)
        return VK_RSHIFT;
    if (key == Qt::Key_Control && nativeVirtualKey == XK_Control_R)
        return VK_RCONTROL;
    if (key == Qt::Key_Alt && (nativeVirtualKey == XK_Alt_R || nativeVirtualKey == XK_ISO_Level3_Shift))
        return VK_RMENU;
    for (const KeyPair& p : keyTable)
        if (p.qt == key)
            return p.vk;
    // With 0 the key is not recorded as held, but keyMessageFor still builds a message with its
    // text.
    return 0;
}

// The reverse of qtKeyToVirtualKey; the two extra results are what must go with the Qt key to get
// the same virtual key back.
int virtualKeyToQtKey(uint32_t vk, quint32& nativeVirtualKey, Qt::KeyboardModifiers& extra)
{
    nativeVirtualKey = 0;
    extra = {};
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return static_cast<int>(vk);
    if (vk >= VK_F1 && vk <= VK_F24)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
        extra = Qt::KeypadModifier;
        return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
    }
    for (const KeyPair& p : keypadTable)
        if (p.vk == vk) {
            extra = Qt::KeypadModifier;
            return p.qt;
        }
    // Side-less numbers are not in keyTable, and right-hand keys need their keysym. This must
    // precede the table, where VK_RMENU would give Key_AltGr.
    switch (vk) {
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_RSHIFT: nativeVirtualKey = XK_Shift_R; return Qt::Key_Shift;
    case VK_RCONTROL: nativeVirtualKey = XK_Control_R; return Qt::Key_Control;
    case VK_RMENU: nativeVirtualKey = XK_Alt_R; return Qt::Key_Alt;
    default: break;
    }
    // The first match wins: VK_OEM_PLUS gives Key_Equal, not Key_Plus.
    for (const KeyPair& p : keyTable)
        if (p.vk == vk)
            return p.qt;
    return Qt::Key_unknown;
}

uint32_t rememberKeyText(uint32_t virtualKey, uint32_t time, const std::string& cp1252)
{
    uint32_t slot = nextSlot;
    // Wraps from 255 to 1, which skips 0 and keeps the number within 8 bits. After 255 more texts
    // a slot is overwritten, taken or not.
    nextSlot = nextSlot == 255 ? 1 : nextSlot + 1;
    keyTexts()[slot] = KeyText{virtualKey, time, cp1252, false};
    return slot;
}

// Gives each text out once. The virtual key and time must match too, so a message whose slot has
// since been refilled does not get another key's text; on failure the output is left alone.
bool takeKeyText(uint32_t slot, uint32_t virtualKey, uint32_t time, std::string& cp1252)
{
    if (slot == 0 || slot > 255)
        return false;
    KeyText& k = keyTexts()[slot];
    if (k.used || k.virtualKey != virtualKey || k.time != time)
        return false;
    k.used = true;
    cp1252 = k.text;
    return true;
}

}

// A side-less modifier is down if either side is; numbers of 256 and above are never down.
bool isKeyDown(uint32_t vk)
{
    const auto& down = input().down;
    switch (vk) {
    case VK_SHIFT: return down[VK_LSHIFT] || down[VK_RSHIFT];
    case VK_CONTROL: return down[VK_LCONTROL] || down[VK_RCONTROL];
    case VK_MENU: return down[VK_LMENU] || down[VK_RMENU];
    default: return vk < 256 && down[vk];
    }
}

// Asks the display each time, and starts the watch that keeps the position current for
// lastCursorPos.
NativePoint getCursorPos()
{
    ensureQtApplication();
    watchPointer();
    // Offscreen there is no pointer to ask: the last position seen is it.
    if (!offscreen())
        noteCursorPos(QCursor::pos());
    QPoint p = realToProgramScreen(input().cursor);
    return {p.x(), p.y()};
}

// Answers from the last noted position and asks the display only while none is known.
NativePoint lastCursorPos()
{
    if (!input().cursorKnown)
        return getCursorPos();
    QPoint p = realToProgramScreen(input().cursor);
    return {p.x(), p.y()};
}

void setCursorPos(NativePoint point)
{
    ensureQtApplication();
    QPoint real = programToRealScreen(QPoint(point.x, point.y));
    QCursor::setPos(real);
    // Noted at once, so that lastCursorPos agrees before any event reports the move.
    noteCursorPos(real);
}

uint32_t getDoubleClickTime()
{
    ensureQtApplication();
    return static_cast<uint32_t>(QApplication::doubleClickInterval());
}

int32_t getDoubleClickWidth()
{
    return 4;
}

int32_t getDoubleClickHeight()
{
    return 4;
}

}
