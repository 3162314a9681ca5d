#include "ElementDialogFixture.h"
#include "TestSpeech.h"

#include "app/dialogs/SetVoiceSpecial.h"
#include "app/document/TumbalProject.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalText.h"
#include "kernel/KApplication.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSpeechSupport.h"
#include "speechextras/KSpeechExceptionHandler.h"

#include <chrono>
#include <string>
#include <vector>

using namespace elementtest;

namespace {

const Voices kVoices = { { "Zeta", "English (Great Britain)" }, { "Alpha", "English (America)" } };

using Names = std::vector<std::string>;

// The voice dialog as the user reaches it, from Edit > Set Voice Special,
// over a project the test puts together in memory. Without useSpeech() no
// speech support is open: the no-speech cases.
class SetVoiceSpecialTest : public ElementDialogFixture {
protected:
    void SetUp() override
    {
        useFolder("voices");
        speechData.enter(folder);
        MenuFixture::SetUp();
        SetVoiceSpecial::rememberedFrame().forget();
        giveProject();
    }
    void TearDown() override
    {
        closeDialogs();
        // The base empties the project's tape.
        if (!actions().hasProject())
            giveProject();
        ElementDialogFixture::TearDown();
        speechData.leave();
    }
    void releaseSupports() override { TestSpeech::close(); }

public:
    static TumbalActions& actions() { return TumbalActions::getTumbalActions(); }
    static void giveProject()
    {
        TumbalProjectPtr project(new TumbalProject());
        actions().setProject(*project);
        window().showProject();
    }
    // Speeches and texts are made with the program's media and exceptions;
    // Speech adds the speech support on the two test voices.
    static void startMedia(bool Speech)
    {
        if (Speech) {
            TestSpeech::open(kVoices, KSpeechSupport::SpeechAPI5);
            return;
        }
        KSpeechExceptionHandler::createSpeechExceptionHandler();
        KMediaManager::createMediaManager();
    }
    static void speech(const char* Voice)
    {
        TumbalSpeechPtr s(new TumbalSpeech());
        s->setText(KString("Hi"));
        s->setVoice(KString(Voice));
        story().insertTapeObject(*s);
    }
    static void textSpoken(const char* Voice, bool Spoken = true)
    {
        TumbalTextPtr t(new TumbalText());
        t->setVoice(KString(Voice));
        t->setUseSpeech(Spoken);
        story().insertTapeObject(*t);
    }
    static void pause()
    {
        TumbalPausePtr p(new TumbalPause());
        story().insertTapeObject(*p);
    }
    static SetVoiceSpecial& openDialog() { return opened<SetVoiceSpecial>(edit(), EditMenu::SetVoiceSpecialID); }
    static Names items(const KLabelPopUpListControl& List)
    {
        Names out;
        for (long i = 1; i <= List.getNumberOfItems(); ++i) {
            List.getListControl().selectItem(i);
            out.push_back(text(List.getSelectedItem()));
        }
        return out;
    }
    static bool listed(SetVoiceSpecial& D)
    {
        return KApplication::getApplication()->getIdleTasks().has(static_cast<KThing&>(D));
    }
    // The voice of each speech and text of the story, in tape order.
    static Names voices()
    {
        Names out;
        for (int32_t i = 0; i < story().getSize(); ++i) {
            const TapeObject& e = story().getTapeObjectAt(i);
            if (e.getType() == TapeObject::kSpeech)
                out.push_back(text(static_cast<const TumbalSpeech&>(e).getVoice()));
            else if (e.getType() == TapeObject::kText)
                out.push_back(text(static_cast<const TumbalText&>(e).getVoice()));
        }
        return out;
    }

    TestSpeech speechData;
};

}

