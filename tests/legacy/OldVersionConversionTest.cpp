// Opening an old-version document: the questions, the new project folder
// with its media, the document written, and every way a read can fail.
#include "ConversionFixture.h"

#include "app/document/TumbalProject.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "core/KVariable.h"
#include "kernel/KDocument.h"
#include "support/ErrorRecorder.h"

#include <csignal>

#include <sys/resource.h>

using namespace legacytest;

namespace {

class OldVersionConversionTest : public ConversionFixture {
protected:
    void SetUp() override
    {
        ConversionFixture::SetUp();
        // The notice of a missing speech engine is the speech element's own.
        TumbalSpeech::claimMissingEngineReport();
    }
    // Loads the old document into a new project; false when the open ended.
    bool open(const std::filesystem::path& Old, TumbalProjectPtr* Out = nullptr)
    {
        TumbalProjectPtr project(new TumbalProject());
        KFileReferencePtr file(new KFileReference(pathOf(Old)));
        const bool opened = project->load(*file);
        // The project is handed out even when the load failed, so a caller must check the result
        // before using its contents.
        if (Out)
            *Out = project;
        return opened;
    }
    // Looks at the disk and not at the result of the load, so a folder left behind by a failed
    // conversion is found too.
    bool projectMade() const { return std::filesystem::exists(newProject()); }
};

// The complete list of alerts for an unreadable file. Comparing whole lists also catches a second
// alert for the same failure.
const std::vector<std::string> kNotRead { "Error while reading file: This file is not a Tessuma Document File!" };

Bytes mixedDocument()
{
    // The sound is named by a full Windows path, while the tests supply the medium as plain
    // ding.wav: the conversion has to find it by its last part.
    return document(tape({ slot("TumbalPause", pause(2)), slot("TumbalSound", sound(fileReference("C:\\Snd\\ding.wav"), true)),
                           slot("TumbalSpeech", speech("hi", "My Voice Female", true)) },
        1, 30, true, false));
}

TEST_F(OldVersionConversionTest, AnOldDocumentBecomesANewProjectWithItsMedia)
{
    // The medium has to be in place before the open, because the conversion copies it into the
    // project.
    putMedia("ding.wav", "DING");
    TumbalProjectPtr project;
    ASSERT_TRUE(open(putOld(mixedDocument()), &project));
    EXPECT_EQ(questions.convertAsked, 1);
    EXPECT_EQ(questions.projectAsked, 1);
    EXPECT_EQ(questions.defaultName, "Story");
    EXPECT_EQ(questions.platformAsked, 1);
    EXPECT_EQ(alerts(), std::vector<std::string> {});

    // The new document, written where the project names it.
    const auto documentFile = newProject() / "Converted.TPD";
    ASSERT_TRUE(std::filesystem::exists(documentFile));
    // The project now refers to the converted document and no longer to the old file it was loaded
    // from.
    EXPECT_EQ(std::filesystem::path(project->getFileReference().getNativeText()), documentFile);
    // The copy keeps the whole old name and gains an ending for the platform, hence ding.wav.WAV.
    // Its bytes are compared, since an empty file of that name would pass a test for existence.
    std::ifstream in(newProject() / "Media" / "ding.wav.WAV", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "DING");

    Tape& t = project->getTape();
    // This must hold before the element is fetched: the cast below is unchecked and relies on the
    // pause being first on the tape.
    ASSERT_EQ(t.getSize(), 3);
    // The old file's 2 becomes 2000 in the new element.
    EXPECT_EQ(static_cast<TumbalPause&>(t.getTapeObjectAt(0)).getDuration(), 2000);
    EXPECT_EQ(t.getPageSize().getWidth(), 640);
    EXPECT_EQ(t.getPageSize().getHeight(), 480);
    EXPECT_EQ(t.getTimerInterval(), 20);
    EXPECT_EQ(t.getPosition(), 1);
    EXPECT_TRUE(t.hasFlag(Tape::kLooping));
    EXPECT_FALSE(t.hasFlag(Tape::kHideMenuBar));

    // Its entries as a project document holds them.
    KDocumentPtr doc(new KDocument());
    // The written file is loaded again through a plain document, so the checks below concern what
    // is on disk and not what the project still has in memory.
    KFileReferencePtr file(new KFileReference(pathOf(documentFile)));
    doc->setFileReference(*file);
    doc->setTypeCode(TumbalProject::kSignature);
    ASSERT_TRUE(doc->load());
    EXPECT_EQ(doc->getVersion(), 3);
    EXPECT_EQ(static_cast<KVariable&>(doc->getNamedObject(KString("DocumentW"))).getLong(), 640);
    EXPECT_EQ(static_cast<KVariable&>(doc->getNamedObject(KString("DocumentH"))).getLong(), 480);
    doc->removeAll();
}

TEST_F(OldVersionConversionTest, ThePlatformIsAskedOnlyWhenItMattersAndIsNotRecorded)
{
    putMedia("ding.wav", "DING");
    const Bytes soundOnly = document(tape({ slot("TumbalSound", sound(fileReference("ding.wav"), true)) }));
    const Bytes pauseOnly = document(tape({ slot("TumbalPause", pause(1)) }));
    // The text comes before the sound, so its Macintosh style has settled the platform by the time
    // the sound needs it.
    const Bytes recorded = document(tape({ slot("TumbalText",
                                               textElement(2, styledText("t", macStyle(colorObject(0, 0, 0), 12, "Geneva"), -2,
                                                                  colorObject(0, 0, 0)),
                                                   rectangleObject(0, 0, 10, 10), "", true, false, true,
                                                   colorObject(0, 0, 0), true)),
        slot("TumbalSound", sound(fileReference("ding.wav"), true)) }));
    // The earlier value of the global is set against the expected one where a question or a style
    // must decide it. In the first row it is false and must end true, so a leftover cannot pass
    // for an answer. In the third row the answer is false and the earlier true must survive, which
    // shows that the answer was not taken.
    struct Case {
        const char* what;
        Bytes bytes;
        bool answer;
        bool earlier;
        int asked;
        bool fromMacintosh;
        const char* copy; // of the sound, when there is one
    };
    const Case cases[] = {
        { "a sound: asked, Macintosh", soundOnly, true, false, 1, true, "ding.wav.AIF" },
        { "a sound: asked, Windows", soundOnly, false, true, 1, false, "ding.wav.WAV" },
        { "nothing that depends on it: the earlier answer stands", pauseOnly, false, true, 0, true, nullptr },
        { "a style that records a Macintosh", recorded, false, false, 0, true, "ding.wav.AIF" },
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on across opens, so it starts again from zero for each row.
        questions.platformAsked = 0;
        questions.macintosh = c.answer;
        // The rows convert under the names P1 to P4, so each has a project of its own.
        questions.name = "P" + std::to_string(++n);
        legacyFromMacintosh = c.earlier;
        ASSERT_TRUE(open(putOld(c.bytes))) << ::testing::PrintToString(alerts());
        EXPECT_EQ(questions.platformAsked, c.asked);
        EXPECT_EQ(legacyFromMacintosh, c.fromMacintosh);
        if (c.copy) {
            EXPECT_TRUE(std::filesystem::exists(newProject() / "Media" / c.copy));
        }
    }
}

TEST_F(OldVersionConversionTest, ADeclinedQuestionOrACancelledDialogEndsTheOpenAtOnce)
{
    struct Case {
        const char* what;
        bool convert;
        bool projectOK;
        int projectAsked;
    };
    // The two questions come in order: a No to the first means that the dialog is not shown, hence
    // 0, while Cancel is given in the dialog itself, hence 1.
    for (const Case& c : { Case { "No to the question", false, true, 0 }, Case { "Cancel in the dialog", true, false, 1 } }) {
        SCOPED_TRACE(c.what);
        questions.convertAsked = questions.projectAsked = 0;
        questions.convert = c.convert;
        questions.projectOK = c.projectOK;
        EXPECT_FALSE(open(putOld(mixedDocument())));
        // Asked once: nothing but an unreadable file is tried again.
        EXPECT_EQ(questions.convertAsked, 1);
        EXPECT_EQ(questions.projectAsked, c.projectAsked);
        EXPECT_EQ(alerts(), std::vector<std::string> {});
        EXPECT_FALSE(projectMade());
    }
}

// While the open waits to try again, the document is put in place.
std::filesystem::path* mendAt = nullptr;
const Bytes* mendWith = nullptr;
// A tick source that repairs the file the first time the clock is read. Each call moves the time
// on by 200, so a wait measured in ticks ends after a few calls without real time passing.
uint32_t mendingTicks()
{
    static uint32_t now = 0;
    if (mendAt && mendWith) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the open can read it again.
        std::ofstream(*mendAt, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(mendWith->data()), std::streamsize(mendWith->size()));
        // Clearing the pointer makes the repair happen once. It also drops the address of a test's
        // local variable, which must not be used after that test.
        mendAt = nullptr;
    }
    return now += 200;
}

