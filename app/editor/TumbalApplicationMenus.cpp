// The menu bar, the menu and format handlers, the about box and the
// start-up dialog.
#include "app/editor/TumbalApplication.h"

#include "app/dialogs/KeyListHelpDialog.h"
#include "app/dialogs/StartupDialog.h"
#include "app/editor/AnimMenu.h"
#include "app/editor/EditMenu.h"
#include "app/editor/FileMenu.h"
#include "app/editor/TumbalWindow.h"
#include "app/setup/RegisteredAboutBox.h"
#include "app/tape/TumbalText.h"
#include "app/tape/TumbalTextDefaults.h"
#include "core/KClass.h"
#include "core/KVariable.h"
#include "graphics/KColor.h"
#include "kernel/KNativeOS.h"
#include "ui/KMenuBar.h"
#include "ui/KMenuEvent.h"
#include "ui/KMenuItem.h"
#include "ui/KMenuManager.h"
#include "widgets/KAboutDialog.h"
#include "widgets/KBackgroundColorMenu.h"
#include "widgets/KFontColorMenu.h"
#include "widgets/KFontFaceMenu.h"
#include "widgets/KFontSizeMenu.h"
#include "widgets/KFontStyleMenu.h"
#include "widgets/KFormatEvent.h"
#include "widgets/KTextAlignmentMenu.h"

namespace {

// Ties the help item made in buildMenuBar to its handling in doMenuCommand, which knows the item
// by this number alone.
constexpr int32_t kKeyboardCommandsSummary = 1000;
constexpr int16_t kAboutPicture = 257;
constexpr uint32_t kTextFormatMenuMask = 95;
const char* const kVersion = "3.3.4";

// The makers credited in the about box: the project and what it is built
// with.
const char* const kCredits[] = {
    "Made by the Kelvaro project",
    "Written in C++20, built with CMake and Ninja",
    "Windows, menus and controls: Qt 6",
    "Printing: Qt Print Support",
    "Sound output and recording: SDL2",
    "Sound files and movies: FFmpeg",
    "Speech synthesis: eSpeak NG",
    "PNG pictures: libpng",
    "JPEG pictures: libjpeg",
    "TIFF pictures: libtiff",
    "GIF pictures: giflib",
    "Compression: zlib",
    "Fonts: DejaVu and Liberation",
    "Tested with GoogleTest",
    "Every library it links is free software",
};

// Null when the parameter holds no colour; the caller then leaves both the edited text and the
// default as they are.
const KColor* colorParameter(const KEvent& E, const char* Name)
{
    return dynamic_cast<const KColor*>(E.getParameter(KString(Name)).getObject());
}

}

