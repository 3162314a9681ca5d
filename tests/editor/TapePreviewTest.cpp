// The thumbnails of the main window's tape: the preview file's stored
// layout, the task's steps through the main loop, where a page is redrawn
// from, and the pictures handed out.
#include "MainWindowFixture.h"
#include "PreviewElements.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/editor/TapePreview.h"
#include "app/tape/ActorAction.h"
#include "app/tape/Stroke.h"
#include "app/tape/WipeOut.h"
#include "core/KFileSystem.h"
#include "graphics/KGraphicDevice.h"
#include "platform/FileSystem.h"
#include "support/StoredBytes.h"

#include <fstream>
#include <iterator>

namespace {

using namespace mainwindowtest;
using namespace previewtest;
using namespace storedbytes;
namespace fs = std::filesystem;

Bytes fileBytes(const fs::path& P)
{
    std::ifstream in(P, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string nativeText(const KPath& P)
{
    const KString t = P.getAsNativeString(0);
    return t.getText() ? t.getText() : "";
}

int32_t longAt(const Bytes& B, size_t At)
{
    return int32_t(uint32_t(B[At]) << 24 | uint32_t(B[At + 1]) << 16 | uint32_t(B[At + 2]) << 8 | B[At + 3]);
}

class TapePreviewTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        TapePreview::createTapePreview();
        // Test processes run side by side: each its own file in the
        // private folder.
        std::string folder;
        ASSERT_TRUE(platform::getTemporaryFolder(folder));
        place = fs::path(folder) / ("TU_PREVIEW-" + std::to_string(::getpid()) + ".DAT");
        fs::remove(place);
        KPath path;
        path.setFromNativeString(KString(place.c_str()));
        preview().setFilePath(path);
        preview().setWatcher([this](int32_t Missing) { told.push_back(Missing); });
        tape().setPageWidth(640);
        tape().setPageHeight(480);
    }
    void TearDown() override
    {
        TapePreview::destroyTapePreview();
        fs::remove(place);
        MainWindowFixture::TearDown();
    }
    static TapePreview& preview() { return TapePreview::getTapePreview(); }
    static bool listed()
    {
        const KBag& tasks = KApplication::getApplication()->getIdleTasks();
        for (int32_t i = 0; i < tasks.getSize(); ++i)
            if (tasks.hasObjectAt(i) && &tasks[i] == &preview())
                return true;
        return false;
    }
    void fill(std::initializer_list<TapeObjectPtr> Elements)
    {
        for (const TapeObjectPtr& e : Elements)
            tape().append(*e);
    }
    // Passes of the main loop until the task leaves the idle list; the
    // state after each.
    std::vector<int32_t> runToEnd()
    {
        std::vector<int32_t> states;
        for (int guard = 0; listed() && guard < 100000; ++guard) {
            app().runOnce();
            states.push_back(preview().getState());
        }
        return states;
    }
    KImagePtr thumbnail(int32_t Section)
    {
        KImagePtr image(new KImage());
        preview().readPreview(Section - 1, *image);
        return image;
    }
    fs::path place;
    std::vector<int32_t> told;
};

TEST_F(TapePreviewTest, OneStepPerPassOfTheMainLoopAndNoTaskAtRest)
{
    fill({ dot(kRed), dot(kGreen) });
    // Nobody shows thumbnails: nothing is started.
    preview().clearWatcher();
    preview().requestUpdate();
    EXPECT_FALSE(listed());

    preview().setWatcher([this](int32_t Missing) { told.push_back(Missing); });
    preview().requestUpdate();
    ASSERT_TRUE(listed());
    EXPECT_EQ(preview().getState(), TapePreview::kScan);
    // Scan, draw, compose, reduce, store for the first element; the second
    // carries on from the page image, drawing only itself.
    const std::vector<int32_t> expected { 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 5 };
    EXPECT_EQ(runToEnd(), expected);
    EXPECT_EQ(told, (std::vector<int32_t> { 2, 1, 0 }));
    EXPECT_TRUE(tape().getTapeObjectAt(0).isDrawn());
    EXPECT_TRUE(tape().getTapeObjectAt(1).isDrawn());
    EXPECT_FALSE(listed());

    // Everything drawn: the watcher hears so and no task is listed.
    told.clear();
    preview().requestUpdate();
    EXPECT_FALSE(listed());
    EXPECT_EQ(told, std::vector<int32_t> { 0 });
    EXPECT_EQ(preview().getState(), TapePreview::kFinished);
}

TEST_F(TapePreviewTest, StoredFileHasABlankStartPageAndSectionsOfOneSize)
{
    fill({ newPage(kRed), dot(kBlue), dot(kGreen) });
    preview().requestUpdate();
    runToEnd();
    const Bytes b = fileBytes(place);
    ASSERT_GE(b.size(), 16u);
    // Class block of the preview's class, version 1, four sections.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 16),
        cat({ longBE(idOf("TapePreview")), longBE(1), longBE(int32_t(b.size()) - 16), longBE(4) }));
    const int32_t stride = longAt(b, 20);
    ASSERT_GT(stride, 8);
    ASSERT_EQ(b.size(), 16u + 4u * size_t(stride));
    for (int32_t n = 1; n <= 4; ++n) {
        const size_t at = 16 + size_t(n - 1) * size_t(stride);
        EXPECT_EQ(longAt(b, at), n);
        EXPECT_EQ(longAt(b, at + 4), stride);
        // The record: the BMP kind, a size, 64 by 48, then a BMP file.
        EXPECT_EQ(longAt(b, at + 8), KFileTypeHandler::getFileTypeID(KString("BMP")));
        EXPECT_EQ(Bytes(b.begin() + long(at) + 16, b.begin() + long(at) + 22), cat({ shortBE(64), shortBE(48), storedbytes::text("BM") }));
    }
    // Nothing was drawn on the start page: its pixels are of one value.
    const size_t bmp = 16 + 8 + 12;
    const size_t pixels = bmp + (uint32_t(b[bmp + 10]) | uint32_t(b[bmp + 11]) << 8);
    const size_t end = 16 + size_t(stride);
    ASSERT_LT(pixels, end);
    EXPECT_EQ(std::count(b.begin() + long(pixels), b.begin() + long(end), b[pixels]), long(end - pixels));
    // ... while the red page after element 0 is not the start page.
    EXPECT_NE(Bytes(b.begin() + 24, b.begin() + 16 + stride),
        Bytes(b.begin() + 24 + stride, b.begin() + 16 + 2 * stride));
}

