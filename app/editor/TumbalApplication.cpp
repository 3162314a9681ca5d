/*
 * Builds the editor's application object and registers the classes it works with. The constructor
 * registers the library's classes first and then walks a table of the application's own, binding
 * each one to its parent. createTumbalApplication() replaces the instance held in singleton, from
 * which getTumbalApplication() reads. The project is not kept here: the project methods pass
 * through to TumbalActions. The setters store settings, and some of them also hand the new value
 * on to the commands or to the speech code, which work from what they were given.
 */
#include "app/editor/TumbalApplication.h"

#include "app/dialogs/CopySpecialDialog.h"
#include "app/dialogs/EditBookmarkDialog.h"
#include "app/dialogs/EditSequenceParametersDialog.h"
#include "app/dialogs/FrameRemoveDialog.h"
#include "app/dialogs/ImageSelectorDialog.h"
#include "app/dialogs/KeyListHelpDialog.h"
#include "app/dialogs/NewProjectDialog.h"
#include "app/dialogs/PSMessageDialog.h"
#include "app/dialogs/PrintBookDialog.h"
#include "app/dialogs/PublishDialog.h"
#include "app/dialogs/PrefsDialog.h"
#include "app/dialogs/SetupDialog.h"
#include "app/dialogs/SoundDialog.h"
#include "app/dialogs/SetVoiceSpecial.h"
#include "app/dialogs/SpeechDialog.h"
#include "app/dialogs/SpriteSelectorDialog.h"
#include "app/dialogs/StartupDialog.h"
#include "app/dialogs/StringSelectorDialog.h"
#include "app/dialogs/TumbalAboutDialog.h"
#include "app/editor/ActorsMenu.h"
#include "app/editor/AnimMenu.h"
#include "app/editor/EditMenu.h"
#include "app/editor/FileMenu.h"
#include "app/editor/ItemsMenu.h"
#include "app/editor/TapeObjectMenu.h"

#include "app/actors/Actor.h"
#include "app/actors/ActorSequence.h"
#include "app/document/KMediaPublisher.h"
#include "app/legacy/LegacyClassTable.h"
#include "app/tape/ActorAction.h"
#include "app/tape/ActorMotion.h"
#include "app/document/TumbalActions.h"
#include "app/document/TumbalProject.h"
#include "app/dialogs/TextDialogStandard.h"
#include "app/dialogs/WipeOutDialog.h"
#include "app/editor/NavigationControl.h"
#include "app/editor/NavigationPalette.h"
#include "app/editor/TapePreview.h"
#include "app/editor/ToolPalette.h"
#include "app/editor/TumbalColorButtonControl.h"
#include "app/editor/TumbalClipboard.h"
#include "app/editor/TumbalWindow.h"
#include "app/document/OldVersionQuestions.h"
#include "core/KVariable.h"
#include "app/tape/EditSprite.h"
#include "app/tape/EditSpriteLayer.h"
#include "app/tape/Stroke.h"
#include "app/tape/Tape.h"
#include "app/tape/TapeClassRegistration.h"
#include "app/tape/TapeGraphicObject.h"
#include "app/tape/TapeObject.h"
#include "app/tape/TumbalImage.h"
#include "app/tape/TumbalMovie.h"
#include "app/tape/TumbalPause.h"
#include "app/tape/TumbalSound.h"
#include "app/tape/TumbalSpeech.h"
#include "app/tape/TumbalSpriteSystem.h"
#include "app/tape/TumbalText.h"
#include "app/tape/WaitObject.h"
#include "app/tape/WipeOut.h"
#include "core/KClass.h"
#include "core/KPath.h"
#include "core/KThingPtr.h"
#include "speechextras/KLibraryStartup.h"

K_DEFINE_CLASS(TumbalApplication)

