#include "MainWindowFixture.h"

#include "app/editor/TumbalClipboard.h"
#include "app/tape/ActorAction.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalText.h"
#include "graphics/KTextLine.h"
#include "graphics/KTextStyleRun.h"
#include "kernel/KMouseEvent.h"
#include "kernel/KNativeOS.h"
#include "controls/KNativeControlWin32.h"
#include "platform/RichEdit.h"
#include "platform/NativeValueControls.h"
#include "support/ErrorRecorder.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace mainwindowtest;
namespace syn = platform::synthetic;

namespace {

struct Rect {
    int16_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Rect& r)
{
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

Rect rect(const KGraphicRectangle& R) { return { R.getX(), R.getY(), R.getWidth(), R.getHeight() }; }

// The window editing a story, its clipboard made, and one element of each
// editor's kind ready to be put on the tape.
class InPlaceEditorsTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        window().setWindowMode(TumbalWindow::StoryEditing);
        TumbalClipboard::createTumbalClipboard();
    }
    void TearDown() override
    {
        window().closeEditors();
        if (window().hasSpriteSystem() && window().getSpriteSystem().hasSpriteLayer())
            window().getSpriteSystem().getSpriteLayer().removeAllSprites();
        tape().removeAllActors();
        tape().clear();
        TumbalClipboard::destroyTumbalClipboard();
        MainWindowFixture::TearDown();
    }

    static const KGraphicRectangle& elementRect()
    {
        static const KGraphicRectangle r(100, 80, 120, 60);
        return r;
    }
    template <class T> static T& put(T* Element)
    {
        TapeObjectPtr hold(Element);
        Element->setBounds(elementRect());
        tape().insertTapeObject(*Element);
        return *Element;
    }
    static TumbalImage& putImage() { return put(new TumbalImage()); }
    static TumbalMovie& putMovie() { return put(new TumbalMovie()); }
    static TumbalText& putText(const char* Words = "Once")
    {
        TumbalText& text = put(new TumbalText());
        text.setTextBlock(new KTextBlock(KString(Words)));
        return text;
    }
    // "Cat", 40 x 30, standing at (150, 100) at scale 2 x 1, and the action
    // of the kind at the position.
    static ActorAction& putActor(int32_t Kind = ActorAction::kMoveResize)
    {
        ActorPtr actor(new Actor());
        actor->setName(KString("Cat"));
        KImagePtr frame(new KImage());
        frame->create(KGraphicSize(40, 30));
        actor->addImage(*frame);
        actor->setActorBounds(KGraphicRectangle(0, 0, 40, 30));
        actor->setPosition(150.0f, 100.0f);
        actor->setScale(2.0f, 1.0f);
        tape().getActorList().putNamedObject(KString("Cat"), *actor, true);
        window().getSpriteSystem().getSpriteLayer().addSprite(*actor);
        actor->show();
        auto* action = new ActorAction();
        TapeObjectPtr hold(action);
        action->setActorName(KString("Cat"));
        action->setKind(Kind);
        tape().insertTapeObject(*action);
        return *action;
    }
    static Actor& cat()
    {
        ActorPtr a;
        EXPECT_TRUE(tape().findActor(KString("Cat"), a));
        return *a;
    }
    // One text of 1000 x 300 copied to the clipboard, the tape emptied.
    static void copyWideText()
    {
        TumbalText& text = putText("wide");
        text.setBounds(KGraphicRectangle(0, 0, 1000, 300));
        TumbalClipboard::getTumbalClipboard().copy();
        tape().clear();
    }
    static KGraphicRectangle frame() { return window().getSpriteSystem().getEditLayer().getEditRectangle(); }
    static bool modified() { return tape().hasFlag(Tape::kModified); }

