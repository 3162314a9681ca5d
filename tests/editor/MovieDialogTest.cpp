#include "ElementDialogFixture.h"

#include "app/dialogs/MediaLibrary.h"
#include "app/dialogs/MovieDialog.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalMovie.h"
#include "controls/KNativeControlWin32.h"
#include "core/KFileSystem.h"
#include "multimedia/KMediaFileKinds.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/win32/EngineRefusal.h"
#include "platform/Input.h"
#include "platform/linux/MediaEngine.h"
#include "platform/NativeValueControls.h"
#include "support/DialogAnswerer.h"
#include "support/MovieFixtures.h"
#include "ui/KWindowManager.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace elementtest;
namespace fs = std::filesystem;

namespace {

constexpr uint32_t kRed = 0xFF0000;

std::string textOf(const KString& S) { return S.getText() ? S.getText() : ""; }

// The movie editor as the user reaches it: a new movie through the Items
// menu, the current one through Edit > Modify, in a project whose "Media"
// folder holds movies the test encodes; both movie engines open.
class MovieDialogTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        MovieDialog::rememberedFrame().forget();
        registerMediaFileKinds();
        if (!KMediaManager::hasMediaManager())
            KMediaManager::createMediaManager();
        KMovieSupport::createMovieSupport();
        KMovieSupport::getMovieSupport().setEngines(3);
        KMovieSupport::getMovieSupport().open();
        useFolder("moviedialog");
        fs::create_directories(folder / "outside");
        makeProject(folder.string());
        media = TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText();
    }
    void releaseSupports() override
    {
        if (KMediaManager::hasMediaManager())
            KMediaManager::getMediaManager().closeAllMedia();
        KMovieSupport::getMovieSupport().close();
        KMovieSupport::releaseMovieSupport();
        for (int e = 0; e < static_cast<int>(KMediaEngine::Count); ++e)
            setMediaEngineRefused(static_cast<KMediaEngine>(e), false);
    }

public:
    static MovieDialog& insertMovie() { return opened<MovieDialog>(toolbox(), ItemsMenu::MovieID); }
    static MovieDialog& modifyMovie() { return modify<MovieDialog>(); }
    // A movie element in the tape at position 1, the position after it.
    static TumbalMoviePtr existing(
        const KString& File, bool Stoppable, double Volume, const KGraphicRectangle& Bounds)
    {
        TumbalMoviePtr movie(new TumbalMovie());
        movie->setFileReference(KFileReference(MediaLibrary::pathOf(File)));
        movie->setCanBeStopped(Stoppable);
        movie->setVolume(Volume);
        movie->setBounds(Bounds);
        story().insertTapeObject(*movie);
        story().clearFlag(Tape::kModified);
        return movie;
    }
    static bool previewListed(MovieDialog& D)
    {
        return KApplication::getApplication()->getIdleTasks().has(static_cast<KThing&>(D));
    }
    static uint32_t pixel(KGraphicDevice& Device, int32_t X, int32_t Y)
    {
        uint16_t r = 0, g = 0, b = 0;
        Device.getPixel(static_cast<int16_t>(X), static_cast<int16_t>(Y)).getRGB(r, g, b);
        return (uint32_t(r >> 8) << 16) | (uint32_t(g >> 8) << 8) | uint32_t(b >> 8);
    }
    // What the preview control shows at a point of the dialog: it draws
    // into a child window of its own, over the dialog's.
    static uint32_t stillPixel(MovieDialog& D, int32_t X, int32_t Y)
    {
        KControl& still = D.getPreview();
        KGraphicDevice* device = getControlGraphicDeviceWin32(still);
        if (!device)
            return 0xFFFFFFFF;
        const uint32_t p = pixel(*device, X - still.getLeft(), Y - still.getTop());
        releaseControlGraphicDeviceWin32(still);
        return p;
    }
    // The run loop, as the program runs it, until Done or a deadline
    // against a hang.
    static bool runUntil(const std::function<bool()>& Done, int Seconds = 60)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
        while (!Done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            KApplication::getApplication()->waitAndPollEvents();
        }
        return true;
    }
    // A movie of solid colours (red first) in "Media", or outside it.
    void movieFile(const std::string& Name, int Frames = 3, int Width = 64, int Height = 48,
        bool Inside = true, int Fps = 25)
    {
        moviefixtures::Spec spec = moviefixtures::colours("ffv1", nullptr, Frames, Fps);
        if (Name.ends_with(".mov"))
            spec = moviefixtures::colours("png", "pcm_s16le", Frames, Fps);
        spec.width = Width;
        spec.height = Height;
        const fs::path at = (Inside ? fs::path(media) : folder / "outside") / Name;
        ASSERT_TRUE(moviefixtures::writeMovie(at.string(), spec)) << at;
    }
    std::string mediaPath(const char* Name) const { return (fs::path(media) / Name).string(); }
    void expectOneAlertAndEmptyPreviews();

    std::string media;
};

