/*
 * Checks two editors, one for a folder and one for a file, each made of a label, a text field and
 * a browse button. Some tests work on loose editors and look at layout, start values and the path
 * made from typed text. Others place an editor in an ArrivalWindow, which records the actions that
 * reach the owner, and let a DialogAnswerer reply in place of the user when the browse button is
 * clicked. The fixture gives each test its own folder tree on disk and a dialog handler.
 */
#include "WidgetsFixture.h"

#include "core/KFileType.h"
#include "core/KPath.h"
#include "platform/FileSystem.h"
#include "support/DialogAnswerer.h"
#include "ui/KDialogHandler.h"
#include "widgets/KDirectoryPathEditingControl.h"
#include "widgets/KFilePathEditingControl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace widgetstest;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

// A KString may hand out a null text, which becomes an empty string here. Otherwise the length
// decides how much is copied, not a terminating zero.
std::string text(const KString& S) { return S.getText() ? std::string(S.getText(), size_t(S.getLength())) : ""; }

class PathEditorsTest : public ::testing::Test, public WidgetsFixture {
protected:
    PathEditorsTest()
    {
        KDialogHandler::createDialogHandler();
        // The process id in the name keeps test runs that go on at the same time apart. Whatever
        // an earlier process with the same id left there is removed before the folders are made.
        root = fs::temp_directory_path() / ("path-editors-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "start");
        fs::create_directories(root / "chosen");
    }
    ~PathEditorsTest() override
    {
        // File types are registered through static calls and so outlive a single test. Without
        // this the kinds of one test would still be known in the next.
        KFileTypeHandler::removeAll();
        KDialogHandler::destroyDialogHandler();
        fs::remove_all(root);
    }

    template <class Editor> Editor& placed(ArrivalWindow& W, int16_t width = 300)
    {
        auto* E = new Editor();
        // The height is taken from the new editor, so it keeps the one it was built with and just
        // the width is chosen here.
        return place(W, E, KGraphicRectangle(10, 10, width, E->getHeight()));
    }

    // Arrivals at the window other than the editor's parts' own kinds.
    static std::vector<std::pair<int32_t, const KControl*>> arrivalsOf(const ArrivalWindow& W)
    {
        // The pairs keep the order of arrival, so comparing two lists checks the sequence as well
        // as the content.
        std::vector<std::pair<int32_t, const KControl*>> out;
        for (const Arrival& a : W.arrivals)
            out.emplace_back(a.type, a.control);
        return out;
    }

    fs::path root;
};

TEST_F(PathEditorsTest, BothEditorsLayTheirPartsOutFromTheLabelWidthAndSize)
{
    struct Case {
        int16_t width, height;
        uint16_t labelWidth;
        const char *label, *field, *button;
    };
    // Frames read left, top, width, height. The button is 80 wide at the right edge, and gaps of 6
    // lie on both sides of the field. For width 252 and label 64 the field starts at 64 + 6 = 70,
    // the button at 252 - 80 = 172, and the field gets 172 - 6 - 70 = 96. Parts are centred
    // vertically: at height 40 the 20 high label sits at 10 and the 22 high field at 9. In the
    // last row 20 - 6 - 70 is negative and becomes 0.
    const Case cases[] = {
        { 252, 22, 64, "0,1,64,20", "70,0,96,22", "172,1,80,20" },
        { 400, 22, 100, "0,1,100,20", "106,0,208,22", "320,1,80,20" },
        { 300, 40, 50, "0,10,50,20", "56,9,158,22", "220,10,80,20" },
        // Narrower than its parts: the field gets no width, never a negative one.
        { 100, 22, 64, "0,1,64,20", "70,0,0,22", "20,1,80,20" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " label " + std::to_string(c.labelWidth));
        KDirectoryPathEditingControlPtr folder(new KDirectoryPathEditingControl());
        KFilePathEditingControlPtr file(new KFilePathEditingControl());
        for (KControl* editor : { static_cast<KControl*>(folder.getObjectPointer()), static_cast<KControl*>(file.getObjectPointer()) }) {
            editor->setSize(KGraphicSize(c.width, c.height));
        }
        folder->setLabelWidth(c.labelWidth);
        file->setLabelWidth(c.labelWidth);
        EXPECT_EQ(rect(folder->getLabelControl().getFrame()), c.label);
        EXPECT_EQ(rect(folder->getEditControl().getFrame()), c.field);
        EXPECT_EQ(rect(folder->getBrowseButton().getFrame()), c.button);
        EXPECT_EQ(rect(file->getLabelControl().getFrame()), c.label);
        EXPECT_EQ(rect(file->getEditControl().getFrame()), c.field);
        EXPECT_EQ(rect(file->getBrowseButton().getFrame()), c.button);
    }
}

TEST_F(PathEditorsTest, EditorsStartAsOneUnfocusableRowWithTheirLabelAndButton)
{
    KDirectoryPathEditingControlPtr folder(new KDirectoryPathEditingControl());
    KFilePathEditingControlPtr file(new KFilePathEditingControl());
    struct Row {
        KControl* editor;
        KStaticTextNativeControl* label;
        const char* labelText;
    };
    for (const Row& r : { Row { folder.getObjectPointer(), &folder->getLabelControl(), "Directory:" },
             Row { file.getObjectPointer(), &file->getLabelControl(), "File:" } }) {
        SCOPED_TRACE(r.labelText);
        EXPECT_EQ(r.editor->getSize(), KGraphicSize(252, 22));
        EXPECT_EQ(r.editor->getStandardSize(1), KGraphicSize(252, 20));
        EXPECT_EQ(r.editor->getStandardSize(2), KGraphicSize(252, 22));
        EXPECT_FALSE(r.editor->isFocusable());
        EXPECT_EQ(text(r.label->getText()), r.labelText);
        EXPECT_EQ(r.editor->getChildren().getSize(), 3);
    }
    EXPECT_EQ(text(folder->getBrowseButton().getTitle()), "Browse...");
    folder->setLabel(KString("Folder"));
    EXPECT_EQ(text(folder->getLabelControl().getText()), "Folder");
    // Disabling reaches the field; enabling brings it back.
    folder->enable(false);
    EXPECT_FALSE(folder->getEditControl().isEnabled());
    folder->enable(true);
    EXPECT_TRUE(folder->getEditControl().isEnabled());
}

TEST_F(PathEditorsTest, TypedTextsNameFoldersWithOneSeparatorAndFilesAsTheyStand)
{
    const std::string tooLong = "/" + std::string(platform::kMaxPathLength + 10, 'a');
    struct Case {
        std::string typed, folder, file;
    };
    // A folder gets a separator at its end unless it already has one, even where the name looks
    // like a file, as with Pic.png. The file editor adds and removes nothing, and an empty text
    // stays empty in both.
    const Case cases[] = {
        { "/tmp/Media", "/tmp/Media/", "/tmp/Media" },
        { "/tmp/Media/", "/tmp/Media/", "/tmp/Media/" },
        { "/tmp/Pic.png", "/tmp/Pic.png/", "/tmp/Pic.png" },
        { "", "", "" },
        // Longer than the system takes: refused, no path at all.
        { tooLong, "", "" },
    };
    KDirectoryPathEditingControlPtr folder(new KDirectoryPathEditingControl());
    KFilePathEditingControlPtr file(new KFilePathEditingControl());
    for (const Case& c : cases) {
        // Cut to 40 characters, so the overlong case does not flood the failure message.
        SCOPED_TRACE(c.typed.substr(0, 40));
        folder->getEditControl().setText(KString(c.typed.c_str()));
        file->getEditControl().setText(KString(c.typed.c_str()));
        const KDirectory d = folder->getDirectory();
        EXPECT_EQ(d.getNativeText(), c.folder);
        EXPECT_EQ(d.getPath().isEmpty(), c.folder.empty());
        const KFileReference f = file->getFileReference();
        EXPECT_EQ(f.getNativeText(), c.file);
        // The field keeps what was typed.
        EXPECT_EQ(text(folder->getText()), c.typed);
    }
    folder->getEditControl().setText(KString("/tmp/Media"));
    // The path splits into tmp at index 0 and Media at index 1. The last folder counts although no
    // separator was typed after it.
    EXPECT_EQ(folder->getDirectory().getPath().getDirectoryCount(), 2);
    EXPECT_EQ(text(*folder->getDirectory().getPath().getDirectory(1)), "Media");
}

TEST_F(PathEditorsTest, SettingAPathFocusesTheFieldAndShowsThisMachinesForm)
{
    ArrivalWindow& W = openArrivalWindow();
    auto& folder = placed<KDirectoryPathEditingControl>(W);
    auto& file = placed<KFilePathEditingControl>(W);
    KPath p;
    p.setFromNativeString(KString("/home/user/Media/"));
    folder.setDirectory(KDirectory(p));
    // Setting the path moves the focus into the inner text field, not to the editor, which cannot
    // take it. The file editor then takes the focus over from this one.
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &folder.getEditControl());
    EXPECT_EQ(text(folder.getText()), "/home/user/Media/");
    EXPECT_EQ(shown(folder.getEditControl()), "/home/user/Media/");
    p.setFromNativeString(KString("/home/user/Pic.png"));
    file.setFileReference(KFileReference(p));
    EXPECT_EQ(&getKeyboardManager().getFocusElement(), &file.getEditControl());
    EXPECT_EQ(shown(file.getEditControl()), "/home/user/Pic.png");
}

