#include "document/ProjectBytes.h"

#include "app/document/TumbalActions.h"
#include "kernel/KNativeOS.h"
#include "platform/Screen.h"
#include "support/DialogAnswerer.h"
#include "support/ErrorRecorder.h"
#include "ui/KDialogHandler.h"
#include "support/MessageBoxAnswerer.h"

#include <csignal>

#include <sys/resource.h>

using namespace tapebytes;
using platform::MessageBoxButton;

namespace {

class ActionsTest : public TapeFixture {
protected:
    void SetUp() override
    {
        TapeFixture::SetUp();
        TumbalActions::createActions();
    }
    void TearDown() override
    {
        TumbalActions::releaseActions();
        platform::setScreenSizeForTest(0, 0);
        TapeFixture::TearDown();
    }
    KFileReferencePtr documentWith(const char* name, const Bytes& bytes)
    {
        const std::filesystem::path p = folder / name;
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        KPath path;
        path.setFromNativeString(KString(p.string().c_str()));
        return KFileReferencePtr(new KFileReference(path));
    }
    TumbalActions& actions() { return TumbalActions::getActions(); }
};

TEST_F(ActionsTest, OpenedProjectBecomesCurrentAtItsSavedPosition)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape(2)));
    ASSERT_TRUE(actions().openProject(*file));
    Tape& tape = actions().getProject().getTape();
    EXPECT_EQ(tape.getPosition(), 2);
    EXPECT_FALSE(tape.hasFlag(Tape::kModified));
}

// A refused page leaves the project that was current before.
TEST_F(ActionsTest, PagesTheScreenCannotShowAreRefused)
{
    platform::setScreenSizeForTest(800, 600);
    KFileReferencePtr first = documentWith("First.TPD", projectDocument(storyTape(), 3, true, 640, 480));
    ASSERT_TRUE(actions().openProject(*first));
    TumbalProject* before = &actions().getProject();
    struct Case {
        const char* what;
        int16_t w, h;
        const char* text;
    } cases[] = {
        { "too wide", 1024, 600,
            "This document's resolution (1024x600) exceeds screen resolution (800x600); this document cannot be opened." },
        { "too high", 800, 601,
            "This document's resolution (800x601) exceeds screen resolution (800x600); this document cannot be opened." },
        { "no pixels", 0, 480, "This file is not a Tessuma Document File!" },
        { "negative", 640, -3, "This file is not a Tessuma Document File!" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MessageBoxAnswerer boxes;
        KFileReferencePtr file = documentWith("Big.TPD", projectDocument(storyTape(), 3, true, c.w, c.h));
        EXPECT_FALSE(actions().openProject(*file));
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, c.text);
        EXPECT_EQ(&actions().getProject(), before);
    }
}

TEST_F(ActionsTest, SaveChangesAnswers)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
    ASSERT_TRUE(actions().openProject(*file));
    Tape& tape = actions().getProject().getTape();
    {
        MessageBoxAnswerer boxes;
        EXPECT_EQ(actions().askSaveProjectChanges(), kAskNo);
        EXPECT_TRUE(boxes.boxes().empty());
    }
    struct Case {
        MessageBoxButton answer;
        int32_t result;
        bool saved;
    } cases[] = { { MessageBoxButton::Cancel, kAskCancel, false }, { MessageBoxButton::No, kAskNo, false },
        { MessageBoxButton::Yes, kAskYes, true } };
    for (const Case& c : cases) {
        tape.markModified();
        MessageBoxAnswerer boxes(c.answer);
        EXPECT_EQ(actions().askSaveProjectChanges(), c.result);
        ASSERT_EQ(boxes.boxes().size(), 1u);
        EXPECT_EQ(boxes.boxes()[0].text, "Save Changes To \"Story\"?");
        EXPECT_EQ(tape.hasFlag(Tape::kModified), !c.saved);
    }
}

// Yes whose save does not complete answers Cancel, so nothing that asked
// goes on to drop the changes.
TEST_F(ActionsTest, YesWithoutACompleteSaveAnswersCancel)
{
    KFileReferencePtr file = documentWith("Story.TPD", projectDocument(storyTape()));
    ASSERT_TRUE(actions().openProject(*file));
    actions().getProject().getTape().markModified();
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 64;
    ::setrlimit(RLIMIT_FSIZE, &small);
    MessageBoxAnswerer boxes(MessageBoxButton::Yes);
    ErrorRecorder errors;
    const int32_t answer = actions().askSaveProjectChanges();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(answer, kAskCancel);
    EXPECT_TRUE(actions().getProject().getTape().hasFlag(Tape::kModified));

    // A project never saved asks for its place; cancelling that saves
    // nothing.
    TumbalProjectPtr fresh(new TumbalProject());
    actions().setProject(*fresh);
    fresh->getTape().markModified();
    KDialogHandler::createDialogHandler();
    MessageBoxAnswerer more(MessageBoxButton::Yes);
    DialogAnswerer cancelled;
    EXPECT_EQ(actions().askSaveProjectChanges(), kAskCancel);
    KDialogHandler::destroyDialogHandler();
    ASSERT_EQ(more.boxes().size(), 1u);
    EXPECT_EQ(more.boxes()[0].text, "Save Changes?");
    ASSERT_EQ(cancelled.requests().size(), 1u);
    EXPECT_TRUE(fresh->getTape().hasFlag(Tape::kModified));
}

}
