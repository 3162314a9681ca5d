#include "MenuFixture.h"

#include "app/setup/ProgramLocalizer.h"
#include "core/KLocalizer.h"

#include <string>

namespace {

using namespace menutest;

class EditMenuTest : public MenuFixture {
protected:
    void SetUp() override
    {
        MenuFixture::SetUp();
        window().setWindowMode(TumbalWindow::StoryEditing);
        // The program's localiser with its languages, as the start-up
        // makes it.
        installProgramLocalizer(app());
    }
};

}

// The Undo item reads "Undo" and a space, or the row "Redo " with its own
// space, before the label of the last action, so that a language may word
// the two differently; the plain "Redo" key is not the menu's.
TEST_F(EditMenuTest, UndoAndRedoAreWordedByTheirOwnRowsInEachLanguage)
{
    struct Case {
        const char* language;
        const char* undo;       // the text of "Undo", null: none entered
        const char* redo;       // of "Redo "
        const char* plainRedo;  // of "Redo"
        std::string undoShown, redoShown;
    } cases[] = {
        { "English_KV", nullptr, nullptr, nullptr, "Undo ", "Redo " },
        { "Deutsch", "Widerrufen", "Wiederholen ", "Nochmal", "Widerrufen ", "Wiederholen " },
        { "Italiano", "Annulla", "Ripeti ", nullptr, "Annulla ", "Ripeti " },
    };
    KLocalizer& L = app().getLocalizer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        const int32_t column = L.getLanguageIndex(KString(c.language));
        ASSERT_GE(column, 0);
        const std::pair<const char*, const char*> rows[]
            = { { "Undo", c.undo }, { "Redo ", c.redo }, { "Redo", c.plainRedo } };
        for (const auto& [key, translated] : rows)
            if (translated)
                L.setTranslation(KString(key), column, KString(translated));
        L.setLanguage(KString(c.language));

        tape().clear();
        addStroke();
        addStroke();
        pick(edit(), EditMenu::CutID);
        KString label;
        TumbalClipboard::getTumbalClipboard().getUndoLabel(label);
        ASSERT_FALSE(label.isEmpty());
        EXPECT_EQ(open(edit())[EditMenu::UndoID], (Shown { c.undoShown + text(label), true }));
        pick(edit(), EditMenu::UndoID);
        EXPECT_EQ(open(edit())[EditMenu::UndoID], (Shown { c.redoShown + text(label), true }));
        // And back: undoing the undo is offered as Undo again.
        pick(edit(), EditMenu::UndoID);
        EXPECT_EQ(open(edit())[EditMenu::UndoID], (Shown { c.undoShown + text(label), true }));
    }
}

// Modify names the kind of the element before the position mark, and is
// offered only for kinds that have an editor; a kind beyond the known ones
// leaves the item as the last update showed it.
TEST_F(EditMenuTest, ModifyIsTitledByTheKindOfTheCurrentElement)
{
    struct Case {
        int32_t kind;
        const char* shown;
        bool enabled;
    } cases[] = {
        { TapeObject::kWait, "Modify Wait...", true },
        { TapeObject::kStroke, "Modify Color...", true },
        { TapeObject::kText, "Modify Text...", true },
        { TapeObject::kSpeech, "Modify Speech...", true },
        { TapeObject::kPause, "Modify Pause...", true },
        { TapeObject::kSound, "Modify Sound...", true },
        { TapeObject::kWipeOut, "Modify Page Transition...", true },
        { TapeObject::kMacro, "Modify Ulvo Macro...", true },
        { TapeObject::kMovie, "Modify Movie...", true },
        { TapeObject::kImage, "Modify Image...", true },
        { TapeObject::kActorAction, "Modify...", false },
        { TapeObject::kActorMotion, "Modify...", false },
        { TapeObject::kImage, "Modify Image...", true },
        // Unknown: the title stays, and the item with the menu's.
        { 13, "Modify Image...", true },
        { TapeObject::kActorMotion, "Modify...", false },
        { 40, "Modify...", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        tape().clear();
        addStroke();
        TapeObjectPtr element(new TapeObject());
        element->setType(c.kind);
        tape().insertTapeObject(*element);
        addStroke();
        tape().setPosition(2);
        ASSERT_EQ(tape().getCurrentTapeObjectType(), c.kind);
        EXPECT_EQ(open(edit())[EditMenu::ModifyID], (Shown { c.shown, c.enabled }));
    }
}

// In a frame of an actor the strokes are drawn with the brush: no colour
// dialog is offered for them, while a frame's picture keeps its editor.
TEST_F(EditMenuTest, InActorEditingAStrokeOffersNoColourDialog)
{
    struct Case {
        int32_t mode;
        int32_t kind;
        Shown shown;
    } cases[] = {
        { TumbalWindow::ActorEditing, TapeObject::kStroke, { "Modify...", false } },
        { TumbalWindow::ActorEditing, TapeObject::kImage, { "Modify Image...", true } },
        { TumbalWindow::StoryEditing, TapeObject::kStroke, { "Modify Color...", true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.title);
        window().setWindowMode(c.mode);
        tape().clear();
        TapeObjectPtr element(new TapeObject());
        element->setType(c.kind);
        tape().insertTapeObject(*element);
        tape().setPosition(1);
        EXPECT_EQ(open(edit())[EditMenu::ModifyID], c.shown);
    }
    window().setWindowMode(TumbalWindow::StoryEditing);
}
