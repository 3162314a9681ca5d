/*
 * Runs the clipboard manager against the platform clipboard and checks what it puts out, what it
 * takes in, how it behaves in the viewer chain and which errors it reports. The clipboard and the
 * viewer chain are shared by the tests, so the chain is emptied before and after each fixture
 * test, and known content is put on the clipboard before a transfer is checked. A test prepares
 * these first, because its first call of manager() creates the manager. Chain messages that reach
 * a test viewer land in the list behind seen(), which is cleared before they are counted.
 */
#include "FakeInputRouting.h"
#include "TestMainWindow.h"

#include "core/KClass.h"
#include "core/KString.h"
#include "kernel/KClipboardManager.h"
#include "platform/Clipboard.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "support/ErrorRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace platform;

// A picture as the drawing layer will have it: its own copy of pixels, or
// none.
class TestPicture : public KThing {
    K_DECLARE_CLASS(TestPicture)
public:
    // When false, copyPicture() refuses, which makes the picture an object that cannot go to the
    // system.
    bool hasPixels = true;
    ClipboardImage pixels;
};
K_DEFINE_CLASS(TestPicture)

namespace {

// The members stand in the order of a window procedure's arguments, which the brace initialisation
// in recordingProc() relies on.
struct Seen {
    WindowHandle window;
    uint32_t message;
    WParam wParam;
    LParam lParam;
};
std::vector<Seen>& seen()
{
    // A window procedure gets no pointer to the test, so the list has to be reachable without one.
    // It lives on from test to test.
    static std::vector<Seen> messages;
    return messages;
}

LResult recordingProc(WindowHandle window, uint32_t message, WParam wParam, LParam lParam)
{
    // Only the two chain messages are kept; those that come with creating and destroying a window
    // would upset the counts.
    if (message == WM_DRAWCLIPBOARD || message == WM_CHANGECBCHAIN)
        seen().push_back({ window, message, wParam, lParam });
    return defaultWindowProc(window, message, wParam, lParam);
}

bool copyPicture(KThing& picture, ClipboardImage& out)
{
    // The cast is unchecked, so nothing but a TestPicture may be passed in. On false, out stays
    // untouched.
    auto& p = static_cast<TestPicture&>(picture);
    if (!p.hasPixels)
        return false;
    out = p.pixels;
    return true;
}

// Returns a bare new object with its own copy of the image. Nothing here holds it, so the caller
// has to.
KThing* makePicture(const ClipboardImage& image)
{
    auto* p = new TestPicture();
    p->pixels = image;
    return p;
}

void putSystemText(const std::string& text)
{
    // A failed assertion returns from this helper only; the calling test runs on.
    ASSERT_TRUE(openClipboard(nullptr));
    // Emptying first drops the other formats, so a picture from an earlier step cannot remain
    // beside the text.
    emptyClipboard();
    setClipboardText(text);
    closeClipboard();
}

void putSystemPicture(const ClipboardImage& image)
{
    ASSERT_TRUE(openClipboard(nullptr));
    emptyClipboard();
    setClipboardImage(image);
    closeClipboard();
}

std::string systemText()
{
    std::string text;
    getClipboardText(text);
    return text;
}

class ClipboardManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowClassInfo info;
        info.name = "ClipboardViewerTestClass";
        info.proc = &recordingProc;
        registerWindowClass(info);
        // Needs the window class registered above, since it creates a window of that class.
        clearChain();
        TestPicture::registerClass("TestPicture", KThing::getStaticClass(), 1);
        KClipboardPictures pictures;
        pictures.className = "TestPicture";
        pictures.copyPicture = &copyPicture;
        pictures.makePicture = &makePicture;
        setClipboardPictures(&pictures);
        // The main window stands in the viewer chain for the manager, so it must exist before a
        // test first calls manager().
        fixture.application->createMainWindow(testMainWindowClass());
        mainWindow = reinterpret_cast<WindowHandle>(fixture.application->getMainNativeWindow());
        // Comes last, because emptying the chain above may already have recorded messages.
        seen().clear();
    }
    void TearDown() override
    {
        // The manager goes while the viewers still exist, so it leaves the chain before the window
        // behind it is destroyed.
        KClipboardManager::destroyClipboardManager();
        setClipboardPictures(nullptr);
        for (WindowHandle w : viewers)
            destroyWindow(w);
        clearChain();
    }

    WindowHandle viewer()
    {
        WindowCreation creation;
        creation.className = "ClipboardViewerTestClass";
        creation.width = 10;
        creation.height = 10;
        viewers.push_back(createWindow(creation));
        return viewers.back();
    }
    // The platform's chain is the program's: empty it between tests.
    static void clearChain()
    {
        WindowCreation creation;
        creation.className = "ClipboardViewerTestClass";
        WindowHandle temporary = createWindow(creation);
        setClipboardViewer(temporary);
        // Leaving with a null successor, whatever stood behind the temporary window, is what
        // empties the chain: temporary, A, B becomes nothing rather than A, B.
        changeClipboardChain(temporary, nullptr);
        destroyWindow(temporary);
    }
    KClipboardManager& manager()
    {
        if (!KClipboardManager::hasClipboardManager())
            KClipboardManager::createClipboardManager();
        return KClipboardManager::getClipboardManager();
    }
    // Makes a picture one row high and as wide as the list is long: { 1, 2 } gives 2 by 1.
    KThingPtr picture(std::vector<uint32_t> pixels, bool hasPixels = true)
    {
        auto* p = new TestPicture();
        p->pixels = ClipboardImage { static_cast<int32_t>(pixels.size()), 1, pixels };
        p->hasPixels = hasPixels;
        // A caller that uses the result only within one statement drops this reference at its end,
        // so the manager must then hold its own.
        return KThingPtr(p);
    }

    fakeinput::Fixture fixture;
    WindowHandle mainWindow = nullptr;
    std::vector<WindowHandle> viewers;
};

