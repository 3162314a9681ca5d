/*
 * Checks three kinds of control that draw themselves from separate normal, rollover, pressed and
 * disabled parts. Each part is a plain colour, so a single pixel tells which one was drawn, and a
 * marker colour painted beforehand shows when nothing was drawn at all. make() places a control in
 * the window W, shown() brings it into a look and returns a pixel, and tables of LookCase rows run
 * through expectLooks() hold the expected colours. The remaining tests cover stretching, entry
 * indexes, actions, erasing, frame and focus outline, empty parts and controls that have no place
 * to draw.
 */
#include "ImageWidgetsFixture.h"

#include "kernel/KKeyboardManager.h"
#include "kernel/KNativeEvent.h"
#include "support/ErrorRecorder.h"
#include "widgets/KGraphicObjectControl.h"
#include "widgets/KImageControl.h"
#include "widgets/KMultiImageControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace widgetstest;
using KIE = KInteractiveElement;

namespace {

constexpr Rgb kA { 200, 40, 40 };
constexpr Rgb kB { 40, 200, 40 };
constexpr Rgb kC { 40, 40, 200 };
constexpr Rgb kD { 90, 90, 90 };
// Painted over the control before a draw, so "nothing drawn" shows.
constexpr Rgb kUnder { 255, 0, 255 };
constexpr Rgb kWhite { 255, 255, 255 };
// The middle of the default 40 by 40 frame, in the control's own coordinates.
constexpr int kMid = 20;

class PartDrawnControlTest : public ::testing::Test, public ImageWidgetsFixture {
public:
    // The classes are registered under the names by which the last test looks them up and creates
    // objects from them, so the strings here and there must match.
    PartDrawnControlTest()
        : W(openWindow())
    {
        KClass* control = KControl::getStaticClass();
        KGraphicObjectControl::registerClass("KGraphicObjectControl", control, 1);
        KImageControl::registerClass("KImageControl", control, 1);
        KMultiImageControl::registerClass("KMultiImageControl", control, 1);
    }

    template <class T> T& make(const KGraphicRectangle& frame = { 10, 10, 40, 40 })
    {
        return place(W, new T(), frame);
    }

    // The device is borrowed from the control and has to be given back after painting. ASSERT_TRUE
    // leaves just this helper when it fails; the caller carries on and then fails on the pixel it
    // reads.
    static void paintUnder(KControl& C)
    {
        KGraphicDevicePtr device;
        KGraphicRectangle rect;
        ASSERT_TRUE(C.getDrawingDevice(device, rect));
        device->paintRectangle(rect, colorOf(kUnder));
        C.releaseGraphicDevice(device);
    }

    // The control in that look, drawn over the marker colour.
    static platform::ColorRef shown(KControl& C, bool enabled, int32_t state, int x = kMid, int y = kMid)
    {
        // The order matters. The state comes after enable() or disable(), so the row's own state
        // is the one in force at the draw. The marker comes last before draw(), so it covers
        // whatever the setters may have painted and the pixel reflects this draw alone.
        if (enabled)
            C.enable(true);
        else
            C.disable();
        C.setDrawState(state);
        paintUnder(C);
        C.draw();
        return pixel(C, x, y);
    }

    // A press and a release in the middle of the control, through the layer.
    void clickOn(KControl& C)
    {
        const int x = C.getLeft() + C.getWidth() / 2;
        const int y = C.getTop() + C.getHeight() / 2;
        mouse(W, KMouseEvent::Moved, x, y);
        mouse(W, KMouseEvent::ButtonDown, x, y);
        pump();
        // A copy of the log as it stands between press and release. The log is not cleared here,
        // so after the release app().log holds the actions of both halves of the click, and a
        // caller that wants this click alone clears it first.
        pressLog = app().log;
        mouse(W, KMouseEvent::ButtonUp, x, y);
        pump();
    }