TEST_F(PathEditorsTest, BrowsingStartsAtTheFieldsFolderAndTellsTheOwnerOnlyWithKindFive)
{
    struct Case {
        bool confirmed, kindFive;
    };
    for (const Case c : { Case { true, false }, Case { true, true }, Case { false, true }, Case { false, false } }) {
        SCOPED_TRACE(std::string(c.confirmed ? "confirmed" : "cancelled") + (c.kindFive ? " with 5" : ""));
        ArrivalWindow& W = openArrivalWindow();
        auto& editor = placed<KDirectoryPathEditingControl>(W);
        if (c.kindFive)
            editor.getActionKinds().add(5);
        editor.getEditControl().setText(KString((root / "start").string().c_str()));
        // The answerer has to exist before the click, because the click opens the chooser and
        // needs the reply at once.
        DialogAnswerer answerer({ c.confirmed, (root / "chosen").string() });
        click(editor.getBrowseButton());
        ASSERT_EQ(answerer.requests().size(), 1u);
        EXPECT_EQ(answerer.requests()[0].kind, platform::StandardDialogKind::Folder);
        // The field holds the folder without a separator, yet the chooser is given it with one.
        // The start folder thus comes from the editor's directory, and a cancelled choice must
        // leave the typed text as it was, still without the separator.
        EXPECT_EQ(answerer.requests()[0].folder, (root / "start").string() + "/");
        EXPECT_EQ(answerer.requests()[0].title, "");
        // The chooser's answer gets its separator once.
        EXPECT_EQ(text(editor.getText()), c.confirmed ? (root / "chosen").string() + "/" : (root / "start").string());
        std::vector<std::pair<int32_t, const KControl*>> expected;
        if (c.confirmed && c.kindFive)
            expected.emplace_back(5, &editor);
        EXPECT_EQ(arrivalsOf(W), expected) << "the button's own action goes no further";
    }
}