TEST_F(SetVoiceSpecialTest, TheControlsStandInTheirPlacesAndStartAsTheUserNeedsThem)
{
    startMedia(false);
    MessageBoxAnswerer boxes;
    SetVoiceSpecial& D = openDialog();
    EXPECT_EQ(text(D.getTitle()), "Set Voice Special");
    EXPECT_EQ(text(D.getHeadline().getText()), "Overwrite Globally All Voice Elements");
    EXPECT_EQ(text(D.getCurrentVoicePopup().getLabel()), "Current Voice:");
    EXPECT_EQ(text(D.getNewVoicePopup().getLabel()), "New Voice:");
    EXPECT_EQ(text(D.getTestTextField().getLabel()), "Test Text:");
    EXPECT_EQ(text(D.getTestTextField().getText()), "Hello, I'm talking to you!");
    EXPECT_EQ(text(D.getTestButton().getTitle()), "Test");
    ASSERT_TRUE(D.hasOKButton());
    EXPECT_EQ(text(dynamic_cast<KPushButtonControl&>(D.getOKButton()).getTitle()), "Overwrite!");
    EXPECT_TRUE(D.getOKButton().isEnabled());
    EXPECT_TRUE(D.getSpeechBox().isSelected());
    EXPECT_TRUE(D.getTextBox().isSelected());
    EXPECT_FALSE(D.getSpecificVoiceBox().isSelected());
    EXPECT_FALSE(D.getCurrentVoicePopup().isEnabled());
    EXPECT_FALSE(D.getTestButton().isEnabled());
    // Top to bottom, left edges aligned, 14 apart; Test right of the text.
    const KControl* column[] = { &D.getHeadline(), &D.getSpeechBox(), &D.getTextBox(), &D.getSpecificVoiceBox(),
        &D.getCurrentVoicePopup(), &D.getNewVoicePopup(), &D.getTestTextField() };
    EXPECT_EQ(column[0]->getFrame().getX(), 16);
    EXPECT_EQ(column[0]->getFrame().getY(), 16);
    for (size_t i = 1; i < std::size(column); ++i) {
        SCOPED_TRACE(i);
        const KGraphicRectangle above = column[i - 1]->getFrame(), here = column[i]->getFrame();
        EXPECT_EQ(here.getX(), 16);
        EXPECT_EQ(here.getWidth(), 300);
        EXPECT_EQ(here.getY(), above.getY() + above.getHeight() + 14);
    }
    const KGraphicRectangle field = D.getTestTextField().getFrame(), button = D.getTestButton().getFrame();
    EXPECT_EQ(button.getX(), field.getX() + field.getWidth() + 14);
    EXPECT_EQ(button.getY(), field.getY() + (field.getHeight() - button.getHeight()) / 2);
    EXPECT_EQ(D.getIcon().getSize(), KGraphicSize(48, 48));
}

// Each click on a box, in order, and what the dialog then offers. Overwrite!
// follows the two apply boxes alone, with speech or without it; Current
// Voice follows the specific-voice box.
TEST_F(SetVoiceSpecialTest, OverwriteFollowsTheApplyBoxesWithOrWithoutSpeech)
{
    enum Box { SpeechBox, TextBox, SpecificBox };
    struct Step {
        Box clicked;
        bool overwrite, current;
    } steps[] = {
        { SpeechBox, true, false },
        { TextBox, false, false },
        { SpecificBox, false, true },
        { TextBox, true, true },
        { SpeechBox, true, true },
        { SpecificBox, true, false },
        { TextBox, true, false },
        { SpeechBox, false, false },
        { SpeechBox, true, false },
    };
    for (bool withSpeech : { false, true }) {
        SCOPED_TRACE(withSpeech ? "with speech" : "without speech");
        startMedia(withSpeech);
        MessageBoxAnswerer boxes;
        SetVoiceSpecial& D = openDialog();
        ASSERT_EQ(D.isSpeechAvailable(), withSpeech);
        KCheckBoxControl* box[] = { &D.getSpeechBox(), &D.getTextBox(), &D.getSpecificVoiceBox() };
        for (const Step& s : steps) {
            click(*box[s.clicked]);
            EXPECT_EQ(D.getOKButton().isEnabled(), s.overwrite)
                << "after box " << s.clicked << ": " << D.getSpeechBox().isSelected() << D.getTextBox().isSelected();
            EXPECT_EQ(D.getCurrentVoicePopup().isEnabled(), s.current);
        }
        click(D.getCancelButton());
        TestSpeech::close();
    }
}