// Carries a format choice to two places: the text edited in place, if there is one, and the
// defaults that later text starts from. An event may carry several values, so each is tested on
// its own. The result is true on every path, whether or not anything was applied.
bool TumbalApplication::handleEvent(KEvent& Event)
{
    // Asked of the object itself: an event of a class never registered (the
    // start-up event) has no class record to compare.
    auto* format = dynamic_cast<KFormatEvent*>(&Event);
    if (!format || format->getFormatCode() != KFormatEvent::SetFormatValues)
        return true;
    TumbalWindow* window = TumbalWindow::existsTumbalWindow() ? &TumbalWindow::getTumbalWindow() : nullptr;
    // Stays null without a window or without a text being edited; the choice then changes the
    // defaults alone.
    KEditFieldControl* field = window && window->hasEditField() ? &window->getEditField() : nullptr;
    auto has = [&](const char* Name) { return Event.hasParameter(KString(Name)); };
    // Ask for a value after has() has confirmed its name.
    auto value = [&](const char* Name) -> KVariable& { return Event.getParameter(KString(Name)); };

    // The text edited in place takes each value on its selection first.
    if (has("FontSize")) {
        // The field is told that the size is a Windows size, while the default font gets the
        // platform that knsGetPlatform reports, so the two calls are not interchangeable.
        if (field)
            field->setFontSize(static_cast<double>(value("FontSize").getLong()), kPlatformWindows);
        defaultTextFont.setSize(static_cast<double>(value("FontSize").getLong()), knsGetPlatform());
    }
    if (has("FontFace")) {
        if (field)
            field->setFontName(value("FontFace").getString());
        defaultTextFont.setName(value("FontFace").getString());
    }
    if (has("FontStyle")) {
        if (field)
            field->setFontStyle(KFlagSet(static_cast<uint32_t>(value("FontStyle").getLong())));
        defaultTextFont.setStyle(KFlagSet(static_cast<uint32_t>(value("FontStyle").getLong())));
    }
    if (has("FontColor")) {
        if (const KColor* color = colorParameter(Event, "FontColor")) {
            if (field)
                field->setTextColor(*color);
            defaultTextColor = *color;
        }
    }
    if (has("BackgroundColor")) {
        if (const KColor* color = colorParameter(Event, "BackgroundColor")) {
            if (field) {
                // The invisible cell: no background, the page shows through
                // the field and later through the text.
                const bool invisible = has("IsInvisible") && value("IsInvisible").getBool();
                // Red, green and blue are carried over, so an invisible field still holds the
                // chosen shade; the 1.0 is what lets the page show through.
                uint16_t red = 0, green = 0, blue = 0;
                color->getRGB(red, green, blue);
                field->setBackgroundColor(invisible ? KColor(red, green, blue, 1.0) : *color);
                // The window needs no test of its own here, since a field can come from nowhere
                // else.
                Tape& tape = window->getTape();
                if (tape.hasCurrentTapeObject())
                    if (auto* text = dynamic_cast<TumbalText*>(&tape.getCurrentTapeObject())) {
                        // Unlike the field, the text keeps the full colour and takes the
                        // invisibility as a separate flag, so both must be set together.
                        text->setBackgroundColor(*color);
                        text->setTransparentBackground(invisible);
                    }
            }
            // The default takes the colour but not the invisibility, which stays with the text
            // being edited.
            defaultTextBackground = *color;
        }
    }
    if (has("Alignment")) {
        if (field)
            field->setAlignment(value("Alignment").getLong());
        defaultTextAlignment = value("Alignment").getLong();
    }
    return true;
}

KEventReturn TumbalApplication::doAbout(KMenuEvent&)
{
    showAboutBox();
    return 1;
}

KEventReturn TumbalApplication::doMenuCommand(KMenuEvent& Event)
{
    // An event may come without an item, so that is tested before the number is read. Other
    // commands pass through with the same answer.
    if (Event.hasMenuItem() && Event.getMenuItem().getID() == kKeyboardCommandsSummary) {
        KeyListHelpDialogPtr dialog(*new KeyListHelpDialog());
        dialog->openHere();
    }
    return 1;
}

KEventReturn TumbalApplication::doMenuItem(KMenuEvent&) { return 1; }

KEventReturn TumbalApplication::doMenuInit(KMenuEvent& Event)
{
    // The two early exits differ: 1 without a main window, but 0 when there is no menu or no text
    // being edited.
    if (!TumbalWindow::existsTumbalWindow())
        return 1;
    if (!Event.hasMenu() || !TumbalWindow::getTumbalWindow().hasEditField())
        return 0;
    // The open sub-menu checks the edited selection's value. A refresh of
    // the whole bar (a dialog or box coming or going) opens none.
    if (KMenuBar::isUpdatingMenus())
        return 0;
    KEditFieldControl& field = TumbalWindow::getTumbalWindow().getEditField();
    KMenu& menu = Event.getMenu();
    // The event gives the menu by its base class, so the cast finds which sub-menu is opening and
    // the matching value of the field is marked in it. A menu of none of these kinds is left
    // unchanged.
    if (auto* face = dynamic_cast<KFontFaceMenu*>(&menu))
        face->selectFace(field.getFontName());
    else if (auto* size = dynamic_cast<KFontSizeMenu*>(&menu))
        size->selectSize(static_cast<int16_t>(static_cast<int32_t>(field.getFontSize())));
    else if (auto* style = dynamic_cast<KFontStyleMenu*>(&menu))
        style->selectStyle(field.getFontStyle());
    else if (auto* color = dynamic_cast<KFontColorMenu*>(&menu))
        color->selectColor(field.getTextColor());
    else if (auto* alignment = dynamic_cast<KTextAlignmentMenu*>(&menu))
        alignment->selectAlignment(static_cast<int32_t>(field.getAlignment()));
    else if (auto* background = dynamic_cast<KBackgroundColorMenu*>(&menu))
        background->selectColor(field.getBackgroundColor());
    return 0;
}

