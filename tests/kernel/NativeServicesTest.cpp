/*
 * Exercises a non-owning object reference and the native services for keys, mouse, tooltips,
 * cursors, fonts and display modes. The input tests share a fixture that opens a focused window;
 * they send it synthetic events through the platform layer and then ask the kns functions what
 * state resulted. Key and button state, the input routing and the cursor live outside the tests,
 * so a test that changes one of them releases, clears or resets it before it ends.
 */
#include "FakeInputRouting.h"

#include "core/KBag.h"
#include "core/KString.h"
#include "core/KThingPtr.h"
#include "core/KWideRectangle.h"
#include "kernel/win32/KNativePtr.h"
#include "kernel/win32/KNativeServicesWin32.h"
#include "platform/Cursor.h"
#include "platform/Input.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "platform/WindowTesting.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// Sets the caller's flag from its destructor, which lets a test see the moment of deletion. The
// flag must outlive the object.
struct Watched : KThing {
    explicit Watched(bool* gone)
        : gone(gone)
    {
    }
    ~Watched() override { *gone = true; }
    bool* gone;
};

TEST(NativePtrTest, HoldingAnObjectNeitherCountsNorKeepsItAlive)
{
    bool gone = false;
    KThingPtr owner(new Watched(&gone));
    // The count is taken as a baseline, so the test does not depend on which number a freshly
    // owned object starts with.
    const int32_t count = owner->getReferenceCount();
    {
        KNativePtr back;
        back.setNativePtr(owner.getObject());
        EXPECT_EQ(owner->getReferenceCount(), count);
        EXPECT_EQ(&back.getNativePtr(), &owner.getObject());
    }
    // The inner reference has left its scope here, so a destructor that released its object would
    // already have set the flag.
    EXPECT_FALSE(gone);
    KNativePtr back;
    back.setNativePtr(owner.getObject());
    owner.releaseObject();
    EXPECT_TRUE(gone);
    // The object is deleted by now while this reference was never told, so it must not be asked
    // for its object. Resetting only empties it.
    back.resetNativePtr();
    EXPECT_FALSE(back.isValid());
}

TEST(NativePtrTest, AnEmptyReferenceSaysSoAndReportsWhenAskedForItsObject)
{
    KThingPtr object(new KThing());
    KNativePtr back(&object.getObject());
    KThing* out = nullptr;
    EXPECT_TRUE(back.isValid(&out));
    EXPECT_EQ(out, &object.getObject());
    KNativePtr copy;
    copy = back;
    EXPECT_TRUE(copy == back);
    EXPECT_TRUE(copy == &object.getObject());

    // After this, isValid must also overwrite out, which still holds the object's address from the
    // call above.
    back.replaceNativePtr(nullptr);
    EXPECT_FALSE(back.isValid(&out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(copy == back);
    // An empty reference equals nothing, not even itself, so comparing two references cannot serve
    // as a test for emptiness.
    EXPECT_FALSE(back == back);

    ErrorRecorder errors;
    // Asking an empty reference does not stop the program: it reports error 18 with the method's
    // signature and still returns a reference to some other object.
    KThing& placeholder = back.getNativePtr();
    EXPECT_NE(&placeholder, &object.getObject());
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KNativePtr::getNativePtr() const" } }));
}

// Gives each test its own visible window with the keyboard focus, and destroys it afterwards. Key
// events are sent to that window.
class NativeInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowClassInfo info;
        info.name = "NativeInputTestClass";
        info.proc = &defaultWindowProc;
        registerWindowClass(info);
        WindowCreation creation;
        creation.className = info.name;
        creation.style = WS_OVERLAPPED | WS_VISIBLE;
        creation.width = 60;
        creation.height = 60;
        window = createWindow(creation);
        setFocus(window);
    }
    void TearDown() override { destroyWindow(window); }
    // The parameters are in the opposite order to those of sendKey, which takes the pressed flag
    // before the key.
    void key(uint32_t virtualKey, bool down) { synthetic::sendKey(window, down, virtualKey); }

    WindowHandle window = nullptr;
};

