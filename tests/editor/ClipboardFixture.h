/*
 * Builds what a clipboard command works on: the actions object with its current project, the
 * clipboard, and a window showing the project's tape. Tests fill that tape with elements from the
 * small static builders, run a command, and read the outcome back as text through describe and
 * fileOf. SetUp makes these objects in the order they depend on each other, and TearDown takes
 * them down again around each test. A change of project goes through show, because the current
 * project and the window's tape are held by different objects and are set together there.
 */
#pragma once

// The editor's clipboard over a main window made in the test, which shows
// the tape of a project with its own "Media" folder.

#include "tape/PageFixture.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/document/TumbalActions.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "app/tape/Stroke.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalText.h"
#include "core/KDirectory.h"
#include "support/ErrorRecorder.h"
#include "support/MessageBoxAnswerer.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace cliptest {

using namespace pagetest;
namespace fs = std::filesystem;

// The main window as far as the clipboard sees it: it holds the shown tape,
// redraws its page when asked, as the real one does, and counts the asks.
class CountingWindow : public TumbalWindow {
public:
    void refreshCurrentElement(bool Redraw) override
    {
        // A call without Redraw is left out of the count, so refreshes tells how many redraws were
        // asked for, not how many calls came in.
        if (!Redraw)
            return;
        ++refreshes;
        if (hasTape())
            getTape().redrawCurrentPage();
    }
    int refreshes = 0;
};

inline void writeBytes(const fs::path& P, const std::string& Bytes)
{
    // An output stream does not make missing folders, so they are made first. A file that already
    // exists is replaced.
    fs::create_directories(P.parent_path());
    std::ofstream(P, std::ios::binary) << Bytes;
}

inline std::string readBytes(const fs::path& P)
{
    // A file that cannot be opened reads as an empty string, so a missing file fails the
    // comparison with the expected bytes instead of throwing.
    std::ifstream in(P, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class ClipboardFixture : public PageFixture {
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        if (!KFileTypeHandler::hasAssociation(KString("WAV")))
            KFileTypeHandler::makeAssociation(KString("WAV"), KString("????"), KString("????"), KString("WAV"));
        TumbalClipboard::registerClass("TumbalClipboard", KClass::findClass("KThing"), 1);
        TumbalActions::createTumbalActions();
        TumbalClipboard::createTumbalClipboard();
        window = new CountingWindow();
        // show uses both the actions object and the window, so it can run only after they exist.
        // The tape of this project is the one PageFixture made.
        here = makeProject("Here", *tape);
        show(*here);
    }
    void TearDown() override
    {
        // The check is set on the class, not on one clipboard, so one left behind by a test is
        // dropped here before the next test starts.
        TumbalClipboard::setMemoryCheck(nullptr);
        TumbalClipboard::destroyTumbalClipboard();
        TumbalWindow::releaseTumbalWindow();
        // The window was given up by the call above; the plain pointer must not be used after it.
        window = nullptr;
        here.releaseObject();
        TumbalActions::destroyTumbalActions();
        PageFixture::TearDown();
    }

    static TumbalClipboard& clipboard() { return TumbalClipboard::getTumbalClipboard(); }

    // A project in the test's folder: its document named, its "Media"
    // folder made.
    TumbalProjectPtr makeProject(const std::string& Name, Tape& Story)
    {
        TumbalProjectPtr p(new TumbalProject());
        p->setTape(Story);
        // Only the folders are made. The document "Here/Here.TPD" is just a name that places the
        // project beside its "Here/Media".
        const fs::path doc = folder / Name / (Name + ".TPD");
        fs::create_directories(folder / Name / "Media");
        KFileReferencePtr ref(new KFileReference(nativePath(doc)));
        p->setFileReference(*ref);
        return p;
    }
    TumbalProjectPtr makeProject(const std::string& Name)
    {
        TapePtr story(new Tape());
        return makeProject(Name, *story);
    }
    // The project becomes current and its tape is the window's.
    void show(TumbalProject& P)
    {
        TumbalActions::getTumbalActions().setProject(P);
        window->setTape(P.getTape());
    }
    Tape& shown() { return window->getTape(); }
    fs::path mediaOf(const std::string& Project) const { return folder / Project / "Media"; }

    static TapeObjectPtr pause(int32_t Id)
    {
        TumbalPausePtr p(new TumbalPause());
        // The duration doubles as the element's id, which is what describe prints for a pause.
        p->setDuration(Id);
        return TapeObjectPtr(*p);
    }
    static TapeObjectPtr stroke(int16_t X, int16_t Y, int16_t Pen = 4, uint32_t Color = 0xFF0000)
    {
        StrokePtr s(new Stroke());
        s->setPenSize(Pen);
        s->setColor(colorOf(Color));
        s->addPoint(X, Y);
        // The line runs ten units right and down from its start. The sums are computed as int,
        // hence the casts back.
        s->addPoint(int16_t(X + 10), int16_t(Y + 10));
        return TapeObjectPtr(*s);
    }
    static TapeObjectPtr sound(const fs::path& File)
    {
        TumbalSoundPtr s(new TumbalSound());
        s->setFileReference(new KFileReference(nativePath(File)));
        return TapeObjectPtr(*s);
    }
    static TapeObjectPtr image(const fs::path& File)
    {
        TumbalImagePtr i(new TumbalImage());
        i->setFileReference(KFileReference(nativePath(File)));
        return TapeObjectPtr(*i);
    }
    static TapeObjectPtr text()
    {
        TumbalTextPtr t(new TumbalText());
        return TapeObjectPtr(*t);
    }
    // Position counts the elements in front of it: with three elements 0 is the start and 3 the
    // end. A command on the current element takes the one just before the position.
    static void fill(Tape& T, const std::vector<TapeObjectPtr>& Elements, int32_t Position)
    {
        T.clear();
        for (const TapeObjectPtr& e : Elements)
            T.insertTapeObject(*e);
        T.setPosition(Position);
    }
    // The pauses' ids in order, other kinds by their type code in brackets.
    static std::string describe(const Tape& T)
    {
        // A pause of 1, a stroke and a pause of 3 give "1 [2] 3".
        std::ostringstream out;
        for (int32_t i = 0; i < T.getSize(); ++i) {
            const TapeObject& e = T.getTapeObjectAt(i);
            if (i)
                out << ' ';
            if (auto* p = dynamic_cast<const TumbalPause*>(&e))
                out << p->getDuration();
            else
                out << '[' << e.getType() << ']';
        }
        return out.str();
    }
    // The file a sound or image element names, as the native path.
    static std::string fileOf(const TapeObject& E)
    {
        if (auto* s = dynamic_cast<const TumbalSound*>(&E))
            return s->getFileReference().getNativeText();
        if (auto* i = dynamic_cast<const TumbalImage*>(&E))
            return i->getFileReference().getNativeText();
        // Elements of other kinds have no file here and give an empty string.
        return std::string();
    }

    TumbalProjectPtr here;
    CountingWindow* window = nullptr;
};

}