TEST_F(TapePreviewTest, AppendingRewritesTheHeaderAndAnEarlierSectionIsOverwrittenInPlace)
{
    fill({ dot(kRed) });
    KImagePtr red(new KImage());
    red->create(KGraphicSize(64, 48));
    red->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 64, 48), colorOf(kRed));
    KImagePtr blue(new KImage());
    blue->create(KGraphicSize(64, 48));
    blue->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, 64, 48), colorOf(kBlue));

    // Sections 2 to 6 appended at once, each with the picture.
    preview().writePreview(*red, 5);
    const Bytes appended = fileBytes(place);
    const int32_t stride = longAt(appended, 20);
    ASSERT_EQ(appended.size(), 16u + 6u * size_t(stride));
    EXPECT_EQ(longAt(appended, 8), int32_t(appended.size()) - 16);
    EXPECT_EQ(longAt(appended, 12), 6);
    // A section's length and data, after its number.
    auto section = [&](const Bytes& B, int32_t N) {
        const long at = 16 + long(N - 1) * stride;
        EXPECT_EQ(longAt(B, size_t(at)), N);
        return Bytes(B.begin() + at + 4, B.begin() + at + stride);
    };
    for (int32_t n = 3; n <= 6; ++n)
        EXPECT_EQ(section(appended, n), section(appended, 2)) << n;
    EXPECT_EQ(preview().getLastWritten(), 4);

    // Section 3 rewritten: same size, header and other sections as before.
    preview().writePreview(*blue, 2);
    const Bytes rewritten = fileBytes(place);
    ASSERT_EQ(rewritten.size(), appended.size());
    EXPECT_EQ(Bytes(rewritten.begin(), rewritten.begin() + 16), Bytes(appended.begin(), appended.begin() + 16));
    for (int32_t n : { 1, 2, 4, 5, 6 })
        EXPECT_EQ(section(rewritten, n), section(appended, n)) << n;
    EXPECT_NE(section(rewritten, 3), section(appended, 3));
    EXPECT_EQ(colorAt(*thumbnail(3), 10, 10), kBlue);
    EXPECT_EQ(colorAt(*thumbnail(2), 10, 10), kRed);

    // The start page is never rewritten.
    preview().writePreview(*blue, 0);
    EXPECT_EQ(fileBytes(place), rewritten);
}

TEST_F(TapePreviewTest, ThumbnailsShowThePageAfterEachElement)
{
    TapeObjectPtr off = dot(kGreen);
    off->disable();
    fill({ newPage(kRed), dot(kBlue), off, newPage(kGreen) });
    preview().requestUpdate();
    runToEnd();
    struct Case {
        int32_t section;
        Rgb corner, middle;
    } cases[] = {
        { 2, kRed, kRed },
        { 3, kRed, kBlue },
        // Not drawn, yet its thumbnail is written and its flag set.
        { 4, kRed, kBlue },
        { 5, kGreen, kGreen },
    };
    for (const Case& c : cases) {
        KImagePtr t = thumbnail(c.section);
        ASSERT_EQ(t->getSize().getWidth(), 64) << c.section;
        EXPECT_EQ(colorAt(*t, 1, 1), c.corner) << c.section;
        EXPECT_EQ(colorAt(*t, 32, 24), c.middle) << c.section;
    }
    EXPECT_TRUE(off->isDrawn());
}

