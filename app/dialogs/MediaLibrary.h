#pragma once

#include "core/KBag.h"
#include "core/KPath.h"
#include "core/KString.h"

#include <vector>

class KDirectory;
class KFileReference;
class KLabelPopUpListControl;

// The project's "Media" folder as the media editors offer it: a list of
// the files of one element kind, and the import of further files into it.
// Types is always a bag of KFileType, the kind's readable file types.
class MediaLibrary {
public:
    MediaLibrary() = delete;

    // The names with extension of the "Media" files whose registered kind
    // is one of Types, sorted ignoring letter case so that the first file
    // proposed does not depend on the folder's order.
    static std::vector<KString> listFiles(const KBag& Types);
    // Empties List, fills it with listFiles and enables it only when it has
    // an item.
    static void fillList(KLabelPopUpListControl& List, const KBag& Types);
    // The "Media" folder's path with Name as file name and extension.
    static KPath pathOf(const KString& Name);

    // Lets the user pick a file of Types, starting in StartFolder, and
    // copies it into "Media". A name already there, also in another letter
    // case, shows "File Already in project" under ClashCaption and copies
    // nothing; so does a file that appears there while the copy runs.
    // Answers true only after a copy: List is then filled again with the
    // new name selected, and Chosen names the copy.
    static bool import(KLabelPopUpListControl& List, const KBag& Types, const KDirectory& StartFolder,
        const KString& ClashCaption, KFileReference& Chosen);
    // The same pick, refusals and copy for an editor without a list.
    static bool importFile(
        const KBag& Types, const KDirectory& StartFolder, const KString& ClashCaption, KFileReference& Chosen);
};
