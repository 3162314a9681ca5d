/*
 * Checks the building of movie files by writing real ones and reading them back. A build runs from
 * beginMovie through added frames, stills or fades to endMovie; it grows in a temporary file and
 * reaches its destination at the end. The tests therefore look at both paths, before and after the
 * end, and at the error codes recorded on the way. The fixture opens movie support with the
 * QuickTime engine and gives each test its own folder. A second fixture adds the dialog handler,
 * for saving a finished movie under a name the user picks.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MediaTestSupport.h"
#include "core/KFileReference.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "graphics/KColor.h"
#include "graphics/KImage.h"
#include "multimedia/KMovieCreation.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/win32/EngineRefusal.h"
#include "multimedia/win32/QuickTimeMovieCreation.h"
#include "platform/linux/MediaEngine.h"
#include "platform/FileSystem.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "support/MovieReadback.h"
#include "ui/KDialogHandler.h"

namespace {

constexpr int16_t kWidth = 64;
constexpr int16_t kHeight = 48;

uint32_t rgb(int r, int g, int b) { return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Multiplying by 257 spreads 8 bits over 16 without loss at either end: 0 stays 0, 0x80 becomes
// 0x8080 and 0xFF becomes 0xFFFF.
KColor colourOf(uint32_t pixel)
{
    return KColor(uint16_t(((pixel >> 16) & 0xFF) * 257), uint16_t(((pixel >> 8) & 0xFF) * 257),
        uint16_t((pixel & 0xFF) * 257));
}

// A picture in two halves, left and right.
KImagePtr picture(uint32_t left, uint32_t right)
{
    KImagePtr image(new KImage());
    image->create(KGraphicSize(kWidth, kHeight));
    image->getGraphicDevice().paintRectangle(KGraphicRectangle(0, 0, kWidth / 2, kHeight), colourOf(left));
    // The rectangle is given as left, top, width and height, so this half covers x from 32 to 63.
    // Tests sample x = 5 for the left colour and x = 50 or 60 for the right.
    image->getGraphicDevice().paintRectangle(
        KGraphicRectangle(kWidth / 2, 0, kWidth / 2, kHeight), colourOf(right));
    return image;
}

// over laid on under with the opacity of a transparency, per component.
uint32_t blend(uint32_t over, uint32_t under, double transparency)
{
    // Works in whole steps of 255. Blue over red at 0.25 gives int(63.75) = 63, so opacity 192:
    // the blue component is 192 and the red one 63. Adding 127 before the division rounds to the
    // nearest value instead of down.
    const int opacity = 255 - int(transparency * 255.0);
    uint32_t out = 0;
    for (int shift : { 0, 8, 16 }) {
        const int o = int((over >> shift) & 0xFF), u = int((under >> shift) & 0xFF);
        out |= uint32_t((o * opacity + u * (255 - opacity) + 127) / 255) << shift;
    }
    return out;
}

// The temporary movie of a begun build, which must be in the private
// temporary folder while it lasts.
std::string temporaryOf(const KMovieCreation& maker)
{
    // Needs an open build, since the record is dereferenced. The path is returned as a string of
    // its own, so a test can still check it once the build is over.
    const std::string path = maker.getBuildRecord()->tempFile;
    std::string folder;
    EXPECT_TRUE(platform::getTemporaryFolder(folder));
    // rfind with position 0 can match only at the start, which makes this a test for the prefix.
    EXPECT_EQ(path.rfind(folder + "SFTmp", 0), 0u) << path;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    return path;
}

class MovieCreationTest : public ::testing::Test, public MediaFixture {
public:
    MovieCreationTest()
    {
        // The support object must exist before its engines are chosen, and the choice must be made
        // before open acts on it.
        KMovieSupport::createMovieSupport();
        KMovieSupport::getMovieSupport().setEngines(KMovieSupport::QuickTimeEngine);
        KMovieSupport::getMovieSupport().open();
        // Process number and test name together keep tests that run side by side in separate
        // processes out of each other's folders.
        folder = std::filesystem::temp_directory_path()
            / ("kelvaro-moviecreation-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        destination = (folder / "made.mov").string();
    }
    ~MovieCreationTest() override
    {
        KMovieSupport::getMovieSupport().close();
        KMovieSupport::releaseMovieSupport();
        // A test may leave the engine refused; without this reset a later test in the same process
        // could not open QuickTime.
        setMediaEngineRefused(KMediaEngine::QuickTime, false);
        std::filesystem::remove_all(folder);
    }

    static KFileReference reference(const std::string& path)
    {
        KPath p;
        p.setFromNativeString(KString(path.c_str()));
        return KFileReference(p);
    }

    // Uses EXPECT, not ASSERT, because a function that returns a value cannot use the latter. The
    // maker therefore comes back even if the movie did not open.
    KMovieCreationPtr begun()
    {
        KMovieCreationPtr maker(new KMovieCreation());
        maker->beginMovie(reference(destination), KGraphicSize(kWidth, kHeight), 0);
        EXPECT_TRUE(maker->isOpen());
        return maker;
    }

    moviereadback::Movie readBack() const { return moviereadback::read(destination); }

    std::filesystem::path folder;
    std::string destination;
};

TEST_F(MovieCreationTest, FiftyFramesLastTwoSecondsAndComeBackAsDrawn)
{
    const uint32_t colours[]
        = { rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(200, 120, 40), rgb(16, 32, 64) };
    KMovieCreationPtr maker = begun();
    const std::string temporary = temporaryOf(*maker);
    // The right half runs two colours ahead of the left: frame 3 has colours[3] on the left and
    // colours[0] on the right. A lost or swapped frame, or mirrored halves, would show in the
    // samples below.
    for (int i = 0; i < 50; ++i) {
        KImagePtr image = picture(colours[i % 5], colours[(i + 2) % 5]);
        maker->addFrame(*image, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(destination)); // nothing there before the end
    maker->endMovie();
    EXPECT_FALSE(maker->isOpen());
    EXPECT_FALSE(std::filesystem::exists(temporary));

    const moviereadback::Movie m = readBack();
    ASSERT_TRUE(m.opened);
    EXPECT_EQ(m.codec, "rpza");
    EXPECT_EQ(m.width, kWidth);
    EXPECT_EQ(m.height, kHeight);
    // Fifty frames at 25 to the second, the time scale the stills test checks, make 2.0 seconds.
    EXPECT_DOUBLE_EQ(m.seconds, 2.0);
    ASSERT_EQ(m.frames.size(), 50u);
    for (size_t i = 0; i < 50; ++i) {
        EXPECT_TRUE(moviereadback::near16(m.pixel(i, 5, 20), colours[i % 5], 0)) << "frame " << i;
        EXPECT_TRUE(moviereadback::near16(m.pixel(i, 50, 20), colours[(i + 2) % 5], 0)) << "frame " << i;
    }
}

// Each transition frame is one picture laid over another with the
// transparency of its pass; none reaches its end picture.
TEST_F(MovieCreationTest, TransitionFramesRunThroughTheirTransparencies)
{
    const uint32_t red = rgb(255, 0, 0), blue = rgb(0, 0, 255), grey = rgb(96, 96, 96),
                   yellow = rgb(255, 255, 0);
    struct Case {
        const char* name;
        int16_t n;
        uint32_t over; // what becomes more transparent
        uint32_t under;
        std::vector<double> transparencies;
    };
    // Pass k of n has transparency k / n. Five passes run from 0.0 to 0.8, and a single pass shows
    // the upper picture unmixed.
    const Case cases[] = {
        { "from colour", 4, blue, red, { 0.0, 0.25, 0.5, 0.75 } },
        // Each pass draws with its own transparency, not the one before.
        { "to colour", 4, red, blue, { 0.0, 0.25, 0.5, 0.75 } },
        { "cross-fade", 4, grey, yellow, { 0.0, 0.25, 0.5, 0.75 } },
        { "cross-fade of one frame", 1, grey, yellow, { 0.0 } },
        { "from colour in five", 5, blue, red, { 0.0, 0.2, 0.4, 0.6, 0.8 } },
        { "no frames", 0, blue, red, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KMovieCreationPtr maker = begun();
        const std::string which = c.name;
        // The name of the case picks the method under test. A new case whose name matches neither
        // this branch nor the next is run as a cross-fade.
        if (which.rfind("from colour", 0) == 0 || which == "no frames") {
            KImagePtr image = picture(c.under, c.under);
            // The colour is the upper layer here and fades away to uncover the picture; in the
            // next branch the picture is the upper layer and uncovers the colour.
            maker->addFadeFromColor(colourOf(c.over), *image, c.n);
        } else if (which == "to colour") {
            KImagePtr image = picture(c.over, c.over);
            maker->addFadeToColor(*image, colourOf(c.under), c.n);
        } else {
            KImagePtr first = picture(c.over, c.over);
            KImagePtr second = picture(c.under, c.under);
            maker->addCrossFade(*first, *second, c.n);
        }
        KImagePtr last = picture(0, 0);
        maker->addFrame(*last, 0); // a movie of no frames is not one
        maker->endMovie();
        const moviereadback::Movie m = readBack();
        // The extra frame is the black one added last, so the case of no frames expects exactly
        // one.
        ASSERT_EQ(m.frames.size(), c.transparencies.size() + 1);
        for (size_t i = 0; i < c.transparencies.size(); ++i) {
            const uint32_t want = blend(c.over, c.under, c.transparencies[i]);
            EXPECT_TRUE(moviereadback::near16(m.pixel(i, 10, 10), want))
                << "frame " << i << ": " << std::hex << m.pixel(i, 10, 10) << " for " << want;
        }
    }
}

TEST_F(MovieCreationTest, StillsAndTheEmptyOperationsOfTheFamily)
{
    KMovieCreationPtr maker = begun();
    KImagePtr image = picture(rgb(0, 255, 0), rgb(255, 255, 255));
    maker->askCompressionSettings(*image);
    EXPECT_EQ(qt6GetCompressionSettings().codecType, platform::fourCharCode("rpza"));
    EXPECT_EQ(qt6GetCompressionSettings().timeScale, 25);
    EXPECT_FALSE(qt6HasBMPExporter());
    // The count is a number of frames: three come back below, and index 2 is the last of them.
    maker->addStill(*image, 3);
    maker->endMovie();
    const moviereadback::Movie m = readBack();
    ASSERT_EQ(m.frames.size(), 3u);
    EXPECT_TRUE(moviereadback::near16(m.pixel(2, 60, 3), rgb(255, 255, 255), 0));
}

// Without a begun movie nothing is drawn or reported; without the toolbox
// engine open no movie begins.
TEST_F(MovieCreationTest, NothingHappensOutsideABegunMovie)
{
    ErrorRecorder errors;
    KImagePtr image = picture(rgb(255, 0, 0), rgb(255, 0, 0));
    {
        KMovieCreationPtr maker(new KMovieCreation());
        maker->addFrame(*image, 0);
        maker->addFadeFromColor(colourOf(0), *image, 3);
        maker->endMovie();
        EXPECT_FALSE(maker->isOpen());
        // No frame picture may exist either: neither adding frames nor ending may create one when
        // beginMovie was not called.
        EXPECT_FALSE(maker->hasFrameImage());
    }
    KMovieSupport::getMovieSupport().close();
    // Set while the support is closed, so that the following open has to do without the engine.
    // The fixture asked for QuickTime alone, so nothing else can take its place.
    setMediaEngineRefused(KMediaEngine::QuickTime, true);
    KMovieSupport::getMovieSupport().open();
    ASSERT_EQ(KMovieSupport::getMovieSupport().getOpenEngines() & KMovieSupport::QuickTimeEngine, 0u);
    KMovieCreationPtr maker(new KMovieCreation());
    maker->beginMovie(reference(destination), KGraphicSize(kWidth, kHeight), 0);
    EXPECT_FALSE(maker->isOpen());
    maker->addFrame(*image, 0);
    maker->endMovie();
    EXPECT_FALSE(std::filesystem::exists(destination));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MovieCreationTest, BeginningAgainWhileOpenKeepsTheFirstMovie)
{
    KMovieCreationPtr maker = begun();
    KImagePtr image = picture(rgb(255, 0, 0), rgb(0, 0, 255));
    maker->addFrame(*image, 0);
    const std::string other = (folder / "other.mov").string();
    // This call is ignored while the first movie is open. The next frame still goes to the first
    // movie, which is why it ends with two frames and no file appears under the other name.
    maker->beginMovie(reference(other), KGraphicSize(16, 16), 0);
    maker->addFrame(*image, 0);
    maker->endMovie();
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(readBack().frames.size(), 2u);
    // The same object builds a second movie afterwards.
    maker->beginMovie(reference(other), KGraphicSize(16, 16), 0);
    maker->addFrame(*image, 0);
    maker->endMovie();
    // The picture is 64 pixels wide, so a width of 16 shows that the size given to beginMovie
    // decides, not that of the picture.
    EXPECT_EQ(moviereadback::read(other).width, 16);
}

TEST_F(MovieCreationTest, AMovieDroppedUnfinishedLeavesNoFiles)
{
    // Declared outside the block so that it outlives the maker, which is released at the closing
    // brace without endMovie having been called.
    std::string temporary;
    {
        KMovieCreationPtr maker = begun();
        temporary = temporaryOf(*maker);
        KImagePtr image = picture(rgb(255, 0, 0), rgb(0, 0, 255));
        maker->addFrame(*image, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_FALSE(std::filesystem::exists(destination));
}

// Destinations that cannot take the movie are reported when it begins,
// before any frame is made, and nothing is written.
TEST_F(MovieCreationTest, UnwritableDestinationsAreReportedAtTheBeginning)
{
    // Grows the path past 4100 characters, beyond the 4096 that Linux allows for a path. Each part
    // stays short, so the total length alone is at fault.
    auto longPath = [&] {
        std::string path = folder.string();
        while (path.size() <= 4100)
            path += "/deeper";
        return path + "/made.mov";
    };
    // Occupies the destination name with a folder for the second case.
    std::filesystem::create_directories(folder / "taken.mov");
    struct Case {
        const char* name;
        std::string path;
        int32_t code;
    };
    // A missing parent folder has its own code, 42; the other cases share 39. The long name has
    // 304 characters, more than the 255 that common Linux file systems accept for one part of a
    // path.
    const Case cases[] = {
        { "no such folder", (folder / "missing" / "made.mov").string(), 42 },
        { "a folder by that name", (folder / "taken.mov").string(), 39 },
        { "a name too long", (folder / std::string(300, 'm')).string() + ".mov", 39 },
        { "a path too long", longPath(), 39 },
        { "a control character", (folder / "made\x01.mov").string(), 39 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorRecorder errors;
        KMovieCreationPtr maker(new KMovieCreation());
        maker->beginMovie(reference(c.path), KGraphicSize(kWidth, kHeight), 0);
        EXPECT_FALSE(maker->isOpen());
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { c.code });
        // With an error code the query returns false for a path the system rejects, such as the
        // overlong ones; the other overload would throw.
        std::error_code unused;
        EXPECT_FALSE(std::filesystem::is_regular_file(c.path, unused));
    }
    // Sizes no movie can have: none is made, not even its frame picture.
    for (const KGraphicSize& size : { KGraphicSize(0, kHeight), KGraphicSize(kWidth, -3),
             KGraphicSize(30000, 30000), KGraphicSize(1, 1), KGraphicSize(2, 2) }) {
        // A new recorder and maker for each size, so the expected single code 6 cannot come from
        // an earlier round.
        ErrorRecorder errors;
        KMovieCreationPtr maker(new KMovieCreation());
        maker->beginMovie(reference(destination), size, 0);
        EXPECT_FALSE(maker->isOpen());
        EXPECT_FALSE(maker->hasFrameImage());
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 6 });
    }
}

// A build that fails at its end is reported and leaves an earlier file of
// that name byte for byte, and no temporary movie behind.
TEST_F(MovieCreationTest, AFailedBuildLeavesTheDestinationUntouched)
{
    const std::string earlier = "an earlier file, kept";
    std::ofstream(destination, std::ios::binary) << earlier;
    // Opens the file anew at every call, so the answer is what is on disk at that moment.
    auto contents = [&] {
        std::ifstream in(destination, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };

    // A file size limit stops the temporary movie part way.
    {
        ErrorRecorder errors;
        KMovieCreationPtr maker = begun();
        const std::string temporary = temporaryOf(*maker);
        struct rlimit old { };
        ::getrlimit(RLIMIT_FSIZE, &old);
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the maker can report.
        void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one stays as it was, so an ordinary process can
        // raise the soft limit again afterwards.
        struct rlimit small = old;
        small.rlim_cur = 512;
        ::setrlimit(RLIMIT_FSIZE, &small);
        // Twenty differing pictures need far more than 512 bytes. The components reach 190 at most
        // and stay within their 8 bits.
        for (int i = 0; i < 20; ++i) {
            KImagePtr image = picture(rgb(i * 10, 0, 0), rgb(0, i * 10, 0));
            maker->addFrame(*image, 0);
        }
        maker->endMovie();
        ::setrlimit(RLIMIT_FSIZE, &old);
        // Put back after the limit has been restored; the other way round, a write in between
        // could still end the process.
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(maker->isOpen());
        // Exactly one code is expected, although many frames were added after the limit took hold.
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 36 });
        EXPECT_EQ(contents(), earlier);
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
    // The folder goes away while the movie is built.
    {
        const std::filesystem::path inner = folder / "inner";
        std::filesystem::create_directories(inner);
        const std::string lost = (inner / "made.mov").string();
        ErrorRecorder errors;
        KMovieCreationPtr maker(new KMovieCreation());
        maker->beginMovie(reference(lost), KGraphicSize(kWidth, kHeight), 0);
        ASSERT_TRUE(maker->isOpen());
        const std::string temporary = temporaryOf(*maker);
        KImagePtr image = picture(rgb(255, 0, 0), rgb(0, 0, 255));
        maker->addFrame(*image, 0);
        // Takes away the destination folder but not the temporary movie, which lies in the private
        // temporary folder. The end of the build must fail to place the file and still remove the
        // temporary one.
        std::filesystem::remove_all(inner);
        maker->endMovie();
        EXPECT_EQ(errors.codes(), std::vector<int32_t> { 33 });
        EXPECT_FALSE(std::filesystem::exists(lost));
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
    // A place that no one may write, the superuser included.
    {
        ErrorRecorder errors;
        KMovieCreationPtr maker(new KMovieCreation());
        maker->beginMovie(reference("/proc/kelvaro-made.mov"), KGraphicSize(kWidth, kHeight), 0);
        // The folder /proc exists, so the beginning finds nothing to object to and the failure
        // shows at the end. Only the number of reports is checked there, not the code.
        ASSERT_TRUE(maker->isOpen());
        const std::string temporary = temporaryOf(*maker);
        KImagePtr image = picture(rgb(255, 0, 0), rgb(0, 0, 255));
        maker->addFrame(*image, 0);
        maker->endMovie();
        EXPECT_EQ(errors.reports().size(), 1u);
        EXPECT_FALSE(std::filesystem::exists("/proc/kelvaro-made.mov"));
        EXPECT_FALSE(std::filesystem::exists(temporary));
    }
}

// A file its owner made read-only is neither replaced at the end nor
// accepted at the beginning. As the superuser writes any file, the check
// runs as an ordinary user in a child process.
TEST_F(MovieCreationTest, AReadOnlyDestinationIsKept)
{
    // Lets the child process, which runs under another user, create the destination in this
    // folder.
    std::filesystem::permissions(folder, std::filesystem::perms::all);
    // Answers with a number because a failed expectation in a forked child would not reach the
    // parent's test result. 1 means the read-only file was not refused at the beginning, 2 that
    // the writable one was, 3 that the end went wrong, and 0 success.
    const auto run = [&]() -> int {
        const std::string earlier = "read only";
        std::ofstream(destination, std::ios::binary) << earlier;
        auto kept = [&] {
            std::ifstream in(destination, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {}) == earlier;
        };
        const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::group_read;
        std::filesystem::permissions(destination, readOnly);
        ErrorRecorder errors;
        KMovieCreationPtr maker(new KMovieCreation());
        maker->beginMovie(reference(destination), KGraphicSize(kWidth, kHeight), 0);
        if (maker->isOpen() || errors.codes() != std::vector<int32_t> { 39 })
            return 1;
        // Made read-only while the movie is built.
        std::filesystem::permissions(destination, readOnly | std::filesystem::perms::owner_write);
        // Drops the refusal recorded above, so that the count at the end covers the second build
        // alone.
        errors.clear();
        maker->beginMovie(reference(destination), KGraphicSize(kWidth, kHeight), 0);
        if (!maker->isOpen())
            return 2;
        KImagePtr image = picture(rgb(255, 0, 0), rgb(0, 0, 255));
        maker->addFrame(*image, 0);
        // The file was writable when the build began, so the check made then cannot catch this;
        // the end has to notice it by itself.
        std::filesystem::permissions(destination, readOnly);
        maker->endMovie();
        if (errors.reports().size() != 1 || !kept())
            return 3;
        return 0;
    };
    // An ordinary user is already bound by file permissions, so no child is needed.
    if (::geteuid() != 0) {
        EXPECT_EQ(run(), 0);
        return;
    }
    // The child's private temporary folder goes with the test's.
    const std::filesystem::path temporary = folder / "tmp";
    std::filesystem::create_directories(temporary);
    std::filesystem::permissions(temporary, std::filesystem::perms::all);
    // Loaded here, as the programs have it before they write a movie: the
    // child, as nobody, may not reach a build folder private to its owner.
    ASSERT_NE(platform::mediaEngine(), nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit, which skips destructors and exit handlers. Otherwise it
    // would run the fixture's clean-up and remove the folder the parent is still using.
    if (child == 0) {
        ::setenv("TMPDIR", temporary.c_str(), 1);
        // The group has to change first: once the user is no longer root, the process may not
        // change it. If either call fails the child answers 10, and the test does not pass on
        // root's rights.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped ? run() : 10);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Tells a child that crashed from one that answered; the exit status has a meaning only in the
    // second case.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(MovieCreationTest, TheClassTableMakesItByName)
{
    KClass* record = KClass::findClass("KMovieCreation");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getSuperClass(), KClass::findClass("KThing"));
    KThingPtr made(record->createObject());
    // The holder knows the object only as a KThing, so the cast is what proves that the table made
    // the right class.
    EXPECT_NE(dynamic_cast<KMovieCreation*>(made.getObjectPointer()), nullptr);
}

}

namespace {

// Adds the dialog handler to the movie fixture. As a derived class it creates the handler after
// movie support is open and destroys it before support closes.
class SaveMovieAsTest : public MovieCreationTest {
public:
    SaveMovieAsTest() { KDialogHandler::createDialogHandler(); }
    ~SaveMovieAsTest() override { KDialogHandler::destroyDialogHandler(); }

    static std::string bytesOf(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SaveMovieAsTest, CopiesTheMovieWhereTheUserSays)
{
    {
        KMovieCreationPtr maker = begun();
        KImagePtr image = picture(rgb(255, 0, 0), rgb(0, 0, 255));
        maker->addStill(*image, 2);
        maker->endMovie();
    }
    const std::string saved = (folder / "saved.mov").string();
    // The answer is a flag for accepting the dialog and the path to choose. It must be in place
    // before the call that asks.
    DialogAnswerer dialogs({ true, saved });
    EXPECT_EQ(qt6SaveMovieAs(destination.c_str()), 0);
    ASSERT_EQ(dialogs.requests().size(), 1u);
    EXPECT_EQ(dialogs.requests()[0].kind, platform::StandardDialogKind::SaveFile);
    EXPECT_EQ(dialogs.requests()[0].title, "Save Movie as:");
    EXPECT_EQ(dialogs.requests()[0].fileName, "prova.MOV");
    EXPECT_EQ(bytesOf(saved), bytesOf(destination));

    struct Case {
        const char* name;
        DialogAnswerer::Answer answer;
        std::string movie;
        int32_t result;
        size_t dialogs;
    };
    // The source is checked before the user is asked: both bad sources give -2010 with no dialog.
    // Cancelling counts as success, 0, and a failed write gives -36 after one dialog.
    const Case cases[] = {
        { "cancelled", { false, "" }, destination, 0, 1 },
        { "no movie there", { true, saved }, (folder / "none.mov").string(), -2010, 0 },
        { "not a movie", { true, saved }, (folder / "saved-not-a-movie.txt").string(), -2010, 0 },
        { "an unwritable place", { true, "/proc/kelvaro-saved.mov" }, destination, -36, 1 },
    };
    std::ofstream(folder / "saved-not-a-movie.txt") << "plain words";
    // Removes the copy made above, since the loop expects no file there after any of its cases.
    std::filesystem::remove(saved);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        // Clearing the requests and setting the answer per case keeps the dialog count from adding
        // up over the rounds.
        dialogs.setAnswer(c.answer);
        EXPECT_EQ(qt6SaveMovieAs(c.movie.c_str()), c.result);
        EXPECT_EQ(dialogs.requests().size(), c.dialogs);
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
    EXPECT_EQ(qt6SaveMovieAs(nullptr), -2010);
}

}