std::string pathOf(const TumbalMovie& M)
{
    return textOf(M.getFileReference().getPath().getAsNativeString(0));
}

using Act = std::function<void(MovieDialog&)>;

}

// What OK stores from each control, for a new movie (default bounds on the
// 640 x 480 page, whatever the movie's own size) and for one in the tape.
TEST_F(MovieDialogTest, OKStoresTheChosenFileBoundsVolumeAndStopOption)
{
    const KGraphicRectangle centred(160, 120, 320, 240);
    const KGraphicRectangle aside(10, 20, 100, 80);
    struct Case {
        const char* what;
        const char* before; // the element's file; null: a new movie
        double volume;
        Act act;
        const char* list; // the list's selection before OK
        bool originalOn, centerOn; // the size buttons' enabling before OK
        const char* file;
        KGraphicRectangle bounds;
        bool stoppable;
        double stored;
    } cases[] = {
        { "new, untouched: the first movie", nullptr, 1.0, nullptr, "A.avi", true, false, "A.avi", centred,
            false, 1.0 },
        { "new, Can Be Stopped", nullptr, 1.0, [](MovieDialog& D) { clickMiddle(D.getStoppableBox()); }, "A.avi",
            true, false, "A.avi", centred, true, 1.0 },
        // The own size centred on the old bounds, which were centred.
        { "new, Set Original Size", nullptr, 1.0, [](MovieDialog& D) { clickMiddle(D.getOriginalSizeButton()); },
            "A.avi", false, false, "A.avi", { 288, 216, 64, 48 }, false, 1.0 },
        // The default bounds are b.mov's own size.
        { "new, another movie keeps the bounds", nullptr, 1.0,
            [](MovieDialog& D) { choose(D.getMovieList(), 2); }, "b.mov", false, false, "b.mov", centred,
            false, 1.0 },
        // 0.555 x 100 is 55.5: shown as 55, stored back as 0.55.
        { "edited, untouched", "b.mov", 0.555, nullptr, "b.mov", true, true, "b.mov", aside, true, 0.55 },
        { "edited, 0.29 is not lost to binary", "b.mov", 0.29, nullptr, "b.mov", true, true, "b.mov", aside,
            true, 0.29 },
        { "edited, Center Movie", "b.mov", 1.0, [](MovieDialog& D) { clickMiddle(D.getCenterButton()); }, "b.mov",
            true, false, "b.mov", { 270, 200, 100, 80 }, true, 1.0 },
        { "edited, Set Original Size then Center Movie", "A.avi", 0.0,
            [](MovieDialog& D) {
                clickMiddle(D.getOriginalSizeButton());
                clickMiddle(D.getCenterButton());
            },
            "A.avi", false, false, "A.avi", { 288, 216, 64, 48 }, true, 0.0 },
        { "edited, another movie", "b.mov", 1.0, [](MovieDialog& D) { choose(D.getMovieList(), 1); }, "A.avi",
            true, true, "A.avi", aside, true, 1.0 },
    };
    movieFile("A.avi");
    movieFile("b.mov", 3, 320, 240);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        story().clear();
        twoStrokes();
        MessageBoxAnswerer boxes;
        TumbalMoviePtr old;
        if (c.before)
            old = existing(KString(c.before), true, c.volume, aside);
        MovieDialog& dialog = c.before ? modifyMovie() : insertMovie();
        ASSERT_EQ(front<MovieDialog>(), &dialog);
        EXPECT_EQ(dialog.isEditing(), c.before != nullptr);
        EXPECT_EQ(dialog.getVolumeSlider().getValue(), MovieDialog::sliderValueOf(c.volume));
        EXPECT_TRUE(dialog.getPlayButton().isEnabled());
        if (c.act)
            c.act(dialog);
        EXPECT_EQ(textOf(dialog.getMovieList().getSelectedItem()), c.list);
        EXPECT_EQ(dialog.getOriginalSizeButton().isEnabled(), c.originalOn);
        EXPECT_EQ(dialog.getCenterButton().isEnabled(), c.centerOn);
        TumbalMoviePtr movie;
        ASSERT_TRUE(dialog.getMovie(movie));
        clickMiddle(dialog.getOKButton());
        EXPECT_EQ(front<MovieDialog>(), nullptr);
        EXPECT_EQ(pathOf(*movie), mediaPath(c.file));
        EXPECT_EQ(movie->getBounds(), c.bounds);
        EXPECT_EQ(movie->getCanBeStopped(), c.stoppable);
        EXPECT_DOUBLE_EQ(movie->getVolume(), c.stored);
        // A new movie enters once, at the position; an edited one stays.
        ASSERT_EQ(story().getSize(), 3);
        EXPECT_EQ(&story().getTapeObjectAt(1), movie.getObjectPointer());
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
        EXPECT_TRUE(boxes.boxes().empty());
    }
}