TEST_F(ClipboardManagerTest, TextGoesToTheSystemWithEveryLineEndingInCrLf)
{
    // The first case has all four line endings: \n, \n\r as a single ending, a lone \r, and \r\n,
    // which stays as it is. The second shows that a byte above 0x7F passes unchanged, the third
    // that empty text still replaces what was there.
    struct Case {
        const char* held;
        const char* put;
    } cases[] = {
        { "lf\nlfcr\n\rcr\rcrlf\r\nend", "lf\r\nlfcr\r\ncr\r\ncrlf\r\nend" },
        { "caf\xE9\n", "caf\xE9\r\n" },
        { "", "" },
    };
    for (const Case& c : cases) {
        putSystemText("something else");
        // The manager's reference is the only one to the string. It must come from new, as an
        // object on the stack is refused with error 3.
        manager().setObject(*new KString(c.held));
        manager().putToSystem();
        EXPECT_EQ(systemText(), c.put) << c.held;
    }
}

TEST_F(ClipboardManagerTest, ObjectsOtherThanTextAndPicturesStayInsideTheProgram)
{
    putSystemText("kept");
    // The text alone would not show a clipboard that was emptied and filled again with the same
    // text; the sequence number does.
    const uint32_t sequence = getClipboardSequenceNumber();
    manager().setObject(*new KThing());
    manager().putToSystem();
    manager().setObject(picture({ 1, 2 }, false).getObject());
    manager().putToSystem();
    EXPECT_EQ(getClipboardSequenceNumber(), sequence);
    EXPECT_EQ(systemText(), "kept");
}

TEST_F(ClipboardManagerTest, TextOnTheClipboardArrivesAsAStringAndChangesTheManager)
{
    putSystemText("one\ntwo \x80");
    manager().getFromSystem();
    ASSERT_TRUE(manager().hasObject());
    ASSERT_TRUE(manager().getObject().isEqualOrSubClass("KString"));
    const auto& text = static_cast<const KString&>(manager().getObject());
    // The text was put with a bare \n and has to arrive with \r\n, while the byte 0x80 survives
    // the way there and back.
    EXPECT_EQ(std::string(text.getText()), "one\r\ntwo \x80");
    EXPECT_TRUE(manager().isChanged());
}