// Each key is pressed, checked and released before the next one, because knsGetFirstKeyDown is
// expected to name exactly the key under test.
TEST_F(NativeInputTest, KeyNumbersTestTheirOwnKeysAndTheUnusedNumbersNone)
{
    // Many rows are the two ends of a run of numbers: 18 to 27 are the digit row from 1 to 0, 32
    // to 41 the letters Q to P, 85 to 93 the number pad's 1 to 9. Zero on the pad breaks its run
    // and has number 94.
    struct Case {
        int32_t number;
        uint32_t virtualKey;
    } cases[] = {
        { 1, VK_ESCAPE },
        { 2, VK_F1 },
        { 16, VK_F15 },
        { 17, VK_OEM_3 },
        { 18, '1' },
        { 27, '0' },
        { 28, VK_OEM_MINUS },
        { 30, VK_BACK },
        { 31, VK_TAB },
        { 32, 'Q' },
        { 41, 'P' },
        { 42, VK_OEM_4 },
        { 43, VK_OEM_6 },
        { 45, 'A' },
        { 53, 'L' },
        { 54, VK_OEM_1 },
        { 55, VK_OEM_7 },
        { 57, VK_RETURN },
        { 60, 'Z' },
        { 66, 'M' },
        { 67, VK_OEM_COMMA },
        { 68, VK_OEM_PERIOD },
        { 69, VK_OEM_2 },
        { 74, VK_SPACE },
        { 75, VK_UP },
        { 78, VK_RIGHT },
        { 79, VK_HOME },
        { 82, VK_NEXT },
        { 84, VK_DELETE },
        { 85, VK_NUMPAD0 + 1 },
        { 93, VK_NUMPAD0 + 9 },
        { 94, VK_NUMPAD0 },
        { 95, VK_DECIMAL },
        { 97, VK_DIVIDE },
        { 98, VK_MULTIPLY },
        { 99, VK_SUBTRACT },
        { 100, VK_ADD },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(knsIsKeyDown(c.number)) << c.number;
        key(c.virtualKey, true);
        EXPECT_TRUE(knsIsKeyDown(c.number)) << c.number;
        // 56 and 69 both test the slash key.
        EXPECT_EQ(knsGetFirstKeyDown(), c.number == 69 ? 56 : c.number);
        // These are checked while a key is held, so a number that answered for some other key
        // would show. They include gaps inside the table, such as 29, and values outside its range
        // of 1 to 100.
        for (int32_t unused : { 0, 29, 59, 73, 96, 101, 103, -1 })
            EXPECT_FALSE(knsIsKeyDown(unused)) << unused;
        key(c.virtualKey, false);
        EXPECT_FALSE(knsIsKeyDown(c.number)) << c.number;
    }
    // With every key released the answer is 0, which is therefore not the number of a key.
    EXPECT_EQ(knsGetFirstKeyDown(), 0);
}

TEST_F(NativeInputTest, EitherShiftCountsButEachNumberTestsOnlyItsOwnSide)
{
    key(VK_LSHIFT, true);
    EXPECT_TRUE(knsIsShiftKeyDown());
    // Number 58 is the left Shift and 70 the right one, while knsIsShiftKeyDown answers for both.
    EXPECT_TRUE(knsIsKeyDown(58));
    EXPECT_FALSE(knsIsKeyDown(70));
    key(VK_LSHIFT, false);
    EXPECT_FALSE(knsIsShiftKeyDown());
    // The platform's synthetic right Shift also marks the left one, and
    // its release leaves the left one marked; only the right side's own
    // number is checked, and the left release tidies up.
    key(VK_RSHIFT, true);
    EXPECT_TRUE(knsIsShiftKeyDown());
    EXPECT_TRUE(knsIsKeyDown(70));
    key(VK_RSHIFT, false);
    key(VK_LSHIFT, false);
    EXPECT_FALSE(knsIsShiftKeyDown());
    key(VK_CONTROL, true);
    EXPECT_TRUE(knsIsControlKeyDown());
    EXPECT_TRUE(knsIsKeyDown(71));
    key(VK_CONTROL, false);
    EXPECT_FALSE(knsIsControlKeyDown());
}

TEST_F(NativeInputTest, TheMouseButtonsAndThePointerAreThePlatforms)
{
    // The right button is used, so the answer is shown not to depend on the left one alone.
    synthetic::sendMouse(
        window, synthetic::MouseAction::Press, synthetic::MouseButton::Right, 5, 6, MK_RBUTTON);
    EXPECT_TRUE(knsIsMouseButtonDown());
    synthetic::sendMouse(window, synthetic::MouseAction::Release, synthetic::MouseButton::Right, 5, 6, 0);
    EXPECT_FALSE(knsIsMouseButtonDown());

    // The two coordinates differ, so an exchange of x and y would be noticed.
    knsSetMousePosition(321, 123);
    int16_t x = 0, y = 0;
    knsGetMousePosition(x, y);
    EXPECT_EQ(x, 321);
    EXPECT_EQ(y, 123);
}