TEST_F(OldVersionConversionTest, AFileThatCouldNotBeReadIsTriedOnceMore)
{
    // Two bytes are too short even for the signature, so the first attempt fails before a question
    // is put.
    std::filesystem::path old = putOld(storedbytes::text("TU"));
    const Bytes good = document(tape({ slot("TumbalPause", pause(1)) }));
    // Both pointers refer to locals of this test, so they have to be used up before it returns.
    mendAt = &old;
    mendWith = &good;
    platform::setTickSource(&mendingTicks);
    EXPECT_TRUE(open(old));
    // One question in two attempts: the failed one ended before asking, and its failure was not
    // announced either.
    EXPECT_EQ(questions.convertAsked, 1);
    EXPECT_EQ(alerts(), std::vector<std::string> {});
    EXPECT_TRUE(projectMade());
}

TEST_F(OldVersionConversionTest, AFileThatIsNotAnOldDocumentIsTriedTwiceAndToldOnce)
{
    struct Case {
        const char* what;
        Bytes bytes;
    };
    // The first file is long enough, so its signature alone is at fault: TUCP where a document has
    // TUDF. The last one begins like a true signature and stops one byte short.
    for (const Case& c : { Case { "another signature", cat({ storedbytes::text("TUCP"), Bytes(40, 0) }) },
             Case { "empty", {} }, Case { "three bytes", storedbytes::text("TUD") } }) {
        SCOPED_TRACE(c.what);
        // Boxes of the row before are dropped, because the alerts are compared as a complete list.
        boxes.clear();
        questions.convertAsked = 0;
        EXPECT_FALSE(open(putOld(c.bytes)));
        // The signature is checked before the user is asked anything, so a foreign file raises no
        // question about converting it.
        EXPECT_EQ(questions.convertAsked, 0);
        EXPECT_EQ(alerts(), kNotRead);
        EXPECT_FALSE(projectMade());
    }
}