// Without a movie file that exists OK is refused: the dialog stays open and
// neither the element nor the tape changes.
TEST_F(MovieDialogTest, OKWithoutAnExistingMovieIsRefused)
{
    for (bool edited : { false, true }) {
        SCOPED_TRACE(edited ? "edited, its file gone" : "new, no movies in the project");
        story().clear();
        twoStrokes();
        const KGraphicRectangle aside(10, 20, 100, 80);
        TumbalMoviePtr old;
        if (edited) {
            movieFile("Other.avi");
            old = existing(KString("Gone.avi"), true, 0.5, aside);
        }
        MessageBoxAnswerer boxes;
        MovieDialog& dialog = edited ? modifyMovie() : insertMovie();
        EXPECT_EQ(dialog.getMovieList().isEnabled(), edited);
        EXPECT_FALSE(dialog.getPlayButton().isEnabled());
        EXPECT_FALSE(dialog.getOriginalSizeButton().isEnabled());
        EXPECT_FALSE(dialog.getCenterButton().isEnabled());
        TumbalMoviePtr movie;
        ASSERT_TRUE(dialog.getMovie(movie));
        clickMiddle(dialog.getStoppableBox());
        clickMiddle(dialog.getOKButton());
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
        EXPECT_EQ(boxes.boxes()[0].text, "Please Select A Movie File.");
        ASSERT_EQ(front<MovieDialog>(), &dialog);
        EXPECT_EQ(movie->getCanBeStopped(), edited);
        EXPECT_EQ(movie->getBounds(), edited ? aside : TumbalMovie().getBounds());
        EXPECT_EQ(story().getSize(), edited ? 3 : 2);
        EXPECT_FALSE(story().hasFlag(Tape::kModified));
        clickMiddle(dialog.getCancelButton());
        EXPECT_EQ(front<MovieDialog>(), nullptr);
        fs::remove_all(media);
        fs::create_directories(media);
    }
}

// Cancel and the close box leave the tape and the element as they were,
// also while the preview plays.
TEST_F(MovieDialogTest, ClosedOtherwiseThanByOKChangesNothingAndStopsThePreview)
{
    movieFile("A.avi", 200);
    const std::vector<std::pair<const char*, Act>> closers = {
        { "Cancel", [](MovieDialog& D) { clickMiddle(D.getCancelButton()); } },
        { "close box",
            [](MovieDialog& D) { closeBox(D); } },
    };
    for (bool edited : { false, true }) {
        for (const auto& [what, closeIt] : closers) {
            SCOPED_TRACE(std::string(what) + (edited ? ", edited" : ", new"));
            story().clear();
            twoStrokes();
            const KGraphicRectangle aside(10, 20, 100, 80);
            TumbalMoviePtr old;
            if (edited)
                old = existing(KString("A.avi"), false, 0.5, aside);
            MovieDialog& dialog = edited ? modifyMovie() : insertMovie();
            MovieDialogPtr held(dialog);
            TumbalMoviePtr movie;
            ASSERT_TRUE(dialog.getMovie(movie));
            clickMiddle(dialog.getStoppableBox());
            clickMiddle(dialog.getOriginalSizeButton());
            KMoviePtr preview(dialog.getPreviewMovie());
            clickMiddle(dialog.getPlayButton());
            ASSERT_TRUE(preview->isPlaying());
            ASSERT_TRUE(previewListed(dialog));
            closeIt(dialog);
            EXPECT_EQ(front<MovieDialog>(), nullptr);
            EXPECT_FALSE(preview->isPlaying());
            EXPECT_FALSE(previewListed(dialog));
            EXPECT_FALSE(held->hasMovie());
            EXPECT_FALSE(movie->getCanBeStopped());
            EXPECT_EQ(movie->getBounds(), edited ? aside : TumbalMovie().getBounds());
            EXPECT_EQ(story().getSize(), edited ? 3 : 2);
            EXPECT_FALSE(story().hasFlag(Tape::kModified));
        }
    }
}