    ActionWindow& W;
    ActionLog pressLog;
};

// Enabled and state are separate because they can disagree, and the tables pin down which of them
// wins.
struct LookCase {
    const char* name;
    bool enabled;
    int32_t state;
    Rgb expected;
};

// A look per row; kUnder means nothing was drawn.
const std::vector<LookCase>& allFourLooks()
{
    // A disabled control shows kD whatever its state, as the row with Rollover proves. An enabled
    // control put into state Disabled or Hidden draws nothing, so the marker stays.
    static const std::vector<LookCase> cases {
        { "normal", true, KIE::Normal, kA },
        { "rollover", true, KIE::Rollover, kB },
        { "pressed", true, KIE::Pressed, kC },
        { "enabled in state 3", true, KIE::Disabled, kUnder },
        { "enabled in state 4", true, KIE::Hidden, kUnder },
        { "disabled", false, KIE::Disabled, kD },
        { "disabled in state 1", false, KIE::Rollover, kD },
    };
    return cases;
}

const std::vector<LookCase>& onlyNormalLooks()
{
    // Rollover, pressed and disabled borrow the normal part when their own is missing. The
    // fallback does not reach an enabled control in state Disabled, which still draws nothing.
    static const std::vector<LookCase> cases {
        { "normal", true, KIE::Normal, kA },
        { "rollover", true, KIE::Rollover, kA },
        { "pressed", true, KIE::Pressed, kA },
        { "enabled in state 3", true, KIE::Disabled, kUnder },
        { "disabled", false, KIE::Disabled, kA },
    };
    return cases;
}

const std::vector<LookCase>& onlyRolloverLooks()
{
    // The fallback goes to the normal part and no further: with just a rollover part, the other
    // looks leave the marker untouched.
    static const std::vector<LookCase> cases {
        { "normal", true, KIE::Normal, kUnder },
        { "rollover", true, KIE::Rollover, kB },
        { "pressed", true, KIE::Pressed, kUnder },
        { "disabled", false, KIE::Disabled, kUnder },
    };
    return cases;
}

// Holds the four parts through smart pointers, while the controls are given plain pointers to
// them. A Parts object therefore has to stay in scope while a test hands them out.
struct Parts {
    KAlphaImagePtr a = solid(8, 8, kA), b = solid(8, 8, kB), c = solid(8, 8, kC), d = solid(8, 8, kD);
};

void expectLooks(KControl& C, const std::vector<LookCase>& cases, const std::string& what)
{
    for (const LookCase& c : cases)
        EXPECT_EQ(PartDrawnControlTest::shown(C, c.enabled, c.state), c.expected.ref()) << what << ": " << c.name;
}

}

namespace {

// Each kind of part-drawn control, given its four parts the same way.
struct Kind {
    const char* name;
    std::function<KControl&(PartDrawnControlTest&, KImage*, KImage*, KImage*, KImage*)> make;
};

std::vector<Kind> kinds()
{
    // The parts come in the order normal, rollover, pressed, disabled, and a null means that the
    // part is missing. The return type is written out because a lambda without it would return the
    // control by value, which cannot serve as a KControl&.
    return {
        { "image",
            [](PartDrawnControlTest& T, KImage* n, KImage* r, KImage* p, KImage* d) -> KControl& {
                auto& C = T.make<KImageControl>();
                C.setImages(n, r, p, d);
                return C;
            } },
        { "multi-image",
            [](PartDrawnControlTest& T, KImage* n, KImage* r, KImage* p, KImage* d) -> KControl& {
                auto& C = T.make<KMultiImageControl>();
                C.appendImages(n, r, p, d);
                return C;
            } },
        { "graphic object",
            [](PartDrawnControlTest& T, KImage* n, KImage* r, KImage* p, KImage* d) -> KControl& {
                auto& C = T.make<KGraphicObjectControl>();
                C.setObjects(n, r, p, d);
                return C;
            } },
    };
}

}