TEST_F(OldVersionConversionTest, EveryCutOfAValidDocumentEndsWithTheAlertAndNoFolder)
{
    putMedia("ding.wav", "DING");
    // Nine different elements, some with nested text, style, colour and file records, so that the
    // cuts below fall inside many kinds of field.
    const Bytes whole = document(tape({ slot("TumbalPause", pause(2)),
        slot("TumbalSound", sound(macFileReference("HD:Snd:ding.wav"), true)),
        slot("TumbalText",
            textElement(2, styledText("a\rb", windowsStyle(-16, "Arial"), 1, colorObject(1, 2, 3)),
                rectangleObject(1, 2, 3, 4), "Fred", true, false, true, colorObject(4, 5, 6), true)),
        slot("Stroke", stroke({ 1, 2, 3, 4 }, 3, 3, colorObject(0, 0, 0))),
        slot("WaitMouseClick", cat({ tapeObjectPart(1), record("WaitMouseClick", 3), Bytes(6, 1) })),
        slot("WipeOut", wipeOut(colorObject(1, 1, 1), fileReference("x.bmp"), 2, 1)),
        slot("QTMovie", movie(fileReference("m.mov"), rectangleObject(0, 0, 5, 5), true)),
        slot("Image", image(fileReference("i.bmp"), rectangleObject(0, 0, 5, 5), false)),
        slot("TumbalSpeech", speech("s", "v", false)) }));
    // The whole document converts: the cuts fail for being cut alone.
    ASSERT_TRUE(open(putOld(whole))) << ::testing::PrintToString(alerts());
    // The folder of the successful conversion has to go, or the first cut would find it and take
    // it for its own.
    std::filesystem::remove_all(newProject());
    // Cut 0 is an empty file and the last cut lacks a single byte. The full length is left out,
    // since that document converts.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        boxes.clear();
        EXPECT_FALSE(open(putOld(Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut)))));
        // A failed assertion ends the test here, so one faulty cut is reported once instead of
        // again for the cuts after it.
        ASSERT_EQ(alerts(), kNotRead);
        ASSERT_FALSE(projectMade());
    }
}