// The default 320 x 240 stands in the middle of the project's own page,
// which need not be the default one.
TEST_F(MovieDialogTest, ANewMovieIsCentredOnItsProjectsPage)
{
    const fs::path other = folder / "wide";
    fs::create_directories(other);
    ASSERT_TRUE(TumbalActions::getTumbalActions().createProject(
        KString(other.string().c_str()), KString("Wide"), KGraphicSize(800, 600)));
    window().showProject();
    media = TumbalActions::getTumbalActions().getProject().getMediaDirectory().getNativeText();
    movieFile("A.avi");
    MovieDialog& dialog = insertMovie();
    EXPECT_EQ(dialog.getProposedBounds(), KGraphicRectangle(240, 180, 320, 240));
    EXPECT_FALSE(dialog.getCenterButton().isEnabled());
    EXPECT_TRUE(dialog.getOriginalSizeButton().isEnabled());
}

TEST_F(MovieDialogTest, ThePlainOpenOpensNothing)
{
    MovieDialogPtr dialog(new MovieDialog());
    ASSERT_NO_FATAL_FAILURE(expectPlainOpenRefused(*dialog, "MovieDialog::open()", "Please Use MovieDialog::open(const TumbalMovie& W)!"));
}

// The movie plays into the dialog inside the preview's rectangle and
// nowhere else; at its end the first frame is back as the still.
TEST_F(MovieDialogTest, ThePreviewPlaysInsideItsRectangleAndEndsOnTheStill)
{
    // Two seconds, a new colour every tenth; red comes every eighth frame.
    movieFile("A.avi", 20, 64, 48, true, 10);
    twoStrokes();
    MovieDialog& dialog = insertMovie();
    ASSERT_TRUE(dialog.getPlayButton().isEnabled());
    EXPECT_EQ(textOf(dialog.getPlayButton().getTitle()), "Play");
    const KGraphicRectangle area = dialog.getPreview().getFrame();
    ASSERT_EQ(area.getSize(), KGraphicSize(274, 180));
    // 64 x 48 fitted into 274 x 180 is 240 x 180, centred.
    EXPECT_EQ(MovieDialog::fitted(KGraphicSize(64, 48), area),
        KGraphicRectangle(static_cast<int16_t>(area.getX() + 17), area.getY(), 240, 180));
    const int32_t cx = area.getX() + area.getWidth() / 2, cy = area.getY() + area.getHeight() / 2;
    // Left of the sunken frame, and below the preview beside the slider.
    const std::vector<std::pair<int32_t, int32_t>> outside
        = { { area.getX() - 8, cy }, { area.getX() + area.getWidth() + 8, cy }, { cx, area.getY() - 8 } };
    std::vector<uint32_t> before;
    for (const auto& [x, y] : outside)
        before.push_back(pixel(dialog, x, y));
    EXPECT_EQ(stillPixel(dialog, cx, cy), kRed);
    // The still's bars beside the fitted frame are black.
    EXPECT_EQ(stillPixel(dialog, area.getX() + 5, cy), 0u);

    clickMiddle(dialog.getPlayButton());
    ASSERT_TRUE(dialog.isPreviewPlaying());
    EXPECT_FALSE(dialog.getPreview().isVisible());
    EXPECT_EQ(textOf(dialog.getPlayButton().getTitle()), "Stop");
    EXPECT_TRUE(previewListed(dialog));
    pump();
    // The black bars beside the movie, and the sunken frame just outside
    // the preview's rectangle, not inside it.
    EXPECT_EQ(pixel(dialog, area.getX(), cy), 0u);
    EXPECT_EQ(pixel(dialog, area.getX() + 2, cy), 0u);
    EXPECT_NE(pixel(dialog, area.getX() - 2, cy), before[0]);
    std::vector<uint32_t> seen;
    bool outsideKept = true;
    ASSERT_TRUE(runUntil([&] {
        const uint32_t now = pixel(dialog, cx, cy);
        if (seen.empty() || seen.back() != now)
            seen.push_back(now);
        for (size_t i = 0; i < outside.size(); ++i)
            outsideKept = outsideKept && pixel(dialog, outside[i].first, outside[i].second) == before[i];
        return !previewListed(dialog);
    }));
    EXPECT_TRUE(outsideKept);
    // Frames other than the still's showed in the dialog itself.
    size_t others = 0;
    for (uint32_t colour : seen)
        for (int f = 0; f < 8; ++f)
            if (colour != kRed && colour == moviefixtures::colourOf(f))
                ++others;
    EXPECT_GT(others, 0u) << seen.size() << " colours seen";

    // The end, noticed by the idle task: the still and "Play" are back.
    EXPECT_FALSE(dialog.isPreviewPlaying());
    EXPECT_TRUE(dialog.getPreview().isVisible());
    EXPECT_EQ(textOf(dialog.getPlayButton().getTitle()), "Play");
    pump();
    EXPECT_EQ(stillPixel(dialog, cx, cy), kRed);
    for (size_t i = 0; i < outside.size(); ++i)
        EXPECT_EQ(pixel(dialog, outside[i].first, outside[i].second), before[i]);

    // A press inside the preview starts it too, and another stops it; one
    // outside does nothing.
    pressAt(dialog, cx, cy);
    EXPECT_TRUE(dialog.isPreviewPlaying());
    pressAt(dialog, outside[0].first, outside[0].second);
    EXPECT_TRUE(dialog.isPreviewPlaying());
    pressAt(dialog, cx, cy);
    EXPECT_FALSE(dialog.isPreviewPlaying());
    EXPECT_FALSE(previewListed(dialog));
    EXPECT_TRUE(dialog.getPreview().isVisible());
}