// Current Voice lists what the speeches and the spoken texts use, in tape
// order, each exact text once; nothing without a project or a tape to read.
TEST_F(SetVoiceSpecialTest, CurrentVoiceListsTheVoicesInUseInTapeOrder)
{
    startMedia(false);
    struct Case {
        const char* what;
        void (*build)();
        Names listed;
    } cases[] = {
        { "speeches B, A, B and spoken text C",
            [] {
                speech("B");
                speech("A");
                speech("B");
                textSpoken("C");
            },
            { "B", "A", "C" } },
        { "texts not spoken, pauses and case",
            [] {
                textSpoken("Quiet", false);
                pause();
                speech("anna");
                textSpoken("Anna");
                textSpoken("anna");
                speech("");
            },
            { "anna", "Anna", "" } },
        { "an empty tape", [] {}, {} },
        { "no project", [] { actions().releaseProject(); }, {} },
        { "a project without a tape", [] { actions().getProject().resetTape(); }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        giveProject();
        c.build();
        MessageBoxAnswerer boxes;
        SetVoiceSpecial& D = openDialog();
        EXPECT_EQ(items(D.getCurrentVoicePopup()), c.listed);
        click(D.getCancelButton());
    }
    giveProject();
}

// Overwrite! gives the new voice to the elements the boxes name, and only
// to those speaking the chosen current voice when asked, compared exactly;
// a text is changed whether it speaks or not.
TEST_F(SetVoiceSpecialTest, OverwriteGivesTheNewVoiceToTheElementsTheBoxesName)
{
    startMedia(false);
    // speech Anna, spoken text Anna, quiet text Bert, speech anna, spoken
    // text Carl; Current Voice lists Anna, anna, Carl.
    struct Case {
        bool speech, text, specific;
        long current;
        Names after;
    } cases[] = {
        { true, true, false, 0, { "Fred", "Fred", "Fred", "Fred", "Fred" } },
        { true, false, false, 0, { "Fred", "Anna", "Bert", "Fred", "Carl" } },
        { false, true, false, 0, { "Anna", "Fred", "Fred", "anna", "Fred" } },
        { true, true, true, 1, { "Fred", "Fred", "Bert", "anna", "Carl" } },
        { true, true, true, 2, { "Anna", "Anna", "Bert", "Fred", "Carl" } },
        { true, false, true, 1, { "Fred", "Anna", "Bert", "anna", "Carl" } },
        { false, true, true, 3, { "Anna", "Anna", "Bert", "anna", "Fred" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.speech) + std::to_string(c.text) + std::to_string(c.specific) + " "
            + std::to_string(c.current));
        giveProject();
        speech("Anna");
        textSpoken("Anna");
        textSpoken("Bert", false);
        pause();
        speech("anna");
        textSpoken("Carl");
        story().clearFlag(Tape::kModified);
        MessageBoxAnswerer boxes;
        SetVoiceSpecial& D = openDialog();
        ASSERT_EQ(items(D.getCurrentVoicePopup()), (Names { "Anna", "anna", "Carl" }));
        if (!c.speech)
            click(D.getSpeechBox());
        if (!c.text)
            click(D.getTextBox());
        if (c.specific) {
            click(D.getSpecificVoiceBox());
            choose(D.getCurrentVoicePopup(), c.current);
        }
        click(D.getOKButton());
        EXPECT_EQ(front<SetVoiceSpecial>(), nullptr);
        EXPECT_EQ(voices(), c.after);
        EXPECT_TRUE(story().hasFlag(Tape::kModified));
    }
}

// Cancel and the close box change nothing; neither does Overwrite! without
// a project, nor with a specific voice on a tape using none, except for
// elements whose voice is empty.
TEST_F(SetVoiceSpecialTest, CancelCloseBoxAndNothingToMatchChangeNothing)
{
    startMedia(false);
    struct Case {
        const char* what;
        void (*act)(SetVoiceSpecial&);
    } ways[] = {
        { "Cancel", [](SetVoiceSpecial& D) { click(D.getCancelButton()); } },
        { "the close box", [](SetVoiceSpecial& D) { closeBox(D); } },
        { "no box checked, closed",
            [](SetVoiceSpecial& D) {
                click(D.getSpeechBox());
                click(D.getTextBox());
                closeBox(D);
            } },
    };
    for (const Case& w : ways) {
        SCOPED_TRACE(w.what);
        giveProject();
        speech("Anna");
        textSpoken("Bert", false);
        story().clearFlag(Tape::kModified);
        MessageBoxAnswerer boxes;
        w.act(openDialog());
        EXPECT_EQ(front<SetVoiceSpecial>(), nullptr);
        EXPECT_EQ(voices(), (Names { "Anna", "Bert" }));
        EXPECT_FALSE(story().hasFlag(Tape::kModified));
    }

    // Only quiet texts: nothing is listed, and the empty current voice
    // matches only an empty voice.
    giveProject();
    textSpoken("Bert", false);
    textSpoken("", false);
    MessageBoxAnswerer boxes;
    SetVoiceSpecial& D = openDialog();
    click(D.getSpecificVoiceBox());
    EXPECT_EQ(D.getCurrentVoicePopup().getNumberOfItems(), 0);
    click(D.getOKButton());
    EXPECT_EQ(voices(), (Names { "Bert", "Fred" }));

    // The project gone while the dialog is open.
    SetVoiceSpecial& late = openDialog();
    actions().releaseProject();
    click(late.getOKButton());
    EXPECT_EQ(front<SetVoiceSpecial>(), nullptr);
}

// The installed voices sorted, the last used one selected when installed;
// a voice chosen becomes the test sentence's voice.
TEST_F(SetVoiceSpecialTest, NewVoiceListsTheInstalledVoicesWithTheLastUsedSelected)
{
    startMedia(true);
    struct Case {
        const char* lastUsed;
        const char* selected;
    } cases[] = { { "Zeta", "Zeta" }, { "Alpha", "Alpha" }, { "Nobody", "Alpha" }, { "", "Alpha" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastUsed);
        app().setLastUsedVoice(KString(c.lastUsed));
        SetVoiceSpecial& D = openDialog();
        EXPECT_EQ(text(D.getNewVoicePopup().getSelectedItem()), c.selected);
        EXPECT_EQ(items(D.getNewVoicePopup()), (Names { "Alpha", "Zeta" }));
        click(D.getCancelButton());
    }
    app().setLastUsedVoice(KString("Alpha"));
    speech("Alpha");
    SetVoiceSpecial& D = openDialog();
    choose(D.getNewVoicePopup(), 2);
    EXPECT_EQ(text(D.getTestSpeech().getInnerSpeech().getVoice()), "Zeta");
    click(D.getOKButton());
    EXPECT_EQ(voices(), (Names { "Zeta" }));
}

// Without an engine the user is told once a run; Test stays off and the
// list holds "Fred", which Overwrite! still gives.
TEST_F(SetVoiceSpecialTest, WithoutSpeechTheUserIsToldOnceAndFredIsGiven)
{
    startMedia(false);
    speech("Anna");
    MessageBoxAnswerer boxes;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SetVoiceSpecial& D = openDialog();
        EXPECT_FALSE(D.isSpeechAvailable());
        EXPECT_FALSE(D.getTestButton().isEnabled());
        EXPECT_EQ(items(D.getNewVoicePopup()), (Names { "Fred" }));
        // Even pressed, Test speaks nothing.
        D.getTestButton().enable();
        click(D.getTestButton());
        EXPECT_FALSE(D.isTesting());
        EXPECT_FALSE(listed(D));
        click(D.getOKButton());
    }
    EXPECT_EQ(voices(), (Names { "Fred" }));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "No Speech Synthesis is installed!");
}