TEST_F(PartDrawnControlTest, EachLookShowsItsPartAndAMissingPartFallsBackToTheNormalOne)
{
    Parts P;
    for (const Kind& k : kinds()) {
        expectLooks(k.make(*this, P.a.getObjectPointer(), P.b.getObjectPointer(), P.c.getObjectPointer(),
                        P.d.getObjectPointer()),
            allFourLooks(), std::string(k.name) + ", all four");
        expectLooks(k.make(*this, P.a.getObjectPointer(), nullptr, nullptr, nullptr), onlyNormalLooks(),
            std::string(k.name) + ", only normal");
        expectLooks(k.make(*this, nullptr, P.b.getObjectPointer(), nullptr, nullptr), onlyRolloverLooks(),
            std::string(k.name) + ", only rollover");
    }
}

TEST_F(PartDrawnControlTest, SetImagesEmptiesEveryPartBeforeSettingTheGivenOnes)
{
    Parts P;
    auto& C = make<KImageControl>();
    C.setImages(P.a.getObjectPointer(), P.b.getObjectPointer(), P.c.getObjectPointer(), P.d.getObjectPointer());
    // The second call names just the rollover image, so the normal, pressed and disabled images of
    // the first call must be gone rather than kept.
    C.setImages(nullptr, P.b.getObjectPointer(), nullptr, nullptr);
    EXPECT_FALSE(C.hasNormalImage());
    EXPECT_TRUE(C.hasRolloverImage());
    EXPECT_FALSE(C.hasPressedImage());
    EXPECT_FALSE(C.hasDisabledImage());
    // Shared, not copied: the owner's change shows at the next draw.
    P.b->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 8, 8), colorOf(kC));
    EXPECT_EQ(shown(C, true, KIE::Rollover), kC.ref());
    // Giving the image already there changes nothing.
    C.setRolloverImage(*P.b);
    EXPECT_EQ(&C.getRolloverImage(), P.b.getObjectPointer());
}

TEST_F(PartDrawnControlTest, ThePictureIsStretchedOverTheWholeControl)
{
    // The left 16 columns are kA and the right 16 are kC. Stretched from 32 by 32 to 64 by 16, the
    // seam moves from x = 16 to x = 32, so 30 and 34 lie on either side of it, and 63, 15 is the
    // last pixel of the control.
    KAlphaImagePtr halves = solid(32, 32, kA);
    halves->getGraphicDevice().paintRectangle(KGraphicRectangle(16, 0, 16, 32), colorOf(kC));
    auto& C = make<KImageControl>({ 10, 10, 64, 16 });
    C.setNormalImage(*halves);
    C.draw();
    EXPECT_EQ(pixel(C, 1, 1), kA.ref());
    EXPECT_EQ(pixel(C, 30, 14), kA.ref());
    EXPECT_EQ(pixel(C, 34, 1), kC.ref());
    EXPECT_EQ(pixel(C, 63, 15), kC.ref());
}

TEST_F(PartDrawnControlTest, AnImageControlWithoutPicturesIsAWhiteRaisedBox)
{
    auto& C = make<KImageControl>();
    for (bool enabled : { true, false }) {
        EXPECT_EQ(shown(C, enabled, enabled ? KIE::Normal : KIE::Disabled), kWhite.ref());
        // The raised frame: the edge is not the white fill.
        EXPECT_NE(pixel(C, 39, 39), kWhite.ref());
    }
}

TEST_F(PartDrawnControlTest, WithNothingToShowTheOtherTwoDrawAnOutlineColouredByTheLook)
{
    struct OutlineCase {
        const char* name;
        bool enabled;
        int32_t state;
        Rgb colour;
    };
    const std::vector<OutlineCase> cases {
        { "normal", true, KIE::Normal, { 0, 0, 255 } },
        { "rollover", true, KIE::Rollover, { 255, 255, 0 } },
        { "pressed", true, KIE::Pressed, { 255, 0, 0 } },
        { "disabled", false, KIE::Disabled, { 128, 128, 128 } },
        { "enabled in state 4", true, KIE::Hidden, kUnder },
    };
    std::vector<KControl*> controls { &make<KMultiImageControl>(), &make<KGraphicObjectControl>() };
    for (KControl* C : controls) {
        for (const OutlineCase& c : cases) {
            // The outline is read at 2, 2 and the middle afterwards from the same draw, so both
            // values belong to one look.
            const platform::ColorRef edge = shown(*C, c.enabled, c.state, 2, 2);
            EXPECT_EQ(edge, c.colour.ref()) << C->getClass()->getName() << ": " << c.name;
            // The middle is left as it was.
            EXPECT_EQ(pixel(*C, kMid, kMid), kUnder.ref()) << c.name;
        }
    }
}

