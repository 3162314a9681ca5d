/*
 * Runs a batch conversion dialog over real folder trees under the temporary directory and compares
 * what its hooks, log and progress bar report with exact expectations. A subclass turns each hook
 * call into a line of text, and the fixture builds the trees, fills in the dialog and polls the
 * main loop until the dialog is idle again. A test therefore prepares the disk first, then calls
 * make, then run, and reads the recorded calls and log afterwards. The later tests steer a run
 * from inside, through a callback between polls or during a file, to press Escape, press Abort or
 * delete a folder midway.
 */
#include "../controls/DialogFixture.h"

#include "core/KFileType.h"
#include "core/KPath.h"
#include "graphics/KTextBlock.h"
#include "graphics/KTextLine.h"
#include "platform/FileSystem.h"
#include "support/MessageBoxAnswerer.h"
#include "widgets/KBatchProcessingDialog.h"
#include "widgets/KToolsLibrary.h"
#include "widgets/KWidgetClassBinding.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace dialogtest;
namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// What the hooks were told, in order: "begin", "file <path> -> <target>
// @<progress>", "end <aborted>".
class RecordingBatch : public KBatchProcessingDialog {
public:
    void beginProcessing() override { calls.push_back("begin"); }
    // Converts nothing and writes nothing, so whatever appears in the output folder during a run
    // was put there by the dialog or by the test itself.
    void processFile(const KFileReference& File, const KDirectory& Target) override
    {
        // The progress is cut to a whole number so it can be compared as text: the fourth of eight
        // files, with three behind it, stands at 37.5 and is expected as 37.
        calls.push_back("file " + File.getNativeText() + " -> " + Target.getNativeText() + " @"
            + std::to_string(int(getProgressBar().getValue())));
        abortEnabled.push_back(getApplyButton().isEnabled());
        // Runs after the call was recorded, so a callback that looks at calls already finds the
        // current file there. It may be left empty.
        if (onFile)
            onFile();
    }
    void endProcessing(bool Aborted) override { calls.push_back(std::string("end ") + (Aborted ? "aborted" : "done")); }

    // Grows over successive runs of the same dialog; a test that compares a second run has to
    // clear it first.
    Lines calls;
    // One entry per file, telling whether Abort could be pressed at that moment. Unlike the calls
    // it is not cleared between runs, so its length matches the file count after the first run
    // only.
    std::vector<bool> abortEnabled;
    std::function<void()> onFile;
};

// Removes a tree by descriptors, so that one deeper than the path limit
// goes too.
void removeTree(int parent, const char* name)
{
    struct stat st;
    // Looks at the entry itself and not at what a link points to, so a link goes to the plain
    // unlink below and its target stays untouched. A name that does not exist is simply done.
    if (fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        unlinkat(parent, name, 0);
        return;
    }
    // A folder without permissions, such as "locked" in the last test, could not be opened and
    // emptied by an ordinary user, so the owner's rights are given back first. Going through the
    // parent's descriptor keeps this path short at any depth.
    chmod((std::string("/proc/self/fd/") + std::to_string(parent) + "/" + name).c_str(), 0700);
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd >= 0) {
        std::vector<std::string> names;
        // The names are gathered before anything is deleted, because removing entries while a
        // directory is being iterated leaves it open which of them are still seen.
        for (const auto& e : fs::directory_iterator("/proc/self/fd/" + std::to_string(fd)))
            names.push_back(e.path().filename().string());
        for (const std::string& n : names)
            removeTree(fd, n.c_str());
        close(fd);
    }
    // Removes empty folders only, hence after the recursion.
    unlinkat(parent, name, AT_REMOVEDIR);
}