TEST_F(OldVersionConversionTest, DamagedDocumentsEndWithTheAlertAndNoFolder)
{
    const Bytes good = slot("TumbalPause", pause(1));
    // Builds by hand a tape of one valid pause, leaving open the three numbers of the bag, so that
    // a row can spoil one of them and keep the rest sound.
    auto withBag = [&](int32_t inUse, int32_t grow, int32_t least) {
        return document(cat({ arrayPart(1, false, good), bagPart(inUse, grow, least), record("Tape"), longBE(0),
            longBE(20), byte(0), byte(1) }));
    };
    struct Case {
        const char* what;
        Bytes bytes;
        // An empty list means that the reader gave up without a message of its own, and the
        // general alert is then the only one.
        std::vector<std::string> before; // what the reader said first
    };
    // Each row begins with a valid signature, so the failure comes from the contents. With
    // withBag(2, 1, 0) two elements are said to be in use where the array holds one. The last row
    // announces 0x10000000 elements and supplies one.
    const Case cases[] = {
        { "the wrong class", cat({ storedbytes::text("TUDF"), bagPart(0, 1, 0) }), { "ZClass::readClassInfo: Wrong Class." } },
        { "an invalid class", cat({ storedbytes::text("TUDF"), longBE(77), longBE(1) }),
            { "ZClass::readClassInfo: Invalid Class." } },
        { "an unregistered tag", document(tape({ cat({ longBE(12345), pause(1) }) })),
            { "ZClass::findClass: Class Was Not Registered." } },
        { "a plain element", document(tape({ slot("TapeObject", tapeObjectPart(5)) })), {} },
        { "a grow size of 0", withBag(1, 0, 0), { "ZBag::setGrowSize: GrowSize Must Be Positive!." } },
        { "a negative minimum", withBag(1, 1, -3), { "ZBag::setMinSize: MinSize Must Be Positive!." } },
        { "in use above the count", withBag(2, 1, 0), {} },
        { "a tape of plain values", document(cat({ arrayPart(1, true, longBE(5)), bagPart(1, 1, 0), record("Tape"),
                                        longBE(0), longBE(20), byte(0), byte(1) })),
            {} },
        { "a count past the file", cat({ storedbytes::text("TUDF"), arrayPart(0x10000000, false, good) }), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        questions.convertAsked = 0;
        EXPECT_FALSE(open(putOld(c.bytes)));
        std::vector<std::string> want = c.before;
        // The reader's own message comes first and the general alert after it, so the order is
        // part of the check.
        want.insert(want.end(), kNotRead.begin(), kNotRead.end());
        EXPECT_EQ(alerts(), want);
        // The questions came before the read; nothing is tried again.
        EXPECT_EQ(questions.convertAsked, 1);
        EXPECT_FALSE(projectMade());
    }
}

TEST_F(OldVersionConversionTest, AFailedWriteEndsTheOpenAfterItsAlert)
{
    // The folder the project goes in is a file: nothing can be made there.
    std::ofstream(folder / "Projects" / "Blocked") << "x";
    // A file in the place of a folder makes creation fail whatever rights the user running the
    // tests has.
    questions.directory = (folder / "Projects" / "Blocked").string();
    EXPECT_FALSE(open(putOld(document(tape({ slot("TumbalPause", pause(1)) })))));
    EXPECT_EQ(questions.convertAsked, 1);
    // The read went well, so the alert speaks of writing, and it appears once.
    EXPECT_EQ(alerts(), std::vector<std::string> { "Error while writing file: The converted project could not be saved." });
}


// A disk that fills while the media are copied: the conversion says which
// file and why in the user's words, and leaves no half-made project.
TEST_F(OldVersionConversionTest, AMediumThatCannotBeCopiedEndsTheConversionWithNothingLeft)
{
    // At 8192 bytes the medium is far over the limit of 1024 set below, so its copy must break off
    // partway.
    putMedia("ding.wav", std::string(8192, 'D'));
    // The old document is written before the limit is lowered, because the limit applies to
    // whatever file this process writes.
    const std::filesystem::path old
        = putOld(document(tape({ slot("TumbalSound", sound(fileReference("C:\\Snd\\ding.wav"), true)) })));
    struct rlimit was {};
    ::getrlimit(RLIMIT_FSIZE, &was);
    // Writing past the limit raises this signal, which ends the process by default. Ignored, it
    // lets the write fail with an error that the conversion can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = was;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the limit again
    // afterwards.
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    ErrorRecorder errors;
    // The result is kept and checked later, so that the limit is lifted before an expectation can
    // write output of its own.
    const bool opened = open(old);
    ::setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(opened);
    EXPECT_EQ(alerts(), std::vector<std::string> { "Error while writing file: These media files could not be copied "
                                                  "into the new project:\nding.wav: There is not enough room on the disk." });
    EXPECT_EQ(errors.codes(), std::vector<int32_t> {});
    EXPECT_FALSE(projectMade());
    // The cleanup removes the new project and not the folder that holds the projects.
    EXPECT_TRUE(std::filesystem::exists(folder / "Projects"));
}

}