TEST_F(PartDrawnControlTest, TheMultiImageIndexPicksTheEntryOfEveryLookAndIgnoresBadIndexes)
{
    Parts P;
    auto& C = make<KMultiImageControl>();
    C.appendImages(P.a.getObjectPointer(), P.b.getObjectPointer(), nullptr, nullptr);
    C.appendImages(P.b.getObjectPointer(), P.c.getObjectPointer(), nullptr, nullptr);
    C.appendImages(P.c.getObjectPointer(), nullptr, nullptr, P.d.getObjectPointer());
    EXPECT_EQ(C.getImageCount(), 3);
    EXPECT_EQ(shown(C, true, KIE::Normal), kA.ref());

    // Refused indexes neither change it nor draw.
    for (int16_t bad : { int16_t(3), int16_t(-1), int16_t(0), int16_t(32767) }) {
        // Index 0 is in the list because it is the current one: setting it again must not redraw
        // either. The marker is painted anew each round, so a draw caused by any one index would
        // show.
        paintUnder(C);
        C.setImageIndex(bad);
        EXPECT_EQ(C.getImageIndex(), 0) << bad;
        EXPECT_EQ(pixel(C, kMid, kMid), kUnder.ref()) << bad;
    }
    // A good one redraws at once with the third entries.
    paintUnder(C);
    C.setImageIndex(2);
    EXPECT_EQ(pixel(C, kMid, kMid), kC.ref());
    // An empty holder at the index falls back to the normal entry there.
    EXPECT_EQ(shown(C, true, KIE::Rollover), kC.ref());
    EXPECT_EQ(shown(C, false, KIE::Disabled), kD.ref());
    C.setImageIndex(1);
    // Entry 1 has kC for rollover and no pressed image, so pressed falls back to kB, the normal
    // image of the same entry, and not to that of entry 0.
    EXPECT_EQ(shown(C, true, KIE::Rollover), kC.ref());
    EXPECT_EQ(shown(C, true, KIE::Pressed), kB.ref());

    KImagePtr out;
    // The first argument picks the look, the second the entry. Look 2 of entry 0 is an empty
    // holder, entry 3 is one past the end, and there is no look 7. Look 0 of entry 2 is the normal
    // image added last, P.c.
    EXPECT_FALSE(C.getImage(2, 0, out));
    EXPECT_FALSE(C.getImage(0, 3, out));
    EXPECT_FALSE(C.getImage(7, 0, out));
    EXPECT_TRUE(C.getImage(0, 2, out));
    EXPECT_EQ(out.getObjectPointer(), P.c.getObjectPointer());
}