TEST_F(TapePreviewTest, AnEditRedrawsFromThePagesTransition)
{
    // Pages start at 0 and 3; element 5 is edited.
    TapeObjectPtr edited = dot(kBlue);
    fill({ newPage(kRed), dot(kBlue), dot(kGreen), newPage(kGreen), dot(kRed), edited, dot(kBlue) });
    preview().requestUpdate();
    runToEnd();
    static_cast<Stroke&>(*edited).setColor(colorOf(kRed));
    tape().clearDrawnFlagsUntilNextPage(6, true);
    preview().requestUpdate();
    app().runOnce();
    EXPECT_EQ(preview().getFirstMissing(), 5);
    EXPECT_EQ(preview().getDrawPosition(), 3);
    runToEnd();
    EXPECT_EQ(colorAt(*thumbnail(7), 32, 24), kRed);
    EXPECT_EQ(colorAt(*thumbnail(7), 1, 1), kGreen);
    EXPECT_EQ(colorAt(*thumbnail(8), 32, 24), kBlue);
    EXPECT_EQ(colorAt(*thumbnail(4), 32, 24), kGreen);
}

TEST_F(TapePreviewTest, AnEditBetweenStepsStartsThePageAfresh)
{
    // The task left off after drawing element 1 into its page, which was
    // then moved: carrying on would leave it at its old place as well.
    TapeObjectPtr moved = dot(kBlue);
    fill({ newPage(kRed), moved });
    preview().requestUpdate();
    for (int i = 0; i < 7; ++i)
        app().runOnce();
    ASSERT_EQ(preview().getState(), TapePreview::kCompose);
    ASSERT_EQ(preview().getLastWritten(), 0);
    moved->moveBy(-200, 0);
    tape().clearDrawnFlagsUntilNextPage(2, true);
    preview().requestUpdate();
    app().runOnce();
    EXPECT_EQ(preview().getDrawPosition(), 0);
    runToEnd();
    EXPECT_EQ(colorAt(*thumbnail(3), 32, 24), kRed);
    EXPECT_EQ(colorAt(*thumbnail(3), 12, 24), kBlue);
}

TEST_F(TapePreviewTest, PicturesOfAPosition)
{
    KImagePtr before[3] = { new KImage(), new KImage(), new KImage() };
    auto previews = [&](int32_t P) {
        for (KImagePtr& i : before)
            i = new KImage();
        preview().getPreviews(P, *before[0], *before[1], *before[2]);
    };
    const Rgb grey = screenColor(KColor(kColorMiddleGrey));
    const Rgb black { 0, 0, 0 };
    // An empty tape: grey, black, grey.
    previews(0);
    EXPECT_EQ(colorAt(*before[0], 5, 5), grey);
    EXPECT_EQ(colorAt(*before[1], 5, 5), black);
    EXPECT_EQ(colorAt(*before[2], 5, 5), grey);

    KImagePtr missing(new KImage());
    missing->create(KGraphicSize(64, 48));
    window().getMissingImage().draw(missing->getGraphicDevice(), KGraphicRectangle(0, 0, 64, 48));
    auto isPlaceholder = [&](KImage& I) {
        for (int16_t y = 0; y < 48; y += 3)
            for (int16_t x = 0; x < 64; x += 3)
                if (colorAt(I, x, y) != colorAt(*missing, x, y))
                    return false;
        return true;
    };

    fill({ newPage(kRed), dot(kBlue), newPage(kGreen) });
    // No file yet: the placeholder for all three.
    previews(1);
    for (KImagePtr& i : before)
        EXPECT_TRUE(isPlaceholder(*i));

    preview().requestUpdate();
    runToEnd();
    KImagePtr start = thumbnail(1);
    // Element 2 out of date again.
    tape().getTapeObjectAt(2).clearDrawn();
    struct Case {
        int32_t p;
        const char* previous;
        const char* current;
        const char* next;
    } cases[] = {
        { -1, "grey", "start", "red" },
        { 0, "start", "red", "blue" },
        { 1, "red", "blue", "placeholder" },
        { 2, "blue", "placeholder", "grey" },
    };
    auto is = [&](KImage& I, const std::string& What) {
        if (What == "placeholder")
            return isPlaceholder(I);
        if (What == "start")
            return colorAt(I, 5, 5) == colorAt(*start, 5, 5) && !isPlaceholder(I);
        if (What == "grey")
            return colorAt(I, 5, 5) == grey;
        if (What == "red")
            return colorAt(I, 32, 24) == kRed;
        return colorAt(I, 32, 24) == kBlue && colorAt(I, 1, 1) == kRed;
    };
    for (const Case& c : cases) {
        previews(c.p);
        EXPECT_TRUE(is(*before[0], c.previous)) << c.p;
        EXPECT_TRUE(is(*before[1], c.current)) << c.p;
        EXPECT_TRUE(is(*before[2], c.next)) << c.p;
    }
}

