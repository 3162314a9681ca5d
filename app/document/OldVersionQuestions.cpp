/*
 * Puts the questions of an old-document conversion to the user, through alerts or, for the new
 * project, through a registered procedure. Callers reach them by current(), which gives the
 * replacement set by setCurrent or else the standard object kept here.
 */
#include "app/document/OldVersionQuestions.h"

#include "kernel/KApplication.h"
#include "kernel/KNativeOS.h"
#include "ui/KAlert.h"

namespace {

OldVersionQuestions standardQuestions;
OldVersionQuestions* asking = nullptr;
OldVersionQuestions::NewProjectRunner runner = nullptr;

}

bool OldVersionQuestions::askToConvert()
{
    return knsAskYesNo(KApplication::translate("Old Tessuma Document"),
               KApplication::translate(
                   "This is an old Tessuma document file and need to be converted. Do you want to proceed?"))
        == kAskYes;
}

int32_t OldVersionQuestions::askForNewProject(const KString& DefaultName, KString& Directory, KString& Name)
{
    // Without a runner the answer is 2, which callers read as Cancel because OK is 1; Directory
    // and Name stay untouched.
    return runner ? runner(DefaultName, Directory, Name) : 2;
}

bool OldVersionQuestions::askFromMacintosh()
{
    KAlertPtr alert(new KAlert());
    alert->setTitle(KApplication::translate("Convert Old Tessuma Document"));
    alert->setMessage(KApplication::translate("Was this document created on a Macintosh or on a Windows-based computer?"));
    // The two names stay as they are in every language.
    alert->setButtonTitle(1, KString("Macintosh"));
    alert->setButtonTitle(2, KString("Windows"));
    // A result other than button 1 counts as Windows.
    return alert->runModal(OpenAndShow) == 1;
}

OldVersionQuestions& OldVersionQuestions::current() { return asking ? *asking : standardQuestions; }

// Just the pointer is kept, so the object has to live until another call replaces it.
void OldVersionQuestions::setCurrent(OldVersionQuestions* Questions) { asking = Questions; }

void OldVersionQuestions::setNewProjectRunner(NewProjectRunner Runner) { runner = Runner; }