    // Opens editor State on a fresh element of its kind.
    void open(int32_t State)
    {
        switch (State) {
        case TumbalWindow::EditingImage: window().openEditImage(putImage()); break;
        case TumbalWindow::EditingMovie: window().openEditMovie(putMovie()); break;
        case TumbalWindow::EditingText: window().startEditText(putText()); break;
        case TumbalWindow::EditingActorPosition:
            putActor();
            window().startEditActor(KString("Cat"), ActorAction::kMoveResize);
            break;
        case TumbalWindow::PlacingClipboard:
            copyWideText();
            window().startClipboardPlacement();
            break;
        default: break;
        }
        pump();
        ASSERT_EQ(window().getEditState(), State);
    }
    void reset()
    {
        window().closeEditors();
        window().getSpriteSystem().getSpriteLayer().removeAllSprites();
        tape().removeAllActors();
        tape().clear();
        tape().clearFlag(Tape::kModified);
    }
};

}

// Each opener refuses while any editor is open, with its own untranslated
// box, changing nothing; each closer acts only in its own state.
TEST_F(InPlaceEditorsTest, OpenersAndClosersKeepToTheirOwnEditState)
{
    // Elements of no tape: a refused opener must not touch them.
    TumbalImagePtr image(new TumbalImage());
    TumbalMoviePtr movie(new TumbalMovie());
    TumbalTextPtr words(new TumbalText());
    const struct {
        const char* caption;
        const char* text;
        std::function<void()> call;
    } openers[] = {
        { "TumbalWindow::openEditImage", "EditImage Already Open!", [&] { window().openEditImage(*image); } },
        { "TumbalWindow::openEditMovie", "EditMovie Already Open!", [&] { window().openEditMovie(*movie); } },
        { "TumbalWindow::startEditText", "EditField Already Open!", [&] { window().startEditText(*words); } },
        { "TumbalWindow::startEditActor", "Already Editing!",
            [] { window().startEditActor(KString("Cat"), ActorAction::kMoveResize); } },
        { nullptr, nullptr, [] { window().startClipboardPlacement(); } },
    };
    const std::function<void()> closers[] = {
        [] { window().closeEditImage(); },
        [] { window().closeEditMovie(); },
        [] { window().endEditText(); },
        [] { window().endEditActorPosition(); },
        [] { window().endClipboardPlacement(false); },
    };
    for (int32_t state = TumbalWindow::EditingImage; state <= TumbalWindow::PlacingClipboard; ++state) {
        SCOPED_TRACE("edit state " + std::to_string(state));
        open(state);
        const bool fieldBefore = window().hasEditField();
        const KGraphicRectangle frameBefore = frame();
        for (const auto& opener : openers) {
            SCOPED_TRACE(opener.caption ? opener.caption : "placement");
            const int32_t size = tape().getSize();
            tape().clearFlag(Tape::kModified);
            MessageBoxAnswerer boxes;
            opener.call();
            if (opener.caption) {
                ASSERT_EQ(boxes.boxes().size(), 1u);
                EXPECT_EQ(boxes.boxes()[0].caption, opener.caption);
                EXPECT_EQ(boxes.boxes()[0].text, opener.text);
            } else {
                EXPECT_TRUE(boxes.boxes().empty());
            }
            EXPECT_EQ(window().getEditState(), state);
            EXPECT_EQ(tape().getSize(), size);
            EXPECT_TRUE(image->isEnabled() && movie->isEnabled() && words->isEnabled());
            EXPECT_EQ(window().hasEditField(), fieldBefore);
            EXPECT_EQ(rect(frame()), rect(frameBefore));
            EXPECT_FALSE(modified());
        }
        for (int32_t other = 0; other < 5; ++other) {
            if (other + 1 == state)
                continue;
            closers[other]();
            EXPECT_EQ(window().getEditState(), state) << "closer " << other + 1;
        }
        closers[state - 1]();
        EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
        EXPECT_FALSE(window().getSpriteSystem().isEditing());
        EXPECT_FALSE(window().hasEditField());
        reset();
    }
}