TEST_F(PartDrawnControlTest, AnEmptyMultiImageControlRefusesEveryIndex)
{
    auto& C = make<KMultiImageControl>();
    C.setImageIndex(0);
    C.setImageIndex(1);
    EXPECT_EQ(C.getImageCount(), 0);
    // The index reads 0 even with no entries, so it does not prove that an entry exists; the count
    // has to be asked.
    EXPECT_EQ(C.getImageIndex(), 0);
    // Holders only, no picture: every bag has an entry, nothing to draw.
    C.appendImages(nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(C.getImageCount(), 1);
    EXPECT_EQ(shown(C, true, KIE::Normal), kUnder.ref());
    // An entry of empty holders also suppresses the outline at 2, 2, which a control without any
    // entry does draw. Having no entries and having empty ones are therefore two different cases.
    EXPECT_EQ(shown(C, true, KIE::Normal, 2, 2), kUnder.ref());
}

TEST_F(PartDrawnControlTest, ActionKindsFocusAndEraseFlagsDifferByKind)
{
    struct KindCase {
        const char* name;
        std::function<KControl&()> make;
        ActionLog onPress;
        ActionLog onRelease;
        bool focusable;
        bool erases;
    };
    // The release column lists the whole log after the click, press included. That is why the
    // graphic object has application:1 in both columns, while the other two report nothing until
    // the release.
    const std::vector<KindCase> cases {
        { "image", [this]() -> KControl& { return make<KImageControl>(); }, {}, { "application:4" }, false,
            false },
        { "multi-image", [this]() -> KControl& { return make<KMultiImageControl>(); }, {}, { "application:4" },
            true, false },
        { "graphic object", [this]() -> KControl& { return make<KGraphicObjectControl>(); }, { "application:1" },
            { "application:1", "application:4" }, true, true },
    };
    for (const KindCase& c : cases) {
        KControl& C = c.make();
        EXPECT_TRUE(C.getFlags().isSet(KIE::ShowsRolloverFlag)) << c.name;
        EXPECT_EQ(C.isFocusable(), c.focusable) << c.name;
        EXPECT_EQ(C.getFlags().isSet(KControl::EraseBackgroundFlag), c.erases) << c.name;
        // Cleared after the control is made, so the log holds nothing but this click.
        app().log.clear();
        clickOn(C);
        EXPECT_EQ(pressLog, c.onPress) << c.name;
        EXPECT_EQ(app().log, c.onRelease) << c.name;
        // The next kind is placed on the same frame, so this control has to go before the next
        // click lands there.
        C.leaveParentOrLayer();
    }
}

TEST_F(PartDrawnControlTest, OnlyTheImageControlAnswersTheEraseMessageAndErasesInItsDraw)
{
    Parts P;
    auto& image = make<KImageControl>();
    auto& multi = make<KMultiImageControl>({ 60, 10, 40, 40 });
    auto& object = make<KGraphicObjectControl>({ 110, 10, 40, 40 });
    // The image control answers the message itself and leaves its pixels;
    // the graphic-object control keeps the base's erase with the face colour.
    for (KControl* C : std::vector<KControl*> { &image, &multi, &object }) {
        paintUnder(*C);
        KNativeMessageRecord record;
        record.window = reinterpret_cast<uintptr_t>(getControlHWNDWin32(*C));
        record.message = platform::WM_ERASEBKGND;
        KNativeEventPtr hold(*makeNativeEventWin32(record));
        auto& E = static_cast<KNativeEvent&>(hold.getObject());
        EXPECT_TRUE(C->processNativeEvent(E));
        EXPECT_EQ(E.getResult(), 1);
        // All three report the message as handled with result 1, so the pixel is what tells them
        // apart: the marker survives in image and multi and is gone in object.
        const bool erased = pixel(*C, kMid, kMid) != kUnder.ref();
        EXPECT_EQ(erased, C == &object) << C->getClass()->getName();
    }
    image.getFlags().set(KControl::EraseBackgroundFlag);
    {
        paintUnder(image);
        KNativeMessageRecord record;
        record.window = reinterpret_cast<uintptr_t>(getControlHWNDWin32(image));
        record.message = platform::WM_ERASEBKGND;
        KNativeEventPtr hold(*makeNativeEventWin32(record));
        EXPECT_TRUE(image.processNativeEvent(static_cast<KNativeEvent&>(hold.getObject())));
        EXPECT_EQ(pixel(image, kMid, kMid), kUnder.ref());
    }
    // With the flag set again, the image control erases before a look that
    // draws nothing; the multi-image control never does.
    image.setImages(nullptr, P.b.getObjectPointer(), nullptr, nullptr);
    // Neither control has a normal image now, so the normal look draws no picture and the marker
    // vanishes just where draw() itself erases.
    multi.appendImages(nullptr, P.b.getObjectPointer(), nullptr, nullptr);
    multi.getFlags().set(KControl::EraseBackgroundFlag);
    EXPECT_NE(shown(image, true, KIE::Normal), kUnder.ref());
    EXPECT_EQ(shown(multi, true, KIE::Normal), kUnder.ref());
}

TEST_F(PartDrawnControlTest, FramedAndFocusedControlsDrawTheirDecorationsOverThePicture)
{
    Parts P;
    auto& C = make<KGraphicObjectControl>();
    C.setNormalObject(*P.a);
    EXPECT_EQ(shown(C, true, KIE::Normal, 0, 20), kA.ref());
    C.setFramed(true);
    EXPECT_TRUE(C.isFramed());
    EXPECT_NE(shown(C, true, KIE::Normal, 0, 20), kA.ref());
    C.resetFramed();
    EXPECT_EQ(shown(C, true, KIE::Normal, 0, 20), kA.ref());

    // The manager has to exist before the focus can be set, and it is released again at the end of
    // the test.
    createKeyboardManager();
    getKeyboardManager().setFocusElement(C);
    shown(C, true, KIE::Normal);
    bool outlined = false;
    // One differing pixel in column 4 is enough, so an outline with gaps passes too. The pixel at
    // x = 2 checks that the outline lies inside the control and leaves the picture outside it
    // alone.
    for (int y = 4; y < 36; ++y)
        outlined = outlined || pixel(C, 4, y) != kA.ref();
    EXPECT_TRUE(outlined);
    EXPECT_EQ(pixel(C, 2, 10), kA.ref());
    releaseKeyboardManager();
}

TEST_F(PartDrawnControlTest, GettersOfEmptyPartsReportOnlyFromTheReferenceForm)
{
    auto& image = make<KImageControl>();
    auto& object = make<KGraphicObjectControl>();
    ErrorRecorder errors;
    // The pointer starts out filled, so the check after the call shows that a failed getter
    // empties it instead of leaving the old picture in place.
    KImagePtr picture(solid(4, 4, kA));
    EXPECT_TRUE(picture.hasObject());
    EXPECT_FALSE(image.getPressedImage(picture));
    EXPECT_FALSE(picture.hasObject());
    KGraphicObjectPtr part;
    EXPECT_FALSE(object.getDisabledObject(part));
    EXPECT_TRUE(errors.empty());
    // The reference forms have no return value to signal an empty part, so each call reports error
    // 18, which makes two in the list.
    image.getNormalImage();
    object.getRolloverObject();
    EXPECT_EQ(errors.codes(), (std::vector<int32_t> { 18, 18 }));
}

TEST_F(PartDrawnControlTest, ZeroSizedLooseAndHiddenControlsDrawNothingAndDoNotFail)
{
    Parts P;
    ErrorRecorder errors;
    auto& zero = make<KImageControl>({ 0, 0, 0, 0 });
    zero.setNormalImage(*P.a);
    zero.draw();
    auto& negative = make<KMultiImageControl>({ 0, 0, -5, -5 });
    negative.appendImages(P.a.getObjectPointer(), nullptr, nullptr, nullptr);
    negative.draw();
    // The loose controls are never placed in a window, so draw() finds no surface for them. One
    // has no picture and the other has one, so both ways into the draw are tried.
    KImageControlPtr loose(new KImageControl());
    loose->draw();
    KGraphicObjectControlPtr looseObject(new KGraphicObjectControl());
    looseObject->setNormalObject(*P.a);
    looseObject->draw();
    auto& hidden = make<KGraphicObjectControl>();
    hidden.hide();
    hidden.draw();
    EXPECT_TRUE(errors.empty());

    for (const char* name : { "KImageControl", "KMultiImageControl", "KGraphicObjectControl" }) {
        KClass* found = KClass::findClass(name);
        ASSERT_NE(found, nullptr) << name;
        KThingPtr made(found->createObject());
        EXPECT_TRUE(made.hasObject()) << name;
    }
}