void TumbalApplication::showAboutBox()
{
    KAboutDialogPtr about = makeRegisteredAboutBox();
    // The box comes from a registered class and may be missing; that is reported as error 18 and
    // nothing is opened.
    if (!about.hasObject()) {
        reportError(18, "Unregistered Class");
        return;
    }
    about->setTitle(translate("About Tessuma"));
    about->setPictureNumber(kAboutPicture);
    const KString empty;
    for (int i = 0; i < 6; ++i)
        about->addCreditLine(empty);
    about->addCreditLine(translate("Tessuma") + " v" + kVersion);
    // Both are fixed when this source file is compiled, so they tell its own build time;
    // rebuilding other files alone does not move them.
    about->addCreditLine(KString("(") + __DATE__ + " " + __TIME__ + ")");
    about->addCreditLine(empty);
    // The credits are shown as written, while the title and the thanks go through the localiser.
    for (const char* line : kCredits)
        about->addCreditLine(KString(line));
    about->addCreditLine(empty);
    about->addCreditLine(empty);
    about->addCreditLine(translate("Many thanks to all teachers and therapists involved in the project"));
    about->addCreditLine(empty);
    about->addCreditLine(empty);
    // Open, the window list holds it; the application keeps nothing.
    about->open(OpenAndShow);
}

void TumbalApplication::createMenuBar() { buildMenuBar(); }

// Builds a whole new bar and installs it. The titles given here are translated during the build,
// so another language shows in them after the next build. Without a menu manager nothing is made
// and formatMenu keeps its earlier value.
void TumbalApplication::buildMenuBar()
{
    if (!KMenuManager::hasMenuManager())
        return;
    KMenuBarPtr bar(new KMenuBar());

    FileMenuPtr file(new FileMenu());
    bar->append(*file);
    bar->appendExitItem(*file, true);

    EditMenuPtr edit(new EditMenu());
    bar->append(*edit);

    // Kept in a field, unlike the other menus, because the rest of the editor must reach it after
    // the bar is installed. Each build replaces it, so a pointer taken from an earlier bar no
    // longer means the menu on show.
    formatMenu = KTextFormatMenuPtr(new KTextFormatMenu(kTextFormatMenuMask, 1));
    // The alignment menu may be absent, so it is asked for before justified text is ruled out.
    if (formatMenu->hasAlignmentMenu())
        formatMenu->getAlignmentMenu().setJustifiedAllowed(false);
    bar->append(*formatMenu, translate("Format"));
    // Only a text edited in place enables it.
    formatMenu->disable();

    AnimMenuPtr anim(new AnimMenu());
    bar->append(*anim);

    bar->showHelpMenu();
    KMenuItemPtr keys(new KMenuItem());
    keys->setTitle(translate("Keyboard Commands Summary"));
    keys->setID(kKeyboardCommandsSummary);
    bar->appendHelpItem(*keys);
    bar->createHelpMenu(translate("About Tessuma") + "...");

    // Installed last, when every menu and help item is in place.
    KMenuManager::getMenuManager().installMenuBar(*bar);
}

void TumbalApplication::showStartupDialog()
{
    // A second call leaves an open dialog alone. One that is held but already closed is replaced
    // by a new dialog.
    if (startupDialog.hasObject() && startupDialog->isOpen())
        return;
    StartupDialogPtr dialog(new StartupDialog());
    // Held before it is opened, so closeStartupDialog can find it as soon as it is on the screen.
    startupDialog.setObject(*dialog);
    dialog->open(OpenAndShow);
}

// May be called when no dialog was ever shown, as the open and print requests do; it then has no
// effect.
void TumbalApplication::closeStartupDialog()
{
    if (startupDialog.hasObject() && startupDialog->isOpen())
        startupDialog->close();
    // Let go even when the dialog was already closed, so that startupDialog does not keep a closed
    // one alive.
    startupDialog.releaseObject();
}
