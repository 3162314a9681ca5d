#include "app/document/TumbalActions.h"

#include "animation/KSpriteSystem.h"
#include "core/KError.h"
#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "platform/Screen.h"

#include <algorithm>
#include <string>

void TumbalActions::createActions()
{
    if (!actions)
        actions = new TumbalActions();
    TapePlayerHost::install(actions);
}

void TumbalActions::releaseActions()
{
    if (!actions)
        return;
    if (TapePlayerHost::get() == actions)
        TapePlayerHost::install(nullptr);
    delete actions;
    actions = nullptr;
}

TumbalActions& TumbalActions::getActions()
{
    if (!actions) {
        reportError(18, "KThing& KThingPtr::getObject() const");
        createActions();
    }
    return *actions;
}

TumbalActions::~TumbalActions()
{
    if (project.hasObject() && project->hasTape()) {
        Tape& tape = project->getTape();
        tape.stop();
        tape.clearSpriteSystem();
    }
}

void TumbalActions::setPage(KSpriteSystem* System)
{
    page = System;
    TumbalProject::setPageSpriteSystem(System);
    if (project.hasObject() && project->hasTape()) {
        if (System)
            project->getTape().setSpriteSystem(*System);
        else
            project->getTape().clearSpriteSystem();
    }
}

bool TumbalActions::openProject(KFileReference& R)
{
    if (!R.doesExist())
        return false;
    TumbalProjectPtr previous(project);
    TumbalProjectPtr fresh(new TumbalProject());
    project = fresh;
    auto restore = [&] {
        if (fresh->hasTape()) {
            fresh->getTape().clearSpriteSystem();
            fresh->getTape().clearProject();
        }
        project = previous;
        if (previous.hasObject() && previous->hasTape() && page)
            previous->getTape().setSpriteSystem(*page);
    };
    if (!fresh->load(R)) {
        restore();
        return false;
    }
    Tape& tape = fresh->getTape();
    const int16_t w = tape.getPageSize().getWidth();
    const int16_t h = tape.getPageSize().getHeight();
    const auto limitW = static_cast<int16_t>(platform::getScreenWidth());
    const auto limitH = static_cast<int16_t>(platform::getScreenHeight());
    // A page below one pixel cannot be shown at all.
    if (w < 1 || h < 1) {
        knsAlert(KApplication::translate("Error while reading file"),
            KApplication::translate("This file is not a Tessuma Document File!"));
        restore();
        return false;
    }
    if (w > limitW || h > limitH) {
        const std::string text = std::string(KApplication::translate("This document's resolution (").getText())
            + std::to_string(w) + "x" + std::to_string(h)
            + KApplication::translate(") exceeds screen resolution (").getText() + std::to_string(limitW) + "x"
            + std::to_string(limitH) + KApplication::translate("); this document cannot be opened.").getText();
        knsAlert(KApplication::translate("Tessuma").getText(), text.c_str());
        restore();
        return false;
    }
    if (previous.hasObject() && previous->hasTape()) {
        previous->getTape().stop();
        previous->getTape().clearSpriteSystem();
    }
    tape.setActorTape(0);
    bool prepared = false;
    tape.prepareMediaFiles(prepared);
    if (page)
        tape.setSpriteSystem(*page);
    tape.goToPosition(std::max(tape.getPosition(), tape.getLockPosition()));
    tape.clearFlag(Tape::kModified);
    return true;
}

int32_t TumbalActions::askSaveProjectChanges()
{
    if (!project.hasObject() || !project->getTape().hasFlag(Tape::kModified))
        return kAskNo;
    const bool hasDocument = project->getTape().hasFlag(Tape::kWritten) && project->hasFileReference();
    std::string message;
    if (hasDocument) {
        const KString& name = project->getFileReference().getPath().getFileName();
        message = std::string(KApplication::translate("Save Changes To ").getText()) + "\""
            + (name.isEmpty() ? "" : name.getText()) + "\"?";
    } else {
        message = KApplication::translate("Save Changes?").getText();
    }
    const int32_t answer = knsAskYesNoCancel(KApplication::translate("Tessuma").getText(), message.c_str());
    if (answer != kAskYes)
        return answer;
    const bool saved = hasDocument ? saveProject() : saveProjectAs();
    return saved ? kAskYes : kAskCancel;
}

bool TumbalActions::saveProject()
{
    if (!project.hasObject())
        return false;
    if (!project->hasFileReference() || !project->getTape().hasFlag(Tape::kWritten))
        return saveProjectAs();
    return project->save();
}

// The Save As dialog belongs to the application dialogs, not built yet.
bool TumbalActions::saveProjectAs()
{
    knsNotYetImplemented("void TumbalActions::saveProjectAs(KThing& Target)");
    return false;
}

void TumbalActions::refreshCurrentElement(bool Redraw)
{
    if (Redraw && project.hasObject() && project->hasTape())
        project->getTape().redrawCurrentPage();
}

void TumbalActions::play(bool FromStart)
{
    if (!project.hasObject())
        return;
    Tape& tape = project->getTape();
    tape.start(FromStart ? 0 : std::max(tape.getPosition() - 1, 0));
}

void TumbalActions::endPlay()
{
    if (project.hasObject())
        project->getTape().stop();
    waitWarning = 0;
    if (quitAfterPlay && quitHook)
        quitHook();
}