TEST_F(ClipboardManagerTest, AnEmptyClipboardLeavesTheManagerAsItWas)
{
    KThingPtr held(new KString("mine"));
    manager().setObject(held.getObject());
    // Cleared so that the flag checked at the end can only come from getFromSystem().
    manager().clearChanged();
    ASSERT_TRUE(openClipboard(nullptr));
    emptyClipboard();
    closeClipboard();
    manager().getFromSystem();
    // Addresses are compared, so an equal copy of the string would fail too.
    EXPECT_EQ(&manager().getObject(), &held.getObject());
    EXPECT_FALSE(manager().isChanged());
}

TEST_F(ClipboardManagerTest, TheManagersOwnPictureIsNotTakenBackButAnotherProgramsIs)
{
    KThingPtr mine = picture({ 0xFF112233u, 0xFF445566u });
    manager().setObject(mine.getObject());
    manager().putToSystem();
    ClipboardImage onClipboard;
    ASSERT_TRUE(getClipboardImage(onClipboard));
    EXPECT_EQ(onClipboard.pixels, (std::vector<uint32_t> { 0xFF112233u, 0xFF445566u }));

    manager().clearChanged();
    manager().getFromSystem();
    EXPECT_EQ(&manager().getObject(), &mine.getObject());
    EXPECT_FALSE(manager().isChanged());

    // Put there without the manager, as another program would do it, so this time the picture has
    // to be imported.
    putSystemPicture(ClipboardImage { 1, 1, { 0xFF00FF00u } });
    manager().getFromSystem();
    ASSERT_NE(&manager().getObject(), &mine.getObject());
    EXPECT_TRUE(manager().isChanged());
    EXPECT_EQ(static_cast<TestPicture&>(manager().getObject()).pixels.pixels,
        (std::vector<uint32_t> { 0xFF00FF00u }));
}

TEST_F(ClipboardManagerTest, WithoutThePictureServicesAPictureOnTheClipboardImportsNothing)
{
    setClipboardPictures(nullptr);
    putSystemPicture(ClipboardImage { 1, 1, { 0xFF00FF00u } });
    manager().getFromSystem();
    EXPECT_FALSE(manager().hasObject());
    EXPECT_FALSE(manager().isChanged());
}

TEST_F(ClipboardManagerTest, TheChainNotificationsFollowTheNextViewer)
{
    WindowHandle first = viewer();
    // The call returns the previous head of the chain; null proves that it was empty.
    EXPECT_EQ(setClipboardViewer(first), nullptr);
    seen().clear();
    // Creating the manager puts the main window at the head, with first behind it.
    KClipboardManager& m = manager();
    EXPECT_EQ(m.getNextViewer(), first);

    // The message goes straight to the handler, which passes it on to the next viewer, where
    // recordingProc() notes it.
    EXPECT_TRUE(handleClipboardMessageWin32(mainWindow, WM_DRAWCLIPBOARD, 0, 0));
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].window, first);

    WindowHandle second = viewer();
    // The window leaving is the manager's own next viewer, so the manager must take the one named
    // in lParam in its place.
    handleClipboardMessageWin32(
        mainWindow, WM_CHANGECBCHAIN, reinterpret_cast<WParam>(first), reinterpret_cast<LParam>(second));
    EXPECT_EQ(m.getNextViewer(), second);
    seen().clear();
    handleClipboardMessageWin32(mainWindow, WM_DRAWCLIPBOARD, 0, 0);
    WindowHandle elsewhere = viewer();
    // This window is not the next viewer, so the message travels on to second with its wParam
    // unchanged and the link stays.
    handleClipboardMessageWin32(mainWindow, WM_CHANGECBCHAIN, reinterpret_cast<WParam>(elsewhere), 0);
    ASSERT_EQ(seen().size(), 2u);
    EXPECT_EQ(seen()[0].window, second);
    EXPECT_EQ(seen()[0].message, WM_DRAWCLIPBOARD);
    EXPECT_EQ(seen()[1].window, second);
    EXPECT_EQ(seen()[1].message, WM_CHANGECBCHAIN);
    EXPECT_EQ(seen()[1].wParam, reinterpret_cast<WParam>(elsewhere));
    EXPECT_EQ(m.getNextViewer(), second);
    EXPECT_FALSE(handleClipboardMessageWin32(mainWindow, WM_PAINT, 0, 0));
}