TEST_F(TapePreviewTest, ALinkAtThePreviewsPlaceIsNotFollowed)
{
    const fs::path target = fs::path(place).replace_filename("preview-target-" + std::to_string(::getpid()));
    {
        std::ofstream(target) << "keep";
    }
    fs::create_symlink(target, place);
    fill({ dot(kRed) });
    preview().requestUpdate();
    runToEnd();
    EXPECT_EQ(fileBytes(target), storedbytes::text("keep"));
    EXPECT_FALSE(fs::is_symlink(place));
    EXPECT_EQ(colorAt(*thumbnail(2), 32, 24), kRed);

    // Nor by a new preview, which removes what it finds at its own place
    // (the default one) as itself.
    std::string folder;
    ASSERT_TRUE(platform::getTemporaryFolder(folder));
    const fs::path own = fs::path(folder) / ("preview-" + std::to_string(::getpid())) / "TU_PREVIEW.DAT";
    // Another running editor's previews are its own.
    const fs::path others = fs::path(folder) / ("preview-" + std::to_string(::getpid()) + "0") / "TU_PREVIEW.DAT";
    fs::create_directories(others.parent_path());
    std::ofstream(others, std::ios::binary) << "theirs";
    TapePreview::destroyTapePreview();
    EXPECT_FALSE(fs::exists(own.parent_path()));
    fs::create_directories(own.parent_path());
    fs::create_symlink(target, own);
    TapePreview::createTapePreview();
    EXPECT_EQ(nativeText(TapePreview::getTapePreview().getFilePath()), own.string());
    EXPECT_FALSE(fs::exists(fs::symlink_status(own)));
    EXPECT_EQ(fileBytes(target), storedbytes::text("keep"));
    EXPECT_EQ(fileBytes(others), storedbytes::text("theirs"));
    fs::remove(target);
    fs::remove_all(others.parent_path());
}


// The thumbnails show the story's actors where its actions left them: an
// entry places the actor, a jump moves it, an exit takes it off, and an
// actor the story does not hold shows nothing.
TEST_F(TapePreviewTest, ThumbnailsFollowTheActors)
{
    ActorPtr bob(new Actor());
    Tape& frame = bob->getSequenceAt(0).getFrameAt(0);
    frame.append(*dot(kRed));
    // As the story's reading leaves it.
    bob->computeBounds();
    tape().getActorList().putNamedObject(KString("Bob"), *bob, true);
    auto action = [](const char* Name, int32_t Kind, int16_t X, int16_t Y) {
        ActorActionPtr a(new ActorAction());
        a->setActorName(KString(Name));
        a->setKind(Kind);
        a->setMovementName(KString("Movement1"));
        a->setPosition(KGraphicPoint(X, Y));
        return TapeObjectPtr(*a);
    };
    fill({ action("Bob", ActorAction::kEnter, 320, 240), action("Bob", ActorAction::kJump, 0, 0),
        action("Bob", ActorAction::kExit, 0, 0), action("Ann", ActorAction::kEnter, 0, 0) });
    preview().requestUpdate();
    runToEnd();
    // Where the red pixels of a thumbnail lie: their count and mean.
    struct Red {
        int count = 0;
        double x = 0, y = 0;
    };
    auto redOf = [](KImage& Image) {
        Red r;
        for (int16_t y = 0; y < 48; ++y)
            for (int16_t x = 0; x < 64; ++x)
                if (const Rgb c = colorAt(Image, x, y); c[0] > 160 && c[1] < 80 && c[2] < 80) {
                    ++r.count;
                    r.x += x;
                    r.y += y;
                }
        if (r.count) {
            r.x /= r.count;
            r.y /= r.count;
        }
        return r;
    };
    const Red entered = redOf(*thumbnail(2));
    const Red jumped = redOf(*thumbnail(3));
    ASSERT_GT(entered.count, 0);
    ASSERT_GT(jumped.count, 0);
    EXPECT_GT(entered.x, jumped.x + 10);
    EXPECT_GT(entered.y, jumped.y + 10);
    EXPECT_EQ(redOf(*thumbnail(4)).count, 0);
    EXPECT_EQ(redOf(*thumbnail(5)).count, 0);
    // The story's own actor is left as it was: the preview drew a copy.
    EXPECT_FALSE(bob->isVisible());
}

}
