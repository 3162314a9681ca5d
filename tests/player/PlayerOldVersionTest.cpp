// Old-version documents and damaged projects in a published folder, opened
// by the player: read into a tape in memory, or the open's one message, and
// never a question, a new project or any other write.
#include "PlayerStartFixture.h"

#include "../legacy/ConversionFixture.h"

#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "platform/Clock.h"

using namespace playertest;

namespace {

// Time runs 50 ms a look, so the second read's wait passes at once.
uint32_t quickTicks()
{
    static uint32_t now = 1000;
    return now += 50;
}

const char* const kNotADocument = "This file is not a Kelvaro Document File!";

class PlayerOldVersionTest : public PlayerStartFixture {
protected:
    void SetUp() override
    {
        PlayerStartFixture::SetUp();
        platform::setTickSource(&quickTicks);
        fs::create_directories(root / "story" / "Media");
        // Every file the documents name is there: no dialog asks for one.
        for (const char* name : { "ding.wav", "passwd", "x.bmp" })
            std::ofstream(root / "story" / "Media" / name) << "MEDIA";
    }
    void TearDown() override
    {
        platform::setTickSource(nullptr);
        PlayerStartFixture::TearDown();
    }
    static void put(const fs::path& P, const Bytes& B)
    {
        std::ofstream(P, std::ios::binary).write(reinterpret_cast<const char*>(B.data()), std::streamsize(B.size()));
    }
    bool open(const fs::path& P)
    {
        KPath path;
        path.setFromNativeString(KString(P.string().c_str()));
        KFileReferencePtr file(new KFileReference(path));
        return actions().openProject(*file);
    }
    // Everything but the settings store and the document under test.
    std::map<std::string, std::string> tree() const { return treeOf(root / "story"); }
};

Bytes wholeOldDocument()
{
    using namespace legacytest;
    return document(tape({ slot("TumbalPause", pause(2)),
        slot("TumbalSound", sound(fileReference("C:\\Stories\\Media\\ding.wav"), true)),
        slot("TumbalSound", sound(fileReference("..\\..\\etc\\passwd"), false)),
        slot("TumbalSpeech", speech("hello", "v", false)),
        slot("WipeOut", wipeOut(colorObject(1, 1, 1), fileReference("x.bmp"), 2, 1)) },
        0, 30, true));
}

}

// A whole old document opens without a question: converted in memory, its
// files named in the Media folder beside it, whatever path they had,
// nothing copied, no project made.
TEST_F(PlayerOldVersionTest, AnOldDocumentPlaysFromItsFolderAndNothingIsWritten)
{
    start();
    const fs::path old = root / "story" / "Old.TUO";
    put(old, wholeOldDocument());
    const auto before = tree();
    ASSERT_TRUE(open(old));
    EXPECT_TRUE(answerer.boxes().empty());
    EXPECT_EQ(tree(), before);
    const Tape& story = actions().getProject().getTape();
    ASSERT_EQ(story.getSize(), 5);
    EXPECT_EQ(story.getPageSize().getWidth(), 640);
    EXPECT_EQ(story.getPageSize().getHeight(), 480);
    EXPECT_TRUE(story.hasFlag(Tape::kLooping));
    EXPECT_EQ(story.getTimerInterval(), 20);
    const fs::path media = root / "story" / "Media";
    struct Expected {
        int32_t index;
        fs::path file;
    };
    for (const Expected& e : { Expected { 1, media / "ding.wav" }, Expected { 2, media / "passwd" } }) {
        SCOPED_TRACE(e.index);
        const auto* sound = dynamic_cast<const TumbalSound*>(&story.getTapeObjectAt(e.index));
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->getFileReference().getNativeText(), e.file.string());
    }
    EXPECT_TRUE(dynamic_cast<const TumbalSpeech*>(&story.getTapeObjectAt(3)));
}

// Damaged old documents and projects: the open's message once (a file that
// does not begin as a document is read a second time first, silently);
// never a crash, a question, a write, or a story converted from what a
// damaged reader left, as the editor refuses it too.
TEST_F(PlayerOldVersionTest, DamagedFilesGiveTheMessageOnceAndWriteNothing)
{
    using namespace legacytest;
    const Bytes whole = wholeOldDocument();
    struct Case {
        const char* what;
        const char* name;
        Bytes bytes;
    };
    std::vector<Case> cases = {
        { "an old file of another kind", "Old.TUO", cat({ storedbytes::text("TUCP"), Bytes(40, 0) }) },
        { "an empty old file", "Old.TUO", {} },
        { "three bytes", "Old.TUO", storedbytes::text("TUD") },
        { "the signature alone", "Old.TUO", storedbytes::text("TUDF") },
        { "an unregistered tag", "Old.TUO", document(tape({ cat({ longBE(12345), pause(1) }) })) },
        { "a count past the file", "Old.TUO",
            cat({ storedbytes::text("TUDF"), arrayPart(0x10000000, false, slot("TumbalPause", pause(1))) }) },
        // Regression: the conversion indexed the values as elements, a fatal stop.
        { "a tape stored as values", "Old.TUO",
            document(cat({ arrayPart(2, true, cat({ longBE(5), longBE(7) })), bagPart(2, 1, 0), record("Tape"),
                longBE(0), longBE(30), byte(0), byte(1) })) },
        { "a project of noise", "data.TPD", Bytes(300, 0xA5) },
        { "an empty project", "data.TPD", {} },
        { "a project's signature alone", "data.TPD", storedbytes::text("TUDF") },
    };
    for (size_t cut : { size_t(9), whole.size() / 2, whole.size() - 1 })
        cases.push_back({ "a cut old document", "Old.TUO", Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(cut)) });
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerer.clear();
        const fs::path file = root / "story" / c.name;
        put(file, c.bytes);
        const auto before = tree();
        EXPECT_FALSE(open(file));
        EXPECT_EQ(tree(), before);
        // The old reader may have named an unknown class first.
        ASSERT_FALSE(answerer.boxes().empty());
        EXPECT_EQ(answerer.boxes().back().text, kNotADocument);
        EXPECT_EQ(boxesWith(kNotADocument), 1);
        fs::remove(file);
    }
}

// Started by path as "Start Here!" is, a damaged "data" gives its message
// and the player stays, writing nothing.
TEST_F(PlayerOldVersionTest, ADamagedDataProjectStartedByPathGivesItsMessage)
{
    const fs::path data = root / "story" / "data.TPD";
    put(data, Bytes(64, 0x5A));
    const auto before = tree();
    start(data.string());
    EXPECT_EQ(boxesWith(kNotADocument), 1);
    EXPECT_FALSE(actions().hasProject());
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(app().quitRequests, 0);
}