// Gives each test its own tree: "in" exists from the start, while "out" is left to the test, since
// some of them check that the dialog creates it. The process number in the root's name keeps test
// processes running at the same time apart.
class BatchProcessingDialogTest : public ::testing::Test, public DialogFixture {
protected:
    BatchProcessingDialogTest()
    {
        bindWidgetClasses();
        KToolsLibrary::registerClasses();
        KFileTypeHandler::makeAssociation(KString("aaa"), KString("crea"), KString("AAAA"), KString("Alpha"));
        // Known to the program but never added to a dialog's accepted types, so b.bbb stands for a
        // refused kind, while c.txt has no association at all.
        KFileTypeHandler::makeAssociation(KString("bbb"), KString("crea"), KString("BBBB"), KString("Beta"));
        root = fs::temp_directory_path() / ("batch-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same number may have left behind. The path is
        // absolute, so the AT_FDCWD parent plays no part in finding it.
        removeTree(AT_FDCWD, root.c_str());
        fs::create_directories(root / "in");
    }
    ~BatchProcessingDialogTest() override
    {
        // The associations are registered through static calls and not held by the fixture, so
        // they are taken out here before the next test registers its own.
        KFileTypeHandler::removeAll();
        removeTree(AT_FDCWD, root.c_str());
    }

    void touch(const fs::path& P)
    {
        fs::create_directories(P.parent_path());
        std::ofstream(P.string()) << "x";
    }
    // Joining an empty path appends a separator, so in() ends in "/" while in("sub1") does not.
    // Expectations rely on this: out("") is the target text of the output folder itself, and the
    // deeper targets spell out their slash, as in out("sub1/").
    std::string in(const std::string& rel = "") const { return (root / "in" / rel).string(); }
    std::string out(const std::string& rel = "") const { return (root / "out" / rel).string(); }

    // The common tree: kinds accepted, refused and unknown, two levels.
    void buildTree()
    {
        for (const char* f : { "a.aaa", "b.bbb", "c.txt", "sub1/d.aaa", "sub1/deep/e.aaa", "sub2/f.aaa", "z.aaa" })
            touch(root / "in" / f);
    }

    RecordingBatch& make(bool subfolders, bool structure, const std::string& outFolder = "")
    {
        auto* D = new RecordingBatch();
        KDialogPtr hold(*D);
        // Keeps the dialog alive after the local pointer goes, since the caller gets a bare
        // reference.
        held.push_back(hold);
        D->getAcceptedFileTypes().append(KFileTypeHandler::getAssociation(KString("aaa")));
        D->open(OpenAndShow);
        pump();
        D->getInputFolderEditor().getEditControl().setText(KString(in().c_str()));
        D->getOutputFolderEditor().getEditControl().setText(KString((outFolder.empty() ? out() : outFolder).c_str()));
        // Has to come before the structure box, which is disabled until subfolders are included.
        // The checks are EXPECT and not ASSERT because a fatal assertion cannot return from a
        // function that yields a value.
        if (subfolders) {
            click(D->getIncludeSubfoldersBox());
            EXPECT_TRUE(D->getIncludeSubfoldersBox().isSelected());
            EXPECT_TRUE(D->getRecreateStructureBox().isEnabled());
        }
        if (structure)
            click(D->getRecreateStructureBox());
        return *D;
    }

    // Convert, then main-loop passes until the run is over; Between runs
    // after each pass of the walk.
    void run(RecordingBatch& D, std::function<void(int32_t step)> Between = {})
    {
        click(buttonOf(D.getOKButton()));
        // The step limit turns a run that never finishes into a failed assertion below instead of
        // a hanging test. It leaves ample room for the largest tree here, about 10,000 files.
        for (int32_t step = 0; D.getState() != KBatchProcessingDialog::Idle && step < 100000; ++step) {
            KApplication::getApplication()->pollEvents();
            if (D.getState() == KBatchProcessingDialog::Collecting) {
                // The first log line names the folder just listed and is overwritten as the walk
                // goes on, so it has to be picked up after each pass.
                walkLines.push_back(line(D, 0));
                // Stays true once set, so a single pass with Abort enabled is enough to show up.
                abortDuringWalk = abortDuringWalk || D.getApplyButton().isEnabled();
            }
            if (Between)
                Between(step);
        }
        pump();
        ASSERT_EQ(D.getState(), KBatchProcessingDialog::Idle);
        // The controls are back.
        EXPECT_TRUE(D.getOKButton().isEnabled());
        EXPECT_TRUE(D.getCancelButton().isEnabled());
        EXPECT_FALSE(D.getApplyButton().isEnabled());
        EXPECT_TRUE(D.getInputFolderEditor().isEnabled());
        EXPECT_EQ(D.getProgressBar().getValue(), 0.0f);
        EXPECT_FALSE(KApplication::getApplication()->getIdleTasks().has(D));
    }

    static std::string line(KBatchProcessingDialog& D, int32_t i)
    {
        const KBag& lines = D.getLog().getTextBlock().getLines();
        // A line beyond the end reads as empty text, so a log that is still blank can be asked for
        // its first line.
        return i < lines.getSize() ? static_cast<const KTextLine&>(lines.getAt(i)).getText().getBytes() : "";
    }
    static Lines lines(KBatchProcessingDialog& D)
    {
        Lines all;
        for (int32_t i = 0; i < D.getLog().getLineCount(); ++i)
            all.push_back(line(D, i));
        return all;
    }
    // Adds the closing slash itself, so the folder must be passed without one.
    static std::string looking(const std::string& folder)
    {
        return "(Press ESC to abort) - Looking for content of folder \"" + folder + "/\"";
    }
    // Has to produce the same text as processFile above, character for character.
    std::string file(const std::string& rel, const std::string& target, int progress = 0) const
    {
        return "file " + in(rel) + " -> " + target + " @" + std::to_string(progress);
    }

    fs::path root;
    // These two collect over all runs of a test and are reset by the tests that compare them.
    Lines walkLines;
    bool abortDuringWalk = false;
};

TEST_F(BatchProcessingDialogTest, TheDialogIsLaidOutAndTitledAsItOpens)
{
    RecordingBatch& D = make(false, false);
    EXPECT_EQ(D.getTitle().getBytes(), "Batch Conversion");
    EXPECT_EQ(buttonOf(D.getOKButton()).getTitle().getBytes(), "Convert");
    EXPECT_EQ(buttonOf(D.getCancelButton()).getTitle().getBytes(), "Close");
    EXPECT_EQ(buttonOf(D.getApplyButton()).getTitle().getBytes(), "Abort");
    EXPECT_FALSE(D.getApplyButton().isEnabled());
    EXPECT_FALSE(D.getRecreateStructureBox().isEnabled());
    // The editor's own height is read and not assumed, and the positions below follow from it:
    // with a height of 20 the box would sit at 15 + 20 + 4 = 39, and with a box 16 high the group
    // would be 39 + 16 + 10 = 65 high.
    const int16_t h = D.getInputFolderEditor().getHeight();
    EXPECT_EQ(D.getInputFolderEditor().getFrame(), KGraphicRectangle(10, 15, 500, h));
    EXPECT_EQ(D.getInputFolderEditor().getLabelWidth(), 50);
    EXPECT_EQ(D.getInputFolderEditor().getLabel().getBytes(), "Folder");
    const KGraphicRectangle box = D.getIncludeSubfoldersBox().getFrame();
    EXPECT_EQ(box.getY(), 15 + h + 4);
    EXPECT_EQ(D.getInputGroup().getFrame(), KGraphicRectangle(10, 10, 520, int16_t(box.getY() + box.getHeight() + 10)));
    const KGraphicRectangle inputGroup = D.getInputGroup().getFrame();
    EXPECT_EQ(D.getOutputGroup().getFrame().getY(), inputGroup.getY() + inputGroup.getHeight() + 14);
    EXPECT_EQ(D.getLog().getFrame().getWidth(), 520);
    EXPECT_EQ(D.getLog().getFrame().getHeight(), 200);
    EXPECT_EQ(D.getProgressBar().getFrame().getY(), D.getLog().getFrame().getY() + 200 + 14);
    // The subfolders box decides whether the structure box may be ticked.
    click(D.getIncludeSubfoldersBox());
    EXPECT_TRUE(D.getRecreateStructureBox().isEnabled());
    click(D.getIncludeSubfoldersBox());
    EXPECT_FALSE(D.getRecreateStructureBox().isEnabled());
}

TEST_F(BatchProcessingDialogTest, TreesGiveTheFilesTargetsLogAndProgressInDepthFirstNameOrder)
{
    buildTree();
    // An empty log means that the log is not compared, whereas an empty walk is compared and says
    // that no pass was seen collecting.
    struct Case {
        const char* what;
        bool subfolders, structure;
        Lines calls;
        Lines walk; // the folder each pass of the walk listed
        Lines log;
    };
    // The five accepted files move the progress by 100 / 5 = 20 each when the structure is
    // recreated; in the other cases it is expected to stay at 0. The walk's first folder has its
    // last character cut because in("") already ends in the slash that looking adds.
    const Case cases[] = {
        { "the input folder alone", false, false,
            { "begin", file("a.aaa", out("")), file("z.aaa", out("")), "end done" }, {}, {} },
        { "with subfolders", true, false,
            { "begin", file("a.aaa", out("")), file("sub1/d.aaa", out("")), file("sub1/deep/e.aaa", out("")),
                file("sub2/f.aaa", out("")), file("z.aaa", out("")), "end done" },
            { looking(in("").substr(0, in("").size() - 1)), looking(in("sub1")), looking(in("sub1/deep")),
                looking(in("sub2")) },
            { looking(in("sub2")) } },
        { "with the structure recreated", true, true,
            { "begin", file("a.aaa", out(""), 0), file("sub1/d.aaa", out("sub1/"), 20),
                file("sub1/deep/e.aaa", out("sub1/deep/"), 40), file("sub2/f.aaa", out("sub2/"), 60),
                file("z.aaa", out(""), 80), "end done" },
            { looking(in("").substr(0, in("").size() - 1)), looking(in("sub1")), looking(in("sub1/deep")),
                looking(in("sub2")) },
            { looking(in("sub2")), "", "Create folder out", "", "Create folder sub1", "", "Create folder deep", "",
                "Create folder sub2" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case may have filled the output folder. It is made again only without the
        // structure, because the structure case expects "Create folder out" in the log.
        removeTree(AT_FDCWD, (root / "out").c_str());
        if (!c.structure)
            fs::create_directories(root / "out");
        walkLines.clear();
        abortDuringWalk = false;
        RecordingBatch& D = make(c.subfolders, c.structure);
        run(D);
        EXPECT_EQ(D.calls, c.calls);
        // One folder listed per pass, the pass that ends the walk listing none.
        Lines distinct;
        // Neighbouring repeats are folded to compare the order of folders; the size check after it
        // then fails if some folder was seen in two passes.
        for (const std::string& l : walkLines)
            if (distinct.empty() || distinct.back() != l)
                distinct.push_back(l);
        EXPECT_EQ(distinct, c.walk);
        EXPECT_EQ(walkLines.size(), c.walk.size());
        EXPECT_FALSE(abortDuringWalk) << "Abort stays disabled during the walk";
        // All calls but "begin" and the end are files, and Abort must have been enabled during
        // each of them.
        EXPECT_EQ(D.abortEnabled, std::vector<bool>(c.calls.size() - 2, true));
        if (!c.log.empty()) {
            EXPECT_EQ(lines(D), c.log);
        }
        for (const char* f : { "sub1/deep", "sub2" })
            EXPECT_EQ(fs::is_directory(root / "out" / f), c.structure) << f;
        // A second run repeats the first.
        const Lines first = D.calls;
        D.calls.clear();
        run(D);
        EXPECT_EQ(D.calls, first);
    }
}

TEST_F(BatchProcessingDialogTest, WithNoAcceptedKindOrNoFilesARunOnlyCollectsThenEnds)
{
    buildTree();
    // Built by hand because make would add an accepted type, and this run must have none.
    auto* D = new RecordingBatch();
    KDialogPtr hold(*D);
    D->open(OpenAndShow);
    D->getInputFolderEditor().getEditControl().setText(KString(in().c_str()));
    click(D->getIncludeSubfoldersBox());
    run(*D);
    EXPECT_EQ(D->calls, (Lines { "begin", "end done" }));
    D->close();
    // An input folder that is not there is told; the run still ends.
    RecordingBatch& E = make(true, false);
    E.getInputFolderEditor().getEditControl().setText(KString((root / "missing").c_str()));
    run(E);
    EXPECT_EQ(E.calls, (Lines { "begin", "end done" }));
    EXPECT_EQ(lines(E), (Lines { looking((root / "missing").string()),
                            "Cannot read folder \"" + (root / "missing").string() + "/\"" }));
    // A typed path longer than the system takes is refused, and told.
    const std::string tooLong = "/" + std::string(platform::kMaxPathLength + 1, 'x');
    E.getInputFolderEditor().getEditControl().setText(KString(tooLong.c_str()));
    run(E);
    EXPECT_EQ(line(E, 1), "Skipped path too long \"" + tooLong.substr(0, 200) + "...\"");
}

TEST_F(BatchProcessingDialogTest, EscapeBetweenStepsAsksAndYesStopsTheRunAtOnce)
{
    buildTree();
    fs::create_directories(root / "out");
    for (const bool yes : { true, false }) {
        for (const bool duringWalk : { true, false }) {
            SCOPED_TRACE(std::string(yes ? "yes" : "no") + (duringWalk ? " during the walk" : " during the files"));
            walkLines.clear();
            RecordingBatch& D = make(true, false);
            MessageBoxAnswerer boxes(yes ? platform::MessageBoxButton::Yes : platform::MessageBoxButton::No);
            platform::WindowHandle h = D.getNativeWindow();
            // The key comes up while the question is up.
            boxes.setWhileOpen([h](const platform::MessageBoxRequest&) {
                platform::synthetic::sendKey(h, false, platform::VK_ESCAPE);
            });
            bool sent = false;
            run(D, [&](int32_t) {
                // Two recorded calls in the processing state mean "begin" and the first file, so
                // the key arrives between the first and the second file.
                const bool now = duringWalk ? D.getState() == KBatchProcessingDialog::Collecting
                                            : D.getState() == KBatchProcessingDialog::Processing && D.calls.size() == 2;
                // The walk stays in its state for several passes, and without this flag each of
                // them would send another key.
                if (now && !sent) {
                    sent = true;
                    platform::synthetic::sendKey(h, true, platform::VK_ESCAPE);
                }
            });
            ASSERT_TRUE(sent);
            ASSERT_EQ(boxes.boxes().size(), 1u);
            EXPECT_EQ(boxes.boxes()[0].caption, "ESC Key Pressed");
            EXPECT_EQ(boxes.boxes()[0].text, "Are you sure you want to abort?");
            EXPECT_EQ(D.calls.back(), yes ? "end aborted" : "end done");
            if (yes && duringWalk) {
                EXPECT_EQ(D.calls, (Lines { "begin", "end aborted" })) << "no file after the walk stopped";
            } else if (yes) {
                // The key is sent after the first file and the next pass still converts one, which
                // gives "begin", two files and the end: 4 calls. Answering no leaves all five
                // files, hence 7.
                EXPECT_EQ(D.calls.size(), 4u) << "the file of that step, then the end";
            } else {
                EXPECT_EQ(D.calls.size(), 7u);
            }
            // Escape never closed the dialog.
            EXPECT_TRUE(D.isOpen());
            D.close();
        }
    }
}

TEST_F(BatchProcessingDialogTest, AbortAsksAndYesEndsTheRunAfterTheCurrentFile)
{
    buildTree();
    fs::create_directories(root / "out");
    for (const bool yes : { true, false }) {
        SCOPED_TRACE(yes ? "yes" : "no");
        RecordingBatch& D = make(true, false);
        MessageBoxAnswerer boxes(yes ? platform::MessageBoxButton::Yes : platform::MessageBoxButton::No);
        D.onFile = [&] {
            // The current file is already recorded, so three calls mean the second file is being
            // processed. The count passes 3 once per run, so Abort is clicked a single time.
            if (D.calls.size() == 3)
                sendClick(buttonOf(D.getApplyButton()));
        };
        run(D);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].caption, "Abort button pressed");
        EXPECT_EQ(boxes.boxes()[0].text, "Are you sure you want to abort?");
        EXPECT_EQ(D.calls.back(), yes ? "end aborted" : "end done");
        EXPECT_EQ(D.calls.size(), yes ? 4u : 7u);
        EXPECT_TRUE(D.isOpen()) << "Abort is no Close";
        D.close();
    }
}

TEST_F(BatchProcessingDialogTest, AFolderThatCannotBeMadeIsToldAndItsFilesAreNotConverted)
{
    buildTree();
    fs::create_directories(root / "out");
    // A file holds the name the folder needs.
    touch(root / "out" / "sub1");
    RecordingBatch& D = make(true, true);
    run(D);
    // Files that are skipped still count for the progress: sub2/f.aaa is the fourth of five and
    // stands at 60, although only one file was converted before it.
    EXPECT_EQ(D.calls, (Lines { "begin", file("a.aaa", out(""), 0), file("sub2/f.aaa", out("sub2/"), 60),
                           file("z.aaa", out(""), 80), "end done" }));
    const Lines log = lines(D);
    // Each file that needs it tries again.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Cannot create folder " + out("sub1/")), 2);
    // The file in "deep" reports both levels, sub1 and then sub1/deep, which makes two lines for
    // sub1 together with the one from d.aaa.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Cannot create folder " + out("sub1/deep/")), 1);
    EXPECT_TRUE(fs::is_regular_file(root / "out" / "sub1"));
}

TEST_F(BatchProcessingDialogTest, LinksAreNeverFollowedAndTargetsNeverLeaveTheOutputFolder)
{
    buildTree();
    touch(root / "outside" / "x.aaa");
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink(root / "in" / "sub2", root / "in" / "link-inside");
    fs::create_directory_symlink(root / "outside", root / "in" / "link-outside");
    // Points back to the input folder, so a walk that followed links would come round to the same
    // files again.
    fs::create_directory_symlink(root / "in", root / "in" / "sub1" / "loop");
    fs::create_symlink(root / "in" / "a.aaa", root / "in" / "link-file.aaa");
    // Names the output cannot take, and a link in the output's way.
    touch(root / "in" / "odd:name" / "g.aaa");
    touch(root / "in" / "back\\slash" / "h.aaa");
    touch(root / "in" / "sub2" / "inner" / "i.aaa");
    fs::create_directories(root / "out" / "sub2");
    // The output already has "inner" as a link leading elsewhere, so recreating sub2/inner through
    // it would put i.aaa outside the output folder.
    fs::create_directory_symlink(root / "elsewhere", root / "out" / "sub2" / "inner");
    RecordingBatch& D = make(true, true);
    run(D);
    // Eight files are collected in name order: a, back\slash/h, odd:name/g, sub1/d, sub1/deep/e,
    // sub2/f, sub2/inner/i and z. The three refused ones keep their place in the count, so
    // sub1/d.aaa is fourth at 3 / 8 = 37 and z.aaa last at 7 / 8 = 87.
    EXPECT_EQ(D.calls, (Lines { "begin", file("a.aaa", out(""), 0), file("sub1/d.aaa", out("sub1/"), 37),
                           file("sub1/deep/e.aaa", out("sub1/deep/"), 50), file("sub2/f.aaa", out("sub2/"), 62),
                           file("z.aaa", out(""), 87), "end done" }));
    const Lines log = lines(D);
    auto once = [&](const std::string& l) { EXPECT_EQ(std::count(log.begin(), log.end(), l), 1) << l; };
    once("Skipped link \"" + in("link-file.aaa") + "\"");
    once("Skipped link \"" + in("link-inside") + "\"");
    once("Skipped link \"" + in("link-outside") + "\"");
    once("Skipped link \"" + in("sub1/loop") + "\"");
    const std::string away = ": its folder would not lie under the output folder";
    once("Skipped \"" + in("odd:name/g.aaa") + "\"" + away);
    once("Skipped \"" + in("back\\slash/h.aaa") + "\"" + away);
    once("Skipped \"" + in("sub2/inner/i.aaa") + "\"" + away);
    EXPECT_TRUE(fs::is_empty(root / "elsewhere"));
    EXPECT_FALSE(fs::exists(root / "out" / "odd:name"));
}

// Deeper than the path limit, 10,000 entries in one folder, names without
// a Windows-1252 form, a folder gone in the middle of the walk.
TEST_F(BatchProcessingDialogTest, HostileTreesAreLoggedAndSkippedNeverFatal)
{
    touch(root / "in" / "a.aaa");
    for (int32_t i = 0; i < 10000; ++i)
        std::ofstream((root / "in" / "many" / ("f" + std::to_string(100000 + i) + ".aaa")).string().c_str());
    fs::create_directories(root / "in" / "many");
    for (int32_t i = 0; i < 10000; ++i)
        std::ofstream((root / "in" / "many" / ("f" + std::to_string(100000 + i) + ".aaa")).string());
    touch(root / "in" / "caf\xC3\xA9.aaa");
    touch(root / "in" / "\xE4\xB8\xAD.aaa");
    touch(root / "in" / "gone" / "x.aaa");
    // A chain of folders far deeper than the system's longest path.
    {
        // Each level is made and opened relative to the one above, since the whole path, 25 times
        // 201 characters or 5,025, is more than Linux accepts in one call. A level that cannot be
        // opened ends the loop.
        int fd = open((root / "in").c_str(), O_RDONLY | O_DIRECTORY);
        const std::string name(200, 'd');
        for (int32_t level = 0; level < 25 && fd >= 0; ++level) {
            mkdirat(fd, name.c_str(), 0700);
            int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY);
            close(fd);
            fd = next;
        }
        if (fd >= 0) {
            close(openat(fd, "deepest.aaa", O_CREAT | O_WRONLY, 0600));
            close(fd);
        }
    }
    fs::create_directories(root / "out");
    RecordingBatch& D = make(true, false);
    bool removed = false;
    run(D, [&](int32_t) {
        // Once the input folder is listed, before "gone" is reached.
        if (!removed && D.getState() == KBatchProcessingDialog::Collecting) {
            // Done once, at the first pass seen collecting: the walk then already knows of "gone"
            // and has to find out on its own that it cannot be read.
            removed = true;
            fs::remove_all(root / "in" / "gone");
        }
    });
    ASSERT_TRUE(removed);
    // a.aaa, the é name, and the 10,000; nothing of the chain's end.
    EXPECT_EQ(D.calls.size(), 2u + 1u + 1u + 10000u);
    EXPECT_EQ(D.calls[1], file("a.aaa", out("")));
    EXPECT_EQ(D.calls[2], "file " + in("caf\xC3\xA9.aaa") + " -> " + out("") + " @0");
    EXPECT_EQ(D.calls.back(), "end done");
    const Lines log = lines(D);
    auto has = [&](const std::string& start) {
        // Compares the beginning of a line only, which lets the check for the overlong path leave
        // out how its quoted text ends.
        return std::any_of(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(has("Skipped name with no Windows-1252 form \"" + in("?.aaa") + "\""));
    EXPECT_TRUE(has("Cannot read folder \"" + in("gone/") + "\""));
    EXPECT_TRUE(has("Skipped path too long \"" + in("")));
    if (geteuid() != 0) {
        // Only a user the permissions bind can meet an unreadable folder.
        touch(root / "in" / "locked" / "y.aaa");
        fs::permissions(root / "in" / "locked", fs::perms::none);
        D.calls.clear();
        run(D);
        const Lines again = lines(D);
        EXPECT_TRUE(std::count(again.begin(), again.end(), "Cannot read folder \"" + in("locked/") + "\""));
    }
}

}