TEST_F(NativeInputTest, ATooltipCoversItsAreaOfTheWindowUntilItIsDestroyed)
{
    fakeinput::Routing routing;
    setInputRouting(&routing);
    KThingPtr frameworkWindow(new fakeinput::FakeWindow("w"));
    auto& w = static_cast<fakeinput::FakeWindow&>(frameworkWindow.getObject());
    // The fake window has no native window until w.native is set below, and without one no tooltip
    // is made.
    EXPECT_EQ(knsCreateToolTip(w, KWideRectangle(10, 10, 20, 5), KString("tip")), nullptr);

    w.native = window;
    ToolTipHandle tip = knsCreateToolTip(w, KWideRectangle(10, 10, 20, 5), KString("caf\xE9"));
    ASSERT_NE(tip, nullptr);
    // The area starts at 10, 10 and is 20 wide and 5 high, with its right and bottom edges
    // excluded: 10 + 20 = 30 and 10 + 5 = 15 are outside, 29 and 14 are the last covered
    // positions.
    struct Case {
        int32_t x, y;
        bool covered;
    } cases[]
        = { { 10, 10, true }, { 29, 14, true }, { 30, 10, false }, { 10, 15, false }, { 9, 12, false } };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(toolTipTextAt(window, NativePoint { c.x, c.y }, text), c.covered) << c.x << "," << c.y;
        if (c.covered) {
            EXPECT_EQ(text, "caf\xE9");
        }
    }
    knsDestroyToolTip(tip);
    std::string text;
    EXPECT_FALSE(toolTipTextAt(window, NativePoint { 12, 12 }, text));
    // The handle has already been destroyed; this second call covers a stale handle and only has
    // to return.
    knsDestroyToolTip(tip);
    // The routing is a local of this test, and TearDown destroys the window after it is gone, so
    // the pointer to it must be cleared here.
    setInputRouting(nullptr);
}

TEST(NativeServicesTest, KeyCharactersOfTheKeyNumbers)
{
    // Letters come back in lower case, and two numbers may share a character, as 28 and 99 do for
    // the minus. Zero stands both for a key without a character and for a number that is no key.
    struct Case {
        int32_t number;
        char character;
    } cases[] = { { 18, '1' }, { 27, '0' }, { 85, '1' }, { 94, '0' }, { 28, '-' }, { 99, '-' }, { 29, '+' },
        { 100, '+' }, { 32, 'q' }, { 66, 'm' }, { 67, ',' }, { 1, 0 }, { 2, 0 }, { 58, 0 }, { 0, 0 },
        { 103, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(knsGetKeyCharacter(c.number), c.character) << c.number;
}

TEST(NativeServicesTest, StandardCursorsAnswerTheShapeBeforeAndIgnoreUnknownShapes)
{
    // The setter returns the shape set before, so this call fixes what the next one must answer.
    knsSetStandardCursor(0);
    EXPECT_EQ(knsSetStandardCursor(9), 0);
    EXPECT_EQ(platform::getCursor(), CursorShape::SizeAll);
    // An unknown shape still gets the current one, 9, as its answer, and leaves the cursor as it
    // was.
    for (int32_t shape : { 10, -1 }) {
        EXPECT_EQ(knsSetStandardCursor(shape), 9);
        EXPECT_EQ(platform::getCursor(), CursorShape::SizeAll);
    }
    knsSetStandardCursor(0);
}

TEST(NativeServicesTest, FontFamiliesComeOnceEachInAscendingOrder)
{
    KBag families = knsGetFontFamilies();
    ASSERT_GT(families.getSize(), 0);
    // A strict comparison of neighbours proves the order and the absence of duplicates at once,
    // since equal names would fail it.
    for (int32_t i = 1; i < families.getSize(); ++i) {
        const auto& before = static_cast<const KString&>(families.getAt(i - 1));
        const auto& after = static_cast<const KString&>(families.getAt(i));
        EXPECT_TRUE(before < after) << before.getText() << " / " << after.getText();
    }
}

TEST(NativeServicesTest, DisplayModesReachTheMinimumsInThrees)
{
    // Minimums of zero exclude nothing. The bag is flat, with three entries for each mode, so its
    // size must be a multiple of 3.
    KBag all = knsGetDisplayModes(0, 0, 0);
    ASSERT_GT(all.getSize(), 0);
    EXPECT_EQ(all.getSize() % 3, 0);
    EXPECT_EQ(knsGetDisplayModes(30000, 0, 0).getSize(), 0);
}

}
