#pragma once

#include "core/KString.h"

#include <cstdint>

// What the conversion of an old-version document asks the user: whether to
// convert, the new project's folder and name, and on which kind of
// computer the document was made. The new-project dialog belongs to the
// shell, which names the procedure that runs it; without one the answer is
// Cancel. Tests put answers of their own in place.
class OldVersionQuestions {
public:
    // 1 after OK (Directory and Name given), anything else for Cancel.
    using NewProjectRunner = int32_t (*)(const KString& DefaultName, KString& Directory, KString& Name);

    virtual ~OldVersionQuestions() = default;

    // The yes/no question "Old Tessuma Document".
    virtual bool askToConvert();
    virtual int32_t askForNewProject(const KString& DefaultName, KString& Directory, KString& Name);
    // The two-button alert; true for "Macintosh".
    virtual bool askFromMacintosh();

    // The questions asked now; the ones above unless a test put others.
    static OldVersionQuestions& current();
    // Null puts the ones above back. Not owned.
    static void setCurrent(OldVersionQuestions* Questions);
    static void setNewProjectRunner(NewProjectRunner Runner);
};
