/*
 * Checks speech that is spoken in a replaced form but reports its progress in terms of the written
 * text. The fixture writes one exception, USA spoken as United States Of America, then builds the
 * file system, exception handler and speech support that depend on it. The tests start a speech or
 * hand it made-up word events, and a listener among its feedback targets collects the positions
 * that come out. The inner speech, which holds the spoken text, is inspected beside the outer one
 * to see that text, state and volume reach it.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/KFileSystem.h"
#include "core/KTree.h"
#include "core/KVariable.h"
#include "multimedia/KMediaFeedbackEvent.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/MediaTestSupport.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "support/StoredBytes.h"

using namespace storedbytes;

namespace {

using Words = std::vector<std::pair<int32_t, int32_t>>;

// Keeps the start and length of the word events sent to it, in order of arrival, so a test can
// compare the whole sequence at once.
class WordListener : public KThing {
public:
    bool handleEvent(KEvent& event) override
    {
        // Feedback of another kind is answered false and leaves the list untouched.
        if (!dynamic_cast<KMediaFeedbackEvent*>(&event))
            return false;
        words.push_back({ event.getParameter(KString(kWordStartParameter)).getLong(),
            event.getParameter(KString(kWordLengthParameter)).getLong() });
        return true;
    }
    Words words;
};

// The stored form of one exception: the written string first, then the spoken one, so swapping
// them would reverse the replacement.
Bytes exceptionBlock(const std::string& written, const std::string& spoken)
{
    // Both strings carry the character set that a string made from a literal gets here, so the
    // stored USA is of the same kind as the USA the tests speak.
    const int16_t set = static_cast<int16_t>(KString("x").getCharacterSet());
    return block("KSpeechException", { section(1, cat({ stringBlock(written, set), stringBlock(spoken, set) })) });
}

// Exceptions read from a fresh shared data folder, test voices over
// espeak-ng's, and the media manager's passes driving the speech.
class ExtendedSpeechTest : public ::testing::Test, public MediaFixture {
protected:
    void SetUp() override
    {
        // The class registry outlives a single test, so a name already registered is skipped. The
        // parent is looked up by name at the call and has to be registered by then.
        auto reg = [](const char* name, auto registerProc, const char* parent) {
            if (!KClass::isRegistered(name))
                registerProc(name, KClass::findClass(parent), 1);
        };
        reg("KTreeNode", &KTreeNode::registerClass, "KThing");
        reg("KTree", &KTree::registerClass, "KThing");
        reg("KSpeechException", &KSpeechException::registerClass, "KString");
        reg("KSpeechExceptionHandler", &KSpeechExceptionHandler::registerClass, "KString");
        reg("KExtendedSpeech", &KExtendedSpeech::registerClass, "KSpeech");
        // The process ID in the folder's name keeps test programs running at the same time apart.
        root_ = std::filesystem::temp_directory_path() / ("kelvaro-xspeech-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "KSpeechExceptions");
        // Three longs come before the exception block, the file's one entry.
        const Bytes file = cat({ longBE(0x4B535058), longBE(0), longBE(1),
            exceptionBlock("USA", "United States Of America") });
        std::ofstream(root_ / "KSpeechExceptions" / "KSpeechExceptions.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        ::setenv("XDG_DATA_DIRS", root_.c_str(), 1);
        // The order matters from here: the exceptions file and XDG_DATA_DIRS are in place before
        // the file system and the handler are made, and the test voices are set before the speech
        // support opens.
        KFileSystem::createFileSystem();
        KSpeechExceptionHandler::createSpeechExceptionHandler();
        speech5SetTestVoices(&voices_);
        KSpeechSupport::createSpeechSupport();
        KSpeechSupport::getSpeechSupport().open();
    }
    void TearDown() override
    {
        KSpeechSupport::getSpeechSupport().close();
        KSpeechSupport::releaseSpeechSupport();
        // The engine was given the address of voices_, a member of this fixture, so the pointer is
        // withdrawn before the fixture dies.
        speech5SetTestVoices(nullptr);
        KSpeechExceptionHandler::destroySpeechExceptionHandler();
        KFileSystem::destroyFileSystem();
        std::filesystem::remove_all(root_);
    }

    // A word event of the inner speech, as the engine would send it.
    bool innerWord(KExtendedSpeech& s, int32_t start, int32_t length, KThing* target = nullptr)
    {
        KMediaFeedbackEventPtr e(new KMediaFeedbackEvent());
        // Without a target the event seems to come from the inner speech; a test passes another
        // object to see the event refused.
        e->setTarget(target ? *target : static_cast<KThing&>(s.getInnerSpeech()));
        KVariablePtr a(new KVariable(start));
        KVariablePtr b(new KVariable(length));
        e->setParameter(KString(kWordStartParameter), *a);
        e->setParameter(KString(kWordLengthParameter), *b);
        return s.notify(*e);
    }

    // A string without text may give a null pointer, which std::string must not be built from.
    static std::string textOf(const KString& s) { return s.getText() ? s.getText() : ""; }

    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::string>> voices_ { { "Brit", "English (Great Britain)" } };
};

TEST_F(ExtendedSpeechTest, SpeaksTheSpokenFormAndReportsTheWrittenWords)
{
    KExtendedSpeechPtr s(new KExtendedSpeech());
    KThingPtr hold(new WordListener());
    auto& listener = static_cast<WordListener&>(*hold);
    s->getFeedbackTargets().append(listener);
    // The voice is the fixture's test voice; the text mixes a word that has an exception with one
    // that has none.
    s->speak(KString("Brit"), KString("USA is"));
    EXPECT_EQ(textOf(s->getInnerSpeech().getText()), "United States Of America is ");
    ASSERT_EQ(s->getState(), KAbstractMedia::Playing);
    EXPECT_EQ(s->getInnerSpeech().getState(), KAbstractMedia::Playing);
    // Speech advances in the application's passes, so the loop runs them until the state leaves
    // Playing.
    while (s->getState() == KAbstractMedia::Playing)
        app().runOnce();
    // United, States, Of, America share the written USA; is is itself.
    EXPECT_EQ(listener.words, (Words { { 0, 1 }, { 1, 2 }, { 2, 1 }, { 2, 2 }, { 4, 2 } }));
    // Once the speech has ended, no feedback target may remain on the inner speech.
    EXPECT_EQ(s->getInnerSpeech().getFeedbackTargets().getSize(), 0);
}

TEST_F(ExtendedSpeechTest, InnerWordEventsAreClampedIntoTheMap)
{
    KExtendedSpeechPtr s(new KExtendedSpeech());
    KThingPtr hold(new WordListener());
    auto& listener = static_cast<WordListener&>(*hold);
    s->getFeedbackTargets().append(listener);

    // Nothing to translate yet: the map is empty.
    EXPECT_FALSE(innerWord(*s, 0, 3));
    s->setText(KString("USA is"));
    // The map has one entry for each spoken character: "United States Of America " makes 25 and
    // "is " makes 3.
    ASSERT_EQ(s->getPositionMap().getSize(), 28);
    struct Case {
        int32_t start, length;
        bool answer;
        Words sent;
    };
    // Start and length count spoken characters, sent holds written ones. For 25 and 2 the last
    // character is 26; both ends map to 4, giving { 4, 1 }. With length 90 the last is cut to 27,
    // which maps to 5, giving { 4, 2 }.
    const Case cases[] = {
        { 7, 6, true, { { 1, 1 } } },   // States, as the engine's own length
        { 25, 2, true, { { 4, 1 } } },  // is
        { -4, 3, true, { { 0, 1 } } },  // a start below 0 is 0
        { 25, 90, true, { { 4, 2 } } }, // cut at the map's end
        { 7, 0, true, { { 1, 1 } } },   // a last before the start is the start
        { 28, 3, true, {} },            // at the end: nothing written
        { 500, 1, true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        listener.words.clear();
        // A start past the map's end is still answered true, although the listener gets nothing.
        EXPECT_EQ(innerWord(*s, c.start, c.length), c.answer);
        EXPECT_EQ(listener.words, c.sent);
    }
    listener.words.clear();
    // The same numbers are refused when the target is the outer speech instead of the inner one.
    EXPECT_FALSE(innerWord(*s, 0, 3, s.getObjectPointer()));
    KEventPtr plain(new KEvent());
    EXPECT_FALSE(s->notify(*plain));
    EXPECT_TRUE(listener.words.empty());

    // An empty text has to clear the map of the previous text, or old positions would still be
    // translated.
    s->setText(KString(""));
    EXPECT_EQ(s->getPositionMap().getSize(), 0);
    EXPECT_FALSE(innerWord(*s, 0, 1));
}

TEST_F(ExtendedSpeechTest, StatesMoveTogetherAndStopEndsAPausedSpeech)
{
    KExtendedSpeechPtr s(new KExtendedSpeech());
    s->setVoice(KString("Brit"));
    s->setText(KString("one two three four five six seven"));
    // Before the first play, stop, pause and resume change nothing: the speech stays Closed even
    // though voice and text are set.
    s->stop();
    s->pause();
    s->resume();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
    s->play();
    ASSERT_EQ(s->getState(), KAbstractMedia::Playing);
    s->pause();
    EXPECT_EQ(s->getState(), KAbstractMedia::Paused);
    EXPECT_EQ(s->getInnerSpeech().getState(), KAbstractMedia::Paused);
    // Stopping from Paused leads to Loaded, not Closed, and counts as done playing; only the
    // unload further down closes both speeches.
    s->stop();
    EXPECT_EQ(s->getState(), KAbstractMedia::Loaded);
    EXPECT_EQ(s->getInnerSpeech().getState(), KAbstractMedia::Loaded);
    EXPECT_TRUE(s->isDonePlaying());
    s->setVolume(0.25);
    EXPECT_EQ(s->getInnerSpeech().getVolume(), 0.25);
    EXPECT_EQ(s->getSpeed(), 0.5);
    s->unload();
    EXPECT_EQ(s->getState(), KAbstractMedia::Closed);
    EXPECT_EQ(s->getInnerSpeech().getState(), KAbstractMedia::Closed);
}

}