namespace {

using Binder = KClass* (*)(const char*, KClass*, int32_t);

// One class to register. The parent is given by name and looked up only at registration, so it can
// be a library class that has no row in the table.
struct ClassRow {
    const char* name;
    const char* parent;
    // Passed on to the binder as it stands; 1 in every row but that of ZAboutDialog, which has 2.
    int32_t version;
    // Null while the class is not built: its row keeps its place.
    Binder binder;
};

// The application's classes in registration order, each parent before its
// subclasses. The class names are part of the document formats.
const ClassRow applicationClasses[] = {
    { "TumbalApplication", "KApplication", 1, &TumbalApplication::registerClass },
    { "TumbalWindow", "KWindow", 1, &TumbalWindow::registerClass },
    { "FileMenu", "KMenu", 1, &FileMenu::registerClass },
    { "AnimMenu", "KMenu", 1, &AnimMenu::registerClass },
    { "KMediaPublisher", "KThing", 1, &KMediaPublisher::registerClass },
    { "ItemsMenu", "KMenu", 1, &ItemsMenu::registerClass },
    { "EditMenu", "KMenu", 1, &EditMenu::registerClass },
    { "TapeObjectMenu", "KCustomMenu", 1, &TapeObjectMenu::registerClass },
    { "Tape", "KBag", 1, &Tape::registerClass },
    { "TapeObject", "KThing", 1, &TapeObject::registerClass },
    { "TumbalSound", "TapeObject", 1, &TumbalSound::registerClass },
    { "TumbalSpeech", "TapeObject", 1, &TumbalSpeech::registerClass },
    { "WaitObject", "TapeObject", 1, &WaitObject::registerClass },
    { "TumbalPause", "TapeObject", 1, &TumbalPause::registerClass },
    { "TapeGraphicObject", "TapeObject", 1, &TapeGraphicObject::registerClass },
    { "TumbalMovie", "TapeGraphicObject", 1, &TumbalMovie::registerClass },
    { "TumbalImage", "TapeGraphicObject", 1, &TumbalImage::registerClass },
    { "TumbalText", "TapeGraphicObject", 1, &TumbalText::registerClass },
    { "Stroke", "TapeGraphicObject", 1, &Stroke::registerClass },
    { "WipeOut", "TapeGraphicObject", 1, &WipeOut::registerClass },
    { "ImageDialog", "KDialog", 1, nullptr },
    { "MovieDialog", "KDialog", 1, nullptr },
    { "SoundDialog", "KDialog", 1, &SoundDialog::registerClass },
    { "SpeechDialog", "KDialog", 1, &SpeechDialog::registerClass },
    { "WaitObjectDialog", "KDialog", 1, nullptr },
    { "PauseDialog", "KDialog", 1, nullptr },
    { "WipeOutDialog", "KDialog", 1, &WipeOutDialog::registerClass },
    { "EditBookmarkDialog", "KDialog", 1, &EditBookmarkDialog::registerClass },
    { "TextDialogStandard", "KDialog", 1, &TextDialogStandard::registerClass },
    { "TumbalClipboard", "KThing", 1, &TumbalClipboard::registerClass },
    { "TumbalSpriteSystem", "KLayer", 1, &TumbalSpriteSystem::registerClass },
    { "EditSpriteLayer", "KSpriteLayer", 1, &EditSpriteLayer::registerClass },
    { "EditSprite", "KSprite", 1, &EditSprite::registerClass },
    { "TumbalColorButtonControl", "KControl", 1, &TumbalColorButtonControl::registerClass },
    { "NavigationControl", "KControl", 1, &NavigationControl::registerClass },
    { "TumbalProject", "KThing", 1, &TumbalProject::registerClass },
    { "SetupDialog", "KDialog", 1, &SetupDialog::registerClass },
    { "NavigationPalette", "KPaletteWindow", 1, &NavigationPalette::registerClass },
    { "ToolPalette", "KPaletteWindow", 1, &ToolPalette::registerClass },
    { "TapePreview", "KThing", 1, &TapePreview::registerClass },
    { "NewProjectDialog", "KDialog", 1, &NewProjectDialog::registerClass },
    { "PublishDialog", "KDialog", 1, &PublishDialog::registerClass },
    { "CopySpecialDialog", "KDialog", 1, &CopySpecialDialog::registerClass },
    { "SetVoiceSpecial", "KDialog", 1, &SetVoiceSpecial::registerClass },
    { "PSMessageDialog", "KDialog", 1, &PSMessageDialog::registerClass },
    { "PrefsDialog", "KDialog", 1, &PrefsDialog::registerClass },
    { "AdvancedPrefsDialog", "KDialog", 1, nullptr },
    { "StringSelectorDialog", "KDialog", 1, &StringSelectorDialog::registerClass },
    { "PrintBookDialog", "KDialog", 1, &PrintBookDialog::registerClass },
    { "ImageSelectorDialog", "KDialog", 1, &ImageSelectorDialog::registerClass },
    { "FrameRemoveDialog", "ImageSelectorDialog", 1, &FrameRemoveDialog::registerClass },
    { "SpriteSelectorDialog", "KDialog", 1, &SpriteSelectorDialog::registerClass },
    { "EditSequenceParametersDialog", "KDialog", 1, &EditSequenceParametersDialog::registerClass },
    { "StartupDialog", "KDialog", 1, &StartupDialog::registerClass },
    { "KeyListHelpDialog", "KDialog", 1, &KeyListHelpDialog::registerClass },
    { "ZAboutDialog", "KDialog", 2, &ZAboutDialog::registerClass },
    { "TumbalAboutDialog", "ZAboutDialog", 1, &TumbalAboutDialog::registerClass },
    // So that projects holding actors open and play in the editor too.
    { "ActorSequence", "KThing", 1, &ActorSequence::registerClass },
    { "Actor", "KSprite", 1, &Actor::registerClass },
    { "ActorAction", "TapeObject", 1, &ActorAction::registerClass },
    { "ActorMotion", "TapeObject", 1, &ActorMotion::registerClass },
    // Reached from the Edit menu, so that actors can be edited.
    { "ActorsMenu", "KMenu", 1, &ActorsMenu::registerClass },
};


}