// Import stops the preview before the file dialog shows; it starts in the
// videos folder, and a copied movie becomes the chosen one with its still.
TEST_F(MovieDialogTest, ImportWhilePlayingStopsThePreviewFirst)
{
    movieFile("A.avi", 200);
    movieFile("New.avi", 3, 32, 24, false);
    twoStrokes();
    MovieDialog& dialog = insertMovie();
    clickMiddle(dialog.getPlayButton());
    ASSERT_TRUE(dialog.isPreviewPlaying());
    DialogAnswerer answerer({ true, (folder / "outside" / "New.avi").string(), 0, 0 });
    bool playingWhileAsked = true;
    answerer.setWhileOpen(
        [&](const platform::StandardDialogRequest&) { playingWhileAsked = dialog.isPreviewPlaying(); });
    clickMiddle(dialog.getImportButton());
    ASSERT_EQ(answerer.requests().size(), 1u);
    EXPECT_FALSE(playingWhileAsked);
    EXPECT_EQ(answerer.requests()[0].folder,
        textOf(KFileSystem::getFileSystem().getVideosDirectory().getPath().getAsNativeString(0)));
    EXPECT_FALSE(dialog.isPreviewPlaying());
    EXPECT_FALSE(previewListed(dialog));
    EXPECT_TRUE(dialog.getPreview().isVisible());
    EXPECT_EQ(textOf(dialog.getPlayButton().getTitle()), "Play");
    EXPECT_TRUE(fs::exists(fs::path(media) / "New.avi"));
    EXPECT_EQ(textOf(dialog.getMovieList().getSelectedItem()), "New.avi");
    EXPECT_EQ(textOf(dialog.getChosenFile().getPath().getAsNativeString(0)), mediaPath("New.avi"));
    // The bounds are not refitted; the new movie's own size differs.
    EXPECT_EQ(dialog.getProposedBounds(), KGraphicRectangle(160, 120, 320, 240));
    EXPECT_TRUE(dialog.getOriginalSizeButton().isEnabled());
    const KGraphicRectangle area = dialog.getPreview().getFrame();
    EXPECT_EQ(
        stillPixel(dialog, area.getX() + area.getWidth() / 2, area.getY() + area.getHeight() / 2), kRed);
}

// Without a movie layer the user is told once per run, the preview stays
// empty, and OK still stores the chosen file: the dialog opened twice.
void MovieDialogTest::expectOneAlertAndEmptyPreviews()
{
    movieFile("A.avi");
    twoStrokes();
    MessageBoxAnswerer boxes;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        MovieDialog& dialog = insertMovie();
        EXPECT_FALSE(dialog.getPlayButton().isEnabled());
        EXPECT_FALSE(dialog.getPreview().hasNormalImage());
        clickMiddle(dialog.getOriginalSizeButton());
        clickMiddle(dialog.getPlayButton());
        EXPECT_FALSE(dialog.isPreviewPlaying());
        TumbalMoviePtr movie;
        ASSERT_TRUE(dialog.getMovie(movie));
        clickMiddle(dialog.getOKButton());
        EXPECT_EQ(front<MovieDialog>(), nullptr);
        EXPECT_EQ(pathOf(*movie), mediaPath("A.avi"));
        EXPECT_EQ(movie->getBounds(), KGraphicRectangle(160, 120, 320, 240));
    }
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Tessuma");
    EXPECT_EQ(boxes.boxes()[0].text, "QuickTime is not installed!");
    EXPECT_EQ(story().getSize(), 4);
}