// Opening marks the story changed, hides the element under the frame and
// shows the frame on its rectangle; closing writes the frame back. A file
// that is not there shows the missing picture.
TEST_F(InPlaceEditorsTest, PictureFramesOpenOnTheElementAndWriteTheirRectangleBack)
{
    for (bool movie : { false, true }) {
        SCOPED_TRACE(movie ? "movie" : "image");
        tape().clearFlag(Tape::kModified);
        TapeGraphicObject* element = nullptr;
        if (movie) {
            TumbalMovie& m = putMovie();
            element = &m;
            window().openEditMovie(m);
        } else {
            TumbalImage& i = putImage();
            element = &i;
            window().openEditImage(i);
        }
        EXPECT_TRUE(modified());
        EXPECT_FALSE(element->isEnabled());
        EXPECT_EQ(rect(frame()), rect(elementRect()));
        EditSprite& sprite = window().getSpriteSystem().getEditLayer().getEditSprite();
        ASSERT_TRUE(sprite.hasGraphicObject());
        EXPECT_EQ(&sprite.getGraphicObject(), &window().getMissingImage());
        window().getSpriteSystem().getEditLayer().setEditRectangle(KGraphicRectangle(10, 20, 200, 100));
        if (movie)
            window().closeEditMovie();
        else
            window().closeEditImage();
        EXPECT_TRUE(element->isEnabled());
        EXPECT_EQ(rect(element->getRectangle()), (Rect { 10, 20, 200, 100 }));
        reset();
    }
}