TumbalApplication::TumbalApplication()
{
    setName("Kelvaro 3");
    setVersion(3, 3, 4);
    // The hourglass and the clock are told apart by their tips.
    getFlags().set(ToolTipsFlag);
    // A new application is a new run: nothing told yet.
    TumbalSpeech::resetMissingEngineReport();
    TumbalMovie::resetMissingEngineReport();
    // The library comes first because many rows name its classes, such as KDialog or KMenu, as
    // parents. In the other order those lookups would find nothing and the classes would be bound
    // without a parent.
    registerLibraryClasses();
    registerApplicationClasses();
    // Only a folder, a file name and an extension are given, with no root, so the stored text does
    // not say where the Color Palettes folder lies.
    KPath palette;
    palette.appendDirectory(KString("Color Palettes"));
    palette.setFileName(KString("Varnel Colors"));
    palette.setExtension(KString("TUC"));
    defaultColorPalette = palette.getAsNativeString(0);
    applicationLanguage = KString("English_KV");
}

// This body runs before the members and the base class are destroyed, so the dialog and the menu
// are let go while the rest of the application still stands. The copy special dialog and the
// localizer are reset here as well, so that they do not outlast the application.
TumbalApplication::~TumbalApplication()
{
    startupDialog.releaseObject();
    formatMenu.releaseObject();
    resetCopySpecialDialog();
    resetLocalizer();
}

void TumbalApplication::createTumbalApplication()
{
    // The earlier application goes first: a new one registers every class
    // afresh once the old one has emptied the registry.
    singleton.releaseObject();
    // The constructor runs before this method has set singleton, so nothing called from it may
    // count on getTumbalApplication(). The local pointer owns the new object until the assignment.
    KApplicationPtr made(new TumbalApplication());
    singleton = made;
}

// The cast is not checked: call this only once createTumbalApplication() has run, while singleton
// holds an application of this class.
TumbalApplication& TumbalApplication::getTumbalApplication()
{
    return static_cast<TumbalApplication&>(singleton.getObject());
}

void TumbalApplication::setProject(TumbalProject& P) { TumbalActions::getTumbalActions().setProject(P); }

// Without the commands there is no project to let go, so they are not asked for just to release
// one.
void TumbalApplication::releaseProject()
{
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().releaseProject();
}

// Requires a project. Where there may be none, ask hasProject() first or use getProjectPtr().
TumbalProject& TumbalApplication::getProject() const { return TumbalActions::getTumbalActions().getProject(); }

// The existence test comes first and stops the expression, so that asking the question does not
// reach for commands that are not there.
bool TumbalApplication::hasProject() const
{
    return TumbalActions::existsTumbalActions() && TumbalActions::getTumbalActions().hasProject();
}

bool TumbalApplication::getProjectPtr(TumbalProjectPtr& Out) const
{
    // Emptied before the test, so that after a false result the caller does not go on holding an
    // earlier project.
    Out.releaseObject();
    if (!hasProject())
        return false;
    Out.setObject(getProject());
    return true;
}