TEST_F(ClipboardManagerTest, DestroyingTheManagerLeavesTheChainAlsoWithoutANextViewer)
{
    struct Case {
        bool withNext;
    } cases[] = { { true }, { false } };
    for (const Case& c : cases) {
        // Without this, the probe of the first round would still be in the chain and the second
        // round could not expect null.
        clearChain();
        WindowHandle next = c.withNext ? viewer() : nullptr;
        if (next)
            setClipboardViewer(next);
        // Called only to create the manager, which joins the chain.
        manager();
        KClipboardManager::destroyClipboardManager();
        // The head of the chain is what the main window had behind it.
        WindowHandle probe = viewer();
        EXPECT_EQ(setClipboardViewer(probe), next) << c.withNext;
    }
}

TEST_F(ClipboardManagerTest, ResettingAndMissingObjectsAndManagers)
{
    manager().setObject(*new KString("x"));
    manager().resetObject();
    EXPECT_FALSE(manager().hasObject());
    EXPECT_FALSE(manager().isChanged());

    ErrorRecorder errors;
    KString onTheStack("x");
    manager().setObject(onTheStack);
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 3 }));
    EXPECT_FALSE(manager().hasObject());
    errors.clear();
    manager().getObject();
    // Starts with an object, so that the failing getObject(out) can be seen to empty it.
    KThingPtr out(new KThing());
    EXPECT_FALSE(manager().getObject(out));
    EXPECT_FALSE(out.hasObject());
    manager().getClass();
    KClipboardManager::destroyClipboardManager();
    KClipboardManager::getClipboardManager();
    // Three reports for four calls: getObject(out) answers false without an error, while the
    // others report 18.
    EXPECT_EQ(errors.reports(),
        (std::vector<ErrorRecorder::Report> { { 18, "KThing& KThingPtr::getObject() const" },
            { 18, "getClass()" }, { 18, "KThing& KThingPtr::getObject() const" } }));
    // The message counts as handled even when there is no manager.
    EXPECT_TRUE(handleClipboardMessageWin32(mainWindow, WM_DRAWCLIPBOARD, 0, 0));
}

// A 12-byte header has 3 bytes per colour, so 256 colours take 768; the longer ones have 4, so 16
// take 64. A colorsUsed of 0 means the full table for the bit count, otherwise it wins: 5 colours,
// 20 bytes. With compression 3 there are no colours but still 12 bytes, so the size does not
// always follow from the count.
TEST(DibHeaderTest, ColourTablesOfTheCoreAndTheInfoHeaders)
{
    struct Case {
        uint32_t size;
        uint16_t bitCount;
        uint32_t compression;
        uint32_t colorsUsed;
        uint16_t colors;
        uint16_t paletteBytes;
    } cases[] = {
        { 12, 8, 0, 0, 256, 768 },
        { 12, 1, 0, 0, 2, 6 },
        { 12, 24, 0, 0, 0, 0 },
        { 40, 4, 0, 0, 16, 64 },
        { 40, 8, 0, 5, 5, 20 },
        { 40, 24, 0, 0, 0, 0 },
        { 40, 16, 3, 0, 0, 12 },
        { 124, 8, 0, 0, 256, 1024 },
    };
    for (const Case& c : cases) {
        uint8_t header[124] = {};
        // Writes the lowest byte first, whatever the machine's own order: 124 becomes 7C 00 00 00.
        auto put32 = [&](int at, uint32_t v) {
            for (int i = 0; i < 4; ++i)
                header[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        put32(0, c.size);
        if (c.size == 12) {
            // The bit count sits at offset 10 here and at 14 in the longer headers. One byte is
            // enough, since the zeroed array supplies the high one.
            header[10] = static_cast<uint8_t>(c.bitCount);
        } else {
            header[14] = static_cast<uint8_t>(c.bitCount);
            put32(16, c.compression);
            put32(32, c.colorsUsed);
        }
        EXPECT_EQ(dibNumColors(header), c.colors) << c.size << " " << c.bitCount;
        EXPECT_EQ(dibPaletteSize(header), c.paletteBytes) << c.size << " " << c.bitCount;
    }
}

}