TEST_F(PathEditorsTest, TheFieldsOwnActionsPassOnAndTheEditorsOtherKindsEndThere)
{
    ArrivalWindow& W = openArrivalWindow();
    auto& editor = placed<KDirectoryPathEditingControl>(W);
    for (int32_t kind : { 1, 4, 5 }) {
        // Both pointers go out of scope before pump() runs, so the test relies on postEvent()
        // keeping the events alive until they are delivered.
        KControlActionEventPtr E(new KControlActionEvent());
        E->setType(kind);
        E->setControl(editor.getEditControl());
        postEvent(*E);
        KControlActionEventPtr own(new KControlActionEvent());
        own->setType(kind);
        own->setControl(editor);
        postEvent(*own);
    }
    pump();
    // Six events are posted, the field's before the editor's for each kind. The field's three come
    // through unchanged; of the editor's own, kinds 1 and 4 stop at the editor and 5 goes on,
    // which leaves four in posting order.
    const std::vector<std::pair<int32_t, const KControl*>> expected
        = { { 1, &editor.getEditControl() }, { 4, &editor.getEditControl() }, { 5, &editor.getEditControl() },
              { 5, &editor } };
    EXPECT_EQ(arrivalsOf(W), expected);
}

TEST_F(PathEditorsTest, TheFileChooserOffersTheGivenKindsOrTheKindOfTheFilesExtension)
{
    KFileTypeHandler::makeAssociation(KString("aaa"), KString("crea"), KString("AAAA"), KString("Alpha"));
    KFileTypeHandler::makeAssociation(KString("bbb"), KString("crea"), KString("BBBB"), KString("Beta"));
    KBag two;
    two.append(KFileTypeHandler::getAssociation(KString("aaa")));
    two.append(KFileTypeHandler::getAssociation(KString("bbb")));
    KBag alphaOnly;
    alphaOnly.append(KFileTypeHandler::getAssociation(KString("aaa")));
    struct Case {
        const char* what;
        bool giveTypes;
        std::string current;
        std::string filters;
        bool kindFive;
    };
    // The expected filters come from buildFilterList() itself, so the cases check which kinds are
    // chosen and not how the list is written. Given kinds win over the extension in the field;
    // without them the extension is looked up, and ccc, which was never registered, leads to the
    // list for an empty bag.
    const Case cases[] = {
        { "two kinds given", true, "x.ccc", KDialogHandler::buildFilterList(two), true },
        { "the current file's kind", false, "x.aaa", KDialogHandler::buildFilterList(alphaOnly), true },
        { "no registered kind: all files", false, "x.ccc", KDialogHandler::buildFilterList(KBag()), true },
        // The owner did not ask to hear of a choice: the field changes all the same.
        { "two kinds given, without kind 5", true, "x.ccc", KDialogHandler::buildFilterList(two), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArrivalWindow& W = openArrivalWindow();
        auto& editor = placed<KFilePathEditingControl>(W);
        if (c.kindFive)
            editor.getActionKinds().add(5);
        if (c.giveTypes)
            editor.setFileTypes(two);
        editor.getEditControl().setText(KString((root / "start" / c.current).string().c_str()));
        // The extension bbb is not among the filters of the second case, yet the choice is taken:
        // filters limit what is offered, not what is accepted.
        fs::path picked = root / "chosen" / "picked.bbb";
        std::ofstream(picked.string()) << "x";
        {
            // The inner block ends this answerer's life before the cancelling one further down is
            // created, so the two never exist together.
            DialogAnswerer answerer({ true, picked.string() });
            click(editor.getBrowseButton());
            ASSERT_EQ(answerer.requests().size(), 1u);
            EXPECT_EQ(answerer.requests()[0].kind, platform::StandardDialogKind::OpenFile);
            EXPECT_EQ(answerer.requests()[0].title, "Select File");
            EXPECT_EQ(answerer.requests()[0].filterList, c.filters);
        }
        EXPECT_EQ(text(editor.getText()), picked.string());
        EXPECT_EQ(editor.getFileReference().getNativeText(), picked.string());
        std::vector<std::pair<int32_t, const KControl*>> told;
        if (c.kindFive)
            told.emplace_back(5, &editor);
        EXPECT_EQ(arrivalsOf(W), told);
        // Cancelled, nothing changes and nothing is told.
        W.arrivals.clear();
        // Built without arguments, the answerer cancels the chooser. The field must then keep the
        // path of the first choice, and the owner must hear nothing even where kind 5 was added.
        DialogAnswerer cancel;
        click(editor.getBrowseButton());
        EXPECT_EQ(text(editor.getText()), picked.string());
        EXPECT_TRUE(W.arrivals.empty());
    }
}

}