namespace {

// A 4 x 2 BMP: red on the left half, white on the right.
std::string halfRedBmp()
{
    std::string b = "BM";
    auto put = [&](uint32_t V, int Bytes) {
        for (int i = 0; i < Bytes; ++i)
            b.push_back(char((V >> (8 * i)) & 0xFF));
    };
    const uint32_t row = 12;
    put(54 + row * 2, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(4, 4);
    put(2, 4);
    put(1, 2);
    put(24, 2);
    for (int i = 0; i < 6; ++i)
        put(0, 4);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            put(x < 2 ? 0xFF0000 : 0xFFFFFF, 3); // stored blue, green, red
    return b;
}

}

// The frame shows the image's file as its settings draw it: flipped, and
// with white taken out by a mask when the element says so.
TEST_F(InPlaceEditorsTest, TheImageFrameShowsTheFileAsTheElementDrawsIt)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path()
        / ("kelvaro-inplace-" + std::to_string(::getpid()) + ".bmp");
    {
        std::ofstream out(file, std::ios::binary);
        out << halfRedBmp();
    }
    KPath path;
    path.setFromNativeString(KString(file.string().c_str()));
    const struct {
        const char* what;
        bool flip, transparentWhite, blur;
        uint32_t left;
        int32_t alphaMode; // -1: a plain picture
    } cases[] = {
        { "as it is", false, false, false, 0xFF0000, -1 },
        { "flipped", true, false, false, 0xFFFFFF, -1 },
        { "white masked", false, true, false, 0xFF0000, 0 },
        { "white masked, blurred", true, true, true, 0xFFFFFF, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TumbalImage& image = putImage();
        image.setFileReference(KFileReference(path));
        image.setFlipHorizontal(c.flip);
        image.setTransparentWhite(c.transparentWhite);
        image.setBlurFilter(c.blur);
        window().openEditImage(image);
        EditSprite& sprite = window().getSpriteSystem().getEditLayer().getEditSprite();
        auto* picture = dynamic_cast<KImage*>(&sprite.getGraphicObject());
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(picture->getSize(), KGraphicSize(4, 2));
        uint16_t r = 0, g = 0, b = 0;
        picture->getGraphicDevice().getPixel(0, 0).getRGB(r, g, b);
        EXPECT_EQ((uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8), c.left);
        auto* alpha = dynamic_cast<KAlphaImage*>(picture);
        EXPECT_EQ(alpha != nullptr, c.alphaMode >= 0);
        if (alpha) {
            EXPECT_TRUE(alpha->hasMaskImage());
            EXPECT_EQ(alpha->getAlphaMode(), c.alphaMode);
        }
        reset();
    }
    std::filesystem::remove(file);
}

// A left press within 6 pixels of the current element opens its editor
// (an actor action's by its actor's rectangle, not for an exit); a press
// with an editor open only closes it.
TEST_F(InPlaceEditorsTest, APressOnTheCurrentElementOpensItsEditor)
{
    useBrush(4, KColor(kColorRed));
    const struct Case {
        const char* what;
        std::function<void()> make;
        Point press;
        int32_t state;
    } cases[] = {
        { "image", [] { putImage(); }, { 95, 75 }, TumbalWindow::EditingImage },
        { "beside the image", [] { putImage(); }, { 93, 75 }, TumbalWindow::NotEditing },
        { "movie", [] { putMovie(); }, { 225, 145 }, TumbalWindow::EditingMovie },
        { "text", [] { putText(); }, { 150, 100 }, TumbalWindow::EditingText },
        // The actor covers (150, 100) to (230, 130).
        { "actor moved", [] { putActor(ActorAction::kMoveResize); }, { 235, 135 },
            TumbalWindow::EditingActorPosition },
        { "beside the actor", [] { putActor(ActorAction::kMoveResize); }, { 237, 120 }, TumbalWindow::NotEditing },
        { "actor leaving", [] { putActor(ActorAction::kExit); }, { 200, 110 }, TumbalWindow::NotEditing },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const int32_t size = tape().getSize();
        drag({ c.press, c.press });
        EXPECT_EQ(window().getEditState(), c.state);
        // A miss draws a dot instead.
        EXPECT_EQ(tape().getSize(), c.state == TumbalWindow::NotEditing ? size + 1 : size);
        if (c.state != TumbalWindow::NotEditing) {
            drag({ { 400, 400 }, { 410, 400 } });
            EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
            EXPECT_EQ(tape().getSize(), size);
        }
        reset();
    }
}

// The frame follows the mouse wherever the page lies in the window: the
// window's point over a grip is the page view's, and a drag there moves or
// resizes the element.
TEST_F(InPlaceEditorsTest, AnImageFrameIsDraggedWhereverThePageLies)
{
    const struct {
        const char* what;
        KGraphicRectangle shown;
    } places[] = {
        { "the page at the window's corner", { 0, 0, 640, 480 } },
        { "the page centred in a larger window", { 100, 50, 400, 300 } },
        // Where the full-screen layout puts an 800 x 600 page on a
        // 1024 x 768 screen.
        { "the page in the full-screen layout", { 112, 84, 800, 600 } },
    };
    for (const auto& place : places) {
        SCOPED_TRACE(place.what);
        window().getSpriteSystem().getSpriteSystem().setRectangle(place.shown);
        TumbalImage& image = putImage();
        const int16_t ox = place.shown.getX(), oy = place.shown.getY();
        auto at = [&](int16_t X, int16_t Y) { return Point { int16_t(X + ox), int16_t(Y + oy) }; };
        drag({ at(150, 100), at(150, 100) });
        ASSERT_EQ(window().getEditState(), TumbalWindow::EditingImage);
        // The bottom-right grip, outside the element: the window finds the
        // page view under it.
        const Point grip = at(225, 145);
        KLayerPtr found;
        ASSERT_TRUE(window().getLayer(KGraphicPoint(grip.x, grip.y), found));
        EXPECT_EQ(found.getObjectPointer(), &window().getSpriteSystem());
        drag({ at(150, 100), at(165, 110), at(180, 120), at(180, 120) });
        // Its new bottom-right grip.
        drag({ at(255, 165), at(275, 185), at(275, 185) });
        EXPECT_EQ(rect(frame()), (Rect { 130, 100, 140, 80 }));
        drag({ at(5, 5), at(5, 5) });
        EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
        EXPECT_EQ(rect(image.getRectangle()), (Rect { 130, 100, 140, 80 }));
        EXPECT_TRUE(image.isEnabled());
        // The press that closed the frame drew nothing.
        EXPECT_EQ(tape().getSize(), 1);
        reset();
    }
}

namespace {

struct RunPicture {
    std::string text;
    std::string face;
    uint32_t red;
    bool operator==(const RunPicture&) const = default;
};

std::ostream& operator<<(std::ostream& os, const RunPicture& r)
{
    return os << "{" << r.text << " " << r.face << " " << r.red << "}";
}

std::vector<std::vector<RunPicture>> runsOf(const KTextBlock& B)
{
    std::vector<std::vector<RunPicture>> out;
    for (int32_t i = 0; i < B.getLines().getSize(); ++i) {
        const auto& line = static_cast<const KTextLine&>(B.getLines()[i]);
        const std::string all = line.getText().getText() ? line.getText().getText() : "";
        std::vector<RunPicture> runs;
        int32_t at = 0;
        for (int32_t r = 0; r < line.getStyleRuns().getSize(); ++r) {
            const auto& run = static_cast<const KTextStyleRun&>(line.getStyleRuns()[r]);
            uint16_t red = 0, green = 0, blue = 0;
            run.getColor().getRGB(red, green, blue);
            runs.push_back({ all.substr(static_cast<size_t>(at), static_cast<size_t>(run.getLength())),
                text(run.getFont().getName()), uint32_t(red >> 8) });
            at += run.getLength();
        }
        out.push_back(runs);
    }
    return out;
}

KTextLine* lineOf(std::initializer_list<RunPicture> Runs)
{
    auto* line = new KTextLine();
    line->removeAllStyleRuns();
    line->setText("");
    for (const RunPicture& r : Runs)
        line->appendText(KString(r.text.c_str()), KFont(KString(r.face.c_str()), 18.0, kPlatformWindows),
            KColor(uint16_t(r.red << 8), 0, 0));
    return line;
}

}

// The text goes into the field with its faces and colours, takes what is
// typed there while the field has the keys, and comes back into the element
// with the frame's rectangle.
TEST_F(InPlaceEditorsTest, StyledTextGoesThroughTheFieldAndBack)
{
    TumbalText& element = putText();
    KTextBlockPtr block(new KTextBlock());
    block->removeAllLines();
    block->appendLine(*lineOf({ { "Red", "Liberation Serif", 0xFF }, { "Black", "Liberation Sans", 0 } }));
    block->appendLine(*lineOf({ { "end", "Liberation Sans", 0 } }));
    element.setTextBlock(block.getObjectPointer());
    const std::vector<std::vector<RunPicture>> before {
        { { "Red", "Liberation Serif", 0xFF }, { "Black", "Liberation Sans", 0 } },
        { { "end", "Liberation Sans", 0 } },
    };

    window().startEditText(element);
    pump();
    ASSERT_TRUE(window().hasEditField());
    KEditFieldControl& field = window().getEditField();
    EXPECT_FALSE(element.isEnabled());
    EXPECT_EQ(runsOf(field.getStyledText()), before);
    // All of it selected; the field is a bare child over the element,
    // where the window shows the page.
    EXPECT_EQ(field.getSelectionStart(), 0);
    EXPECT_EQ(field.getSelectionEnd(), 12);
    EXPECT_EQ(rect(field.getFrame()), rect(elementRect()));
    EXPECT_FALSE(platform::richEditShowsFrame(getControlHWNDWin32(field)));

    // Typed at the end of the first line: the keys are the field's.
    field.setSelection(8, 8);
    for (char c : std::string("xy")) {
        syn::sendKeyToFocus(true, uint32_t(c - 'a' + 'A'), std::string(1, c));
        syn::sendKeyToFocus(false, uint32_t(c - 'a' + 'A'), {});
    }
    pump();
    EXPECT_EQ(text(field.getText()), "RedBlackxy\rend");
    EXPECT_TRUE(tape().hasFlag(Tape::kModified));

    window().getSpriteSystem().getEditLayer().setEditRectangle(KGraphicRectangle(30, 40, 200, 90));
    window().endEditText();
    EXPECT_FALSE(window().hasEditField());
    EXPECT_TRUE(element.isEnabled());
    EXPECT_EQ(rect(element.getRectangle()), (Rect { 30, 40, 200, 90 }));
    auto after = before;
    after[0][1].text = "Blackxy";
    EXPECT_EQ(runsOf(element.getTextBlock()), after);
}

// A text opened while the tool palette is the active window (its text
// button was pressed) still takes what is typed.
TEST_F(InPlaceEditorsTest, ATextOpenedFromThePaletteTakesTheKeys)
{
    useBrush(4, KColor(kColorRed));
    ToolPalette& palette = ToolPalette::getToolPalette();
    palette.show(true);
    syn::sendActivate(palette.getNativeWindow());
    pump();
    ASSERT_EQ(platform::getActiveWindow(), palette.getNativeWindow());
    TumbalText& text = putText("");
    window().startEditText(text);
    pump();
    ASSERT_TRUE(window().hasEditField());
    syn::sendKeyToFocus(true, 'Q', "q");
    syn::sendKeyToFocus(false, 'Q', {});
    pump();
    EXPECT_EQ(mainwindowtest::text(window().getEditField().getText()), "q");
}

// A text emptied in the field leaves the tape when it closes; two empty
// lines join to a space and stay.
TEST_F(InPlaceEditorsTest, AnEmptiedTextIsRemoved)
{
    const struct {
        const char* typed;
        bool stays;
    } cases[] = { { "", false }, { "\r", true }, { " ", true }, { "x", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        putImage();
        TumbalText& text = putText("Once upon a time");
        window().startEditText(text);
        window().getEditField().setText(KString(c.typed));
        window().endEditText();
        EXPECT_EQ(tape().getSize(), c.stays ? 2 : 1);
        EXPECT_EQ(tape().getPosition(), c.stays ? 2 : 1);
        EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
        reset();
    }
}

// Under a text without a background the window shows the page through the
// field; a coloured one shows its colour.
TEST_F(InPlaceEditorsTest, ThePageShowsThroughATransparentField)
{
    for (bool transparent : { true, false }) {
        SCOPED_TRACE(transparent ? "transparent" : "yellow");
        // A thick green line across the element's place on the page.
        StrokePtr line(new Stroke());
        line->setPenSize(80);
        line->setColor(KColor(0, 0xFFFF, 0));
        line->addPoint(60, 110);
        line->addPoint(260, 110);
        tape().insertTapeObject(*line);
        TumbalText& text = putText(" ");
        text.setTransparentBackground(transparent);
        text.setBackgroundColor(KColor(0xFFFF, 0xFFFF, 0));
        window().startEditText(text);
        window().invalidate();
        pump();
        int32_t w = 0, h = 0;
        const std::vector<uint32_t> shown = platform::nativeControlPixels(window().getNativeWindow(), w, h);
        ASSERT_GT(w, 220);
        ASSERT_GT(h, 140);
        EXPECT_EQ(shown[size_t(120 * w + 200)] & 0xFFFFFF, transparent ? 0x00FF00u : 0xFFFF00u);
        // Beside the field the page is as it was.
        EXPECT_EQ(shown[size_t(110 * w + 80)] & 0xFFFFFF, 0x00FF00u);
        reset();
    }
}

// The actor's frame starts on its rectangle with its picture, stops at
// 320 x 240 while the preference limits it, and gives the actor and the
// action the frame's corner and scale.
TEST_F(InPlaceEditorsTest, TheActorFrameMovesAndScalesTheActor)
{
    const struct {
        const char* what;
        bool limited;
        KGraphicRectangle dragged;
        KGraphicRectangle kept;
    } cases[] = {
        { "moved and made smaller", true, { 20, 30, 60, 45 }, { 20, 30, 60, 45 } },
        { "stops at the limit", true, { 20, 30, 500, 400 }, { 20, 30, 320, 240 } },
        { "no limit", false, { 20, 30, 500, 400 }, { 20, 30, 500, 400 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        app().limitActorSize = c.limited;
        ActorAction& action = putActor();
        window().startEditActor(KString("Cat"), action.getKind());
        ASSERT_EQ(window().getEditState(), TumbalWindow::EditingActorPosition);
        EXPECT_EQ(rect(frame()), (Rect { 150, 100, 80, 30 }));
        EXPECT_FALSE(cat().isVisible());
        // Moved to (20, 30), then its bottom-right grip dragged, as the
        // user would.
        window().getSpriteSystem().getEditLayer().setEditRectangle(KGraphicRectangle(20, 30, 80, 30));
        const Point grip { 105, 65 };
        const Point to { int16_t(grip.x + c.dragged.getWidth() - 80), int16_t(grip.y + c.dragged.getHeight() - 30) };
        drag({ grip, to, to });
        EXPECT_EQ(rect(frame()), rect(c.kept));
        window().endEditActorPosition();
        EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
        EXPECT_TRUE(cat().isVisible());
        EXPECT_EQ(cat().getPosition(), KAnimationPoint(20.0f, 30.0f));
        EXPECT_EQ(action.getPosition(), KGraphicPoint(20, 30));
        EXPECT_FLOAT_EQ(action.getScale().getX(), c.kept.getWidth() / 40.0f);
        EXPECT_FLOAT_EQ(action.getScale().getY(), c.kept.getHeight() / 30.0f);
        EXPECT_FLOAT_EQ(cat().getScale().getX(), action.getScale().getX());
        EXPECT_FALSE(window().getSpriteSystem().hasEditMaximumSize());
        EXPECT_TRUE(window().getSpriteSystem().getEditLayer().getEditSprite().getMoveWithShift());
        reset();
    }
    app().limitActorSize = true;
}

// An action that places no actor asks for one that does; an actor whose
// bounds have no width ends with the scale 1.
TEST_F(InPlaceEditorsTest, ActorPositionsOnlyForPlacingKindsAndAZeroSizeScalesByOne)
{
    for (int32_t kind : { ActorAction::kExit, ActorAction::kChangeOrder, ActorAction::kChangeMovement }) {
        SCOPED_TRACE(kind);
        putActor(kind);
        tape().clearFlag(Tape::kModified);
        MessageBoxAnswerer boxes;
        window().startEditActor(KString("Cat"), kind);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Edit Actor Position");
        EXPECT_EQ(boxes.boxes()[0].text, "Actor position can be edited only for 'Enter', 'Move' or 'Jump'");
        EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
        EXPECT_FALSE(modified());
        reset();
    }
    ActorAction& action = putActor(ActorAction::kJump);
    cat().setActorBounds(KGraphicRectangle(0, 0, 0, 30));
    window().startEditActor(KString("Cat"), ActorAction::kJump);
    window().endEditActorPosition();
    EXPECT_FLOAT_EQ(action.getScale().getX(), 1.0f);
    EXPECT_FLOAT_EQ(action.getScale().getY(), 1.0f);
}

// A placement larger than the window less 128 on either side is scaled
// as a whole, by the smaller ratio, and centred in what the window shows;
// the paste takes the frame's place and size.
TEST_F(InPlaceEditorsTest, APlacementFitsTheWindowKeepingItsProportions)
{
    window().setSize(KGraphicSize(800, 600));
    pump();
    const struct {
        const char* what;
        KGraphicRectangle shown;
        KGraphicRectangle framed;
    } cases[] = {
        { "page at the corner", { 0, 0, 800, 600 }, { 64, 200, 672, 201 } },
        // Centred in the window, which lies 100, 50 off the page.
        { "page away from the corner", { 100, 50, 640, 480 }, { -36, 150, 672, 201 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window().getSpriteSystem().getSpriteSystem().setRectangle(c.shown);
        copyWideText();
        window().startClipboardPlacement();
        ASSERT_EQ(window().getEditState(), TumbalWindow::PlacingClipboard);
        EXPECT_EQ(rect(window().getPlacementRect()), (Rect { 0, 0, 1000, 300 }));
        EXPECT_EQ(rect(frame()), rect(c.framed));
        ASSERT_TRUE(window().hasClipboardImage());
        EXPECT_EQ(window().getClipboardImage().getSize(), KGraphicSize(1000, 300));
        window().endClipboardPlacement(true);
        EXPECT_FALSE(window().hasClipboardImage());
        EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
        ASSERT_EQ(tape().getSize(), 1);
        EXPECT_EQ(rect(tape().getTapeObjectAt(0).getBounds()), rect(c.framed));
        reset();
    }
}

// Cancelled, the placement pastes nothing; with nothing on the clipboard it
// does not open.
TEST_F(InPlaceEditorsTest, APlacementCancelledOrWithoutContentPastesNothing)
{
    window().startClipboardPlacement();
    EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
    EXPECT_FALSE(window().hasClipboardImage());
    copyWideText();
    window().startClipboardPlacement();
    ASSERT_EQ(window().getEditState(), TumbalWindow::PlacingClipboard);
    window().closeEditors();
    EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
    EXPECT_EQ(tape().getSize(), 0);
    EXPECT_FALSE(window().hasClipboardImage());
}

// With no editor open, closing them still brings the brush back and ends a
// highlight, leaving the highlighted page as it is.
TEST_F(InPlaceEditorsTest, ClosingWithNoEditorOpenShowsTheBrushAndEndsAHighlight)
{
    useBrush(8, KColor(kColorRed));
    drag({ { 100, 100 }, { 140, 100 }, { 140, 100 } });
    window().highlightCurrentElement();
    ASSERT_TRUE(window().isHighlightActive());
    const uint32_t highlighted = pixel(120, 106);
    window().hideBrushCursor();
    ASSERT_FALSE(window().getBrushSprite().isVisible());
    window().closeEditors();
    EXPECT_FALSE(window().isHighlightActive());
    EXPECT_FALSE(window().getHighlightTimer()->isRunning());
    EXPECT_EQ(pixel(120, 106), highlighted);
    EXPECT_TRUE(window().getBrushSprite().isVisible());
    EXPECT_EQ(window().getEditState(), TumbalWindow::NotEditing);
}

// The tape's automatic edit opens the current element's editor on a
// stopped tape, for an actor only where the action places it.
TEST_F(InPlaceEditorsTest, TheAutomaticEditOpensTheCurrentElementsEditor)
{
    const struct {
        const char* what;
        std::function<void()> make;
        int32_t state;
    } cases[] = {
        { "text", [] { putText(); }, TumbalWindow::EditingText },
        { "image", [] { putImage(); }, TumbalWindow::EditingImage },
        { "movie", [] { putMovie(); }, TumbalWindow::EditingMovie },
        { "actor entering", [] { putActor(ActorAction::kEnter); }, TumbalWindow::EditingActorPosition },
        { "actor jumping", [] { putActor(ActorAction::kJump); }, TumbalWindow::EditingActorPosition },
        { "actor leaving", [] { putActor(ActorAction::kExit); }, TumbalWindow::NotEditing },
        { "actor changing order", [] { putActor(ActorAction::kChangeOrder); }, TumbalWindow::NotEditing },
        { "a stroke", [] {
             StrokePtr stroke(new Stroke());
             tape().insertTapeObject(*stroke);
         },
            TumbalWindow::NotEditing },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        MessageBoxAnswerer boxes;
        tape().autoEditCurrent();
        EXPECT_EQ(window().getEditState(), c.state);
        EXPECT_TRUE(boxes.boxes().empty());
        reset();
    }
}
