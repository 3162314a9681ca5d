// The player opening a project: the page checked against the screen or
// the display mode it would present, the second read after a failed one,
// a newer document, and a folder it may not write to.
#include "PlayerStartFixture.h"

#include "kernel/KTimer.h"

#include <sys/stat.h>

using namespace playertest;

namespace {

// Writes the good document over the damaged one when its timer fires.
class LateWriter : public KThing {
public:
    void handleTimer(KTimer&) override
    {
        PlayerStartFixture::writePauses(target, 20);
        written = true;
    }
    fs::path target;
    bool written = false;
};

class PlayerOpeningTest : public PlayerStartFixture {
protected:
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(root / "story", fs::perms::owner_all, ignored);
        PlayerStartFixture::TearDown();
    }
    static std::string refusal(int W, int H, int SW, int SH)
    {
        return "This document's resolution (" + std::to_string(W) + "x" + std::to_string(H)
            + ") exceeds screen resolution (" + std::to_string(SW) + "x" + std::to_string(SH)
            + "); this document cannot be opened.";
    }
    static KFileReferencePtr referenceTo(const fs::path& P)
    {
        KPath path;
        path.setFromNativeString(KString(P.string().c_str()));
        return KFileReferencePtr(new KFileReference(path));
    }
};

}

// The page is checked against the screen in modes 0 and 1 and against the
// smallest display mode holding it in mode 2 (0 x 0 when there is none);
// a refused project leaves the one shown before.
TEST_F(PlayerOpeningTest, ThePageIsCheckedAgainstTheScreenOrTheModeItWouldPresent)
{
    platform::setScreenSizeForTest(800, 600);
    struct Case {
        const char* what;
        const char* mode;
        int16_t w, h;
        std::string refused; // empty: opened
    };
    const Case cases[] = {
        { "a window's page on the screen", "/W", 800, 600, "" },
        { "a window's page too wide", "/W", 1024, 600, refusal(1024, 600, 800, 600) },
        { "the backdrop's page too high", "/B", 640, 700, refusal(640, 700, 800, 600) },
        { "a small page in mode 2", "/F", 640, 480, "" },
        { "a page between two modes", "/F", 700, 500, "" },
        { "no mode holds the page", "/F", 1024, 768, refusal(1024, 768, 0, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path shown = root / "story" / "Shown.TPD";
        writePauses(shown, 60000);
        const fs::path story = root / "story" / "Story.TPD";
        writePauses(story, 20, c.w, c.h);
        start(shown.string() + " /W");
        ASSERT_TRUE(actions().hasProject());
        TumbalProject* before = &actions().getProject();
        actions().getProject().getTape().stop();
        window().leavePlayState();
        app().setEditingWindowMode(c.mode[1] == 'W' ? 0 : c.mode[1] == 'B' ? 1 : 2);
        KFileReferencePtr file = referenceTo(story);
        const bool opened = actions().openProject(*file);
        EXPECT_EQ(opened, c.refused.empty());
        if (c.refused.empty()) {
            EXPECT_EQ(boxesWith("exceeds"), 0);
        } else {
            ASSERT_EQ(answerer.boxes().size(), 1u);
            EXPECT_EQ(answerer.boxes()[0].text, c.refused);
            EXPECT_EQ(answerer.boxes()[0].caption, "Kelvaro");
            EXPECT_EQ(&actions().getProject(), before);
        }
        end();
        answerer.clear();
    }
}

// A document that cannot be read is read once more after a second, events
// going on meanwhile: written in that second, it opens without a word;
// still damaged, one box says so and the empty page stays.
TEST_F(PlayerOpeningTest, AFailedReadIsRepeatedOnceAfterASecond)
{
    const fs::path story = root / "story" / "Story.TPD";
    for (const bool fixedInTime : { true, false }) {
        SCOPED_TRACE(fixedInTime ? "written in time" : "still damaged");
        std::ofstream(story, std::ios::binary) << "TUDF and nothing else";
        start();
        KPtrOf<LateWriter, KThingPtr> writer(new LateWriter());
        writer->target = story;
        KTimerPtr timer(new KTimer());
        timer->setPeriod(300);
        timer->setRepeat(0);
        timer->setTarget(*writer);
        if (fixedInTime)
            timer->start();
        KFileReferencePtr file = referenceTo(story);
        EXPECT_EQ(actions().openProject(*file), fixedInTime);
        timer->stop();
        timer->resetTarget();
        EXPECT_EQ(writer->written, fixedInTime);
        EXPECT_EQ(boxesWith("This file is not a Kelvaro Document File!"), fixedInTime ? 0 : 1);
        EXPECT_EQ(actions().hasProject(), fixedInTime);
        end();
        answerer.clear();
    }
}

// A document of a newer version opens with what was read, after a box.
TEST_F(PlayerOpeningTest, ANewerDocumentOpensAfterABox)
{
    using namespace tapebytes;
    const fs::path story = root / "story" / "Story.TPD";
    writeProject(story, { { "TumbalPause", pauseBlock(20) } }, 640, 480, 4);
    start(story.string() + " /W");
    EXPECT_EQ(boxesWith("It seams that this project is of a newer version; some data was ignored"), 1);
    ASSERT_TRUE(actions().hasProject());
    EXPECT_EQ(actions().getProject().getTape().getSize(), 1);
}

// A published folder nobody may write to plays all the same.
TEST_F(PlayerOpeningTest, AReadOnlyFolderPlays)
{
    const fs::path story = root / "story" / "data.TPD";
    writePauses(story, 20);
    fs::permissions(root / "story", fs::perms::owner_read | fs::perms::owner_exec);
    start(story.string() + " /W");
    ASSERT_TRUE(actions().hasProject());
    EXPECT_TRUE(answerer.boxes().empty());
    EXPECT_EQ(window().getMode(), TumbalWindow::Playing);
    EXPECT_FALSE(fs::exists(root / "story" / "Media"));
}