TEST_F(MovieDialogTest, WithBothMovieEnginesRefused)
{
    KMovieSupport::getMovieSupport().close();
    setMediaEngineRefused(KMediaEngine::QuickTime, true);
    setMediaEngineRefused(KMediaEngine::MovieStreams, true);
    KMovieSupport::getMovieSupport().open();
    ASSERT_EQ(KMovieSupport::getMovieSupport().getOpenEngines(), 0u);
    expectOneAlertAndEmptyPreviews();
}

namespace {

// A program started from this folder has no media module beside it.
constexpr const char* kBareFolder = "no-media-module";

fs::path self() { return fs::read_symlink("/proc/self/exe"); }

bool runningBare() { return self().parent_path().filename() == kBareFolder; }

// A bare run looks for the module in its own folder, which has none, from
// before anything plays.
[[maybe_unused]] const bool bareEngineFolder
    = runningBare() && (platform::setMediaEngineFolderForTest(self().parent_path().string()), true);

}

// Run only by the next test, from a folder with no media module beside it:
// the engines open, but nothing can decode a movie.
TEST_F(MovieDialogTest, DISABLED_WithoutTheMediaModule)
{
    ASSERT_TRUE(runningBare());
    ASSERT_NE(KMovieSupport::getMovieSupport().getOpenEngines(), 0u);
    expectOneAlertAndEmptyPreviews();
}

TEST(MovieDialogWithoutMediaModule, CountsAsNoMovieEngine)
{
    if (runningBare())
        GTEST_SKIP();
    // A hard link keeps /proc/self/exe in the bare folder (a symbolic one
    // would be resolved back to here).
    const fs::path parent = fs::current_path() / ("bare-movie-" + std::to_string(::getpid()));
    const fs::path bare = parent / kBareFolder;
    fs::remove_all(parent);
    fs::create_directories(bare);
    const fs::path program = bare / self().filename();
    std::error_code failed;
    fs::create_hard_link(self(), program, failed);
    if (failed)
        GTEST_SKIP() << "no hard link here: " << failed.message();
    const std::string command = program.string()
        + " --gtest_also_run_disabled_tests --gtest_filter=MovieDialogTest.DISABLED_WithoutTheMediaModule "
          "2>&1";
    FILE* child = ::popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char chunk[4096];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, child))
        output.append(chunk, n);
    const int status = ::pclose(child);
    fs::remove_all(parent);
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

// A text file named .mov in "Media": listed, opened without a crash or a
// hang, an empty preview and no size to take; the engines are there, so
// nobody is told they are missing.
TEST_F(MovieDialogTest, ADamagedMovieGivesAnEmptyPreview)
{
    std::ofstream(fs::path(media) / "Broken.mov") << "this is not a movie\n";
    twoStrokes();
    MessageBoxAnswerer boxes;
    MovieDialog& dialog = insertMovie();
    EXPECT_EQ(textOf(dialog.getMovieList().getSelectedItem()), "Broken.mov");
    EXPECT_FALSE(dialog.getPreview().hasNormalImage());
    EXPECT_FALSE(dialog.getPlayButton().isEnabled());
    EXPECT_FALSE(dialog.getOriginalSizeButton().isEnabled());
    const KGraphicRectangle area = dialog.getPreview().getFrame();
    pressAt(dialog, area.getX() + 20, area.getY() + 20);
    EXPECT_FALSE(dialog.isPreviewPlaying());
    EXPECT_FALSE(previewListed(dialog));
    TumbalMoviePtr movie;
    ASSERT_TRUE(dialog.getMovie(movie));
    clickMiddle(dialog.getOKButton());
    EXPECT_EQ(front<MovieDialog>(), nullptr);
    EXPECT_EQ(pathOf(*movie), mediaPath("Broken.mov"));
    EXPECT_EQ(movie->getBounds(), KGraphicRectangle(160, 120, 320, 240));
    EXPECT_TRUE(boxes.boxes().empty());
}