// Test speaks the field's text without its leading spaces in the new voice
// and locks both while it speaks; Test again, Cancel, Overwrite! and the
// close box each stop it and take the dialog out of the idle tasks.
TEST_F(SetVoiceSpecialTest, TestSpeaksInTheNewVoiceAndEveryWayOutStopsIt)
{
    startMedia(true);
    speech("Zeta");
    struct Way {
        const char* name;
        void (*leave)(SetVoiceSpecial&);
        bool closes;
    } ways[] = {
        { "Stop", [](SetVoiceSpecial& D) { click(D.getTestButton()); }, false },
        { "Cancel", [](SetVoiceSpecial& D) { click(D.getCancelButton()); }, true },
        { "Overwrite!", [](SetVoiceSpecial& D) { click(D.getOKButton()); }, true },
        { "the close box", [](SetVoiceSpecial& D) { closeBox(D); }, true },
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        SetVoiceSpecial& D = openDialog();
        ASSERT_TRUE(D.isSpeechAvailable());
        SetVoiceSpecialPtr hold(D);
        KExtendedSpeechPtr voice(D.getTestSpeech());
        choose(D.getNewVoicePopup(), 1);
        type(D.getTestTextField().getEditControl(), "  one two three four five six seven eight nine ten");
        click(D.getTestButton());
        ASSERT_TRUE(voice->isPlaying());
        EXPECT_TRUE(D.isTesting());
        EXPECT_TRUE(listed(D));
        EXPECT_EQ(text(D.getTestTextField().getText()), "one two three four five six seven eight nine ten");
        EXPECT_EQ(text(voice->getText()), "one two three four five six seven eight nine ten");
        EXPECT_EQ(text(voice->getInnerSpeech().getVoice()), "Alpha");
        EXPECT_DOUBLE_EQ(voice->getInnerSpeech().getVolume(), 1.0);
        EXPECT_EQ(text(D.getTestButton().getTitle()), "Stop");
        EXPECT_FALSE(D.getNewVoicePopup().isEnabled());
        EXPECT_FALSE(D.getTestTextField().isEnabled());
        w.leave(D);
        EXPECT_FALSE(voice->isPlaying());
        EXPECT_FALSE(listed(D));
        EXPECT_EQ(front<SetVoiceSpecial>() == nullptr, w.closes);
        if (!w.closes) {
            EXPECT_EQ(text(D.getTestButton().getTitle()), "Test");
            EXPECT_TRUE(D.getNewVoicePopup().isEnabled());
            EXPECT_TRUE(D.getTestTextField().isEnabled());
            click(D.getCancelButton());
        }
    }
    // Only Overwrite! changed the speech.
    EXPECT_EQ(voices(), (Names { "Alpha" }));
}