// Classes registered already (a test registering some itself, a second
// application in one run) are left as they are.
void TumbalApplication::registerApplicationClasses()
{
    for (const ClassRow& row : applicationClasses) {
        // This test also makes repeated calls harmless to the table's classes: a second call binds
        // none of those the first one bound.
        if (!row.binder || KClass::isRegistered(row.name))
            continue;
        // The parent has to be registered by the time its subclass's row is reached, or the binder
        // gets null. That is why the row of FrameRemoveDialog stands after that of
        // ImageSelectorDialog, and TumbalAboutDialog after ZAboutDialog. Keep to this order when
        // adding a row.
        row.binder(row.name, KClass::isRegistered(row.parent) ? KClass::findClass(row.parent) : nullptr,
            row.version);
    }
    // What the tape layer registers beyond the table's rows (the actor
    // file kind).
    registerTapeClasses();
    // A singleton of the running editor: reading never makes one.
    if (KClass::isRegistered("TumbalClipboard"))
        KClass::findClass("TumbalClipboard")->setStorable(false);
}

namespace {

// The new-project dialog an old-version document's conversion runs.
int32_t runNewProjectForConversion(const KString& DefaultName, KString& Directory, KString& Name)
{
    NewProjectDialogPtr dialog(new NewProjectDialog());
    // The variables go in before runDialog(), which returns once the dialog has been answered.
    dialog->setVariable(KString("Action"), *new KVariable(KString("newDocument")));
    dialog->setVariable(KString("DefaultName"), *new KVariable(DefaultName));
    const int32_t result = dialog->runDialog();
    // Both values are read back whatever the result was, so the caller's strings may change even
    // if the dialog was not confirmed. The returned result is what decides; a variable the dialog
    // lacks leaves its string untouched.
    KVariablePtr v;
    if (dialog->getVariable(KString("Directory"), v))
        Directory = v->getString();
    if (dialog->getVariable(KString("Name"), v))
        Name = v->getString();
    return result;
}

}

// Not part of the constructor: whoever wants old documents converted has to call this separately.
void TumbalApplication::registerLegacyClasses()
{
    // The conversion is given a plain function to call, so it can run the new-project dialog
    // without knowing the editor's dialog classes. It is set before the table is registered, and
    // so is in place by the time the old classes are known.
    OldVersionQuestions::setNewProjectRunner(&runNewProjectForConversion);
    registerLegacyClassTable();
}

// These three only store the value; nothing is told of the change, so it takes effect where the
// field is next read.
void TumbalApplication::setChildMode(bool B) { childMode = B; }
void TumbalApplication::setAllowDuplicatedActors(bool B) { allowDuplicatedActors = B; }
void TumbalApplication::setAutoEdit(bool B) { autoEdit = B; }
// Kept here in any case and passed on only when the commands exist. Set before that, the value
// stays in the field and this method does not send it again.
void TumbalApplication::setHighlightElements(bool B)
{
    highlightElements = B;
    if (TumbalActions::existsTumbalActions())
        TumbalActions::getTumbalActions().setHighlightElements(B);
}
void TumbalApplication::setApplicationLanguage(const KString& S) { applicationLanguage = S; }
void TumbalApplication::setLastUsedVoice(const KString& S) { lastUsedVoice = S; }
void TumbalApplication::setDefaultColorPalette(const KString& S) { defaultColorPalette = S; }
// Stored before sharing: shareWithCommands() takes no argument, so it can only work from what the
// fields hold by then. The same order matters in the two size setters below.
void TumbalApplication::setDocFolder(const KDirectory& D)
{
    docFolder = D;
    shareWithCommands();
}
// Each of the two speed setters sends both values, so TumbalSpeech gets the speed together with
// the flag that belongs to it, whichever of them changed.
void TumbalApplication::setSpeechSpeed(int16_t S)
{
    speechSpeed = S;
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
}

void TumbalApplication::setCustomSpeechSpeed(bool B)
{
    customSpeechSpeed = B;
    TumbalSpeech::shareSpeedSettings(speechSpeed, customSpeechSpeed);
}
void TumbalApplication::setLimitActorSize(bool B) { limitActorSize = B; }
// Width and height are shared one at a time. Going from 640 by 480 to 800 by 600, the fields read
// 800 by 480 after this call and are right only once setNewDocH() has run too, so set both before
// a new document is made.
void TumbalApplication::setNewDocW(int32_t W)
{
    newDocW = W;
    shareWithCommands();
}
void TumbalApplication::setNewDocH(int32_t H)
{
    newDocH = H;
    shareWithCommands();
}