TEST_F(SetVoiceSpecialTest, ASentenceThatEndsByItselfUnlocksTheDialog)
{
    startMedia(true);
    SetVoiceSpecial& D = openDialog();
    type(D.getTestTextField().getEditControl(), "Hi");
    click(D.getTestButton());
    ASSERT_TRUE(listed(D));
    // Waited for, not timed: a generous deadline only against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (listed(D) && std::chrono::steady_clock::now() < deadline)
        KApplication::getApplication()->waitAndPollEvents();
    EXPECT_FALSE(listed(D));
    EXPECT_FALSE(D.isTesting());
    EXPECT_EQ(text(D.getTestButton().getTitle()), "Test");
    EXPECT_TRUE(D.getNewVoicePopup().isEnabled());
    EXPECT_TRUE(D.getTestTextField().isEnabled());
    EXPECT_EQ(front<SetVoiceSpecial>(), &D);

    // Spaces only: the field and the sentence are empty.
    type(D.getTestTextField().getEditControl(), "   ");
    click(D.getTestButton());
    EXPECT_EQ(text(D.getTestTextField().getText()), "");
    EXPECT_EQ(text(D.getTestSpeech().getText()), "");
}

// The user's own speed applies to the test unless it is the normal 50 % or
// was never set.
TEST_F(SetVoiceSpecialTest, TheTestSpeaksAtTheUsersOwnSpeed)
{
    startMedia(true);
    struct Case {
        bool custom;
        int16_t percent;
        bool own;
    } cases[] = { { true, 30, true }, { true, 50, false }, { true, -1, false }, { false, 30, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.percent) + (c.custom ? " custom" : ""));
        app().setCustomSpeechSpeed(c.custom);
        app().setSpeechSpeed(c.percent);
        SetVoiceSpecial& D = openDialog();
        KExtendedSpeechPtr voice(D.getTestSpeech());
        const double before = voice->getInnerSpeech().getStoredSpeed();
        click(D.getTestButton());
        EXPECT_DOUBLE_EQ(voice->getInnerSpeech().getStoredSpeed(), c.own ? c.percent / 100.0 : before);
        click(D.getCancelButton());
    }
}

// Each choice of the item is a dialog of its own, as the user left none:
// while one is open the menu is greyed, and the next starts afresh.
TEST_F(SetVoiceSpecialTest, TheMenuItemOpensAFreshDialogEachTime)
{
    startMedia(false);
    MessageBoxAnswerer boxes;
    SetVoiceSpecialPtr first(openDialog());
    click(first->getSpecificVoiceBox());
    ASSERT_TRUE(first->getSpecificVoiceBox().isSelected());
    EXPECT_FALSE(open(edit())[EditMenu::SetVoiceSpecialID].enabled);
    click(first->getCancelButton());
    SetVoiceSpecialPtr second(openDialog());
    EXPECT_NE(first.getObjectPointer(), second.getObjectPointer());
    EXPECT_FALSE(first->isOpen());
    EXPECT_TRUE(second->isOpen());
    EXPECT_FALSE(second->getSpecificVoiceBox().isSelected());
    EXPECT_FALSE(second->getCurrentVoicePopup().isEnabled());
}
