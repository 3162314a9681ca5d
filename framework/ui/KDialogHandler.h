#pragma once

#include <string>

#include "core/KClass.h"
#include "core/KDirectory.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

class KBag;
class KColor;
class KDiskObjectReference;
class KFileReference;
class KFileType;
class KVolume;

// The system's own dialogs: open file, save file, colour and folder. One
// handler lives for the run; it remembers the folder in which the next file
// dialog starts. Every dialog answers true when the user confirmed and the
// result was stored, false otherwise, leaving its argument unchanged.
class KDialogHandler : public KThing {
    K_DECLARE_CLASS(KDialogHandler)
public:
    KDialogHandler();
    KDialogHandler(const KDialogHandler&) = delete;
    KDialogHandler& operator=(const KDialogHandler&) = delete;
    ~KDialogHandler() override;

    static void createDialogHandler();
    static void destroyDialogHandler();
    // Error 18 when there is none.
    static KDialogHandler& getDialogHandler();
    static bool hasDialogHandler();

    void setDirectory(const KDirectory& D) { directory = D; }
    const KDirectory& getDirectory() const { return directory; }

    // The file's path presets the dialog; on confirmation it is replaced by
    // the choice. Types is a bag of KFileType, shown as the filter list.
    bool doOpenFileDialog(KFileReference& File, const KBag& Types, KString Prompt);
    bool doOpenFileDialog(KFileReference& File, const KFileType& Type, KString Prompt);
    // The type registered for the file's type ID, or none.
    bool doOpenFileDialog(KFileReference& File, KString Prompt);
    // As opening; a confirmed name also gets the type ID of its extension.
    bool doSaveFileDialog(KFileReference& File, const KBag& Types, KString Prompt);
    bool doSaveFileDialog(KFileReference& File, const KFileType& Type, KString Prompt);
    bool doSaveFileDialog(KFileReference& File, KString Prompt);

    // Confirmed: the colour becomes the chosen one, opaque.
    bool doChooseColorDialog(KColor& Color, KString Prompt);
    bool doSelectFolderDialog(KDirectory& Folder, KString Prompt);
    bool doSelectFolderDialog(KDiskObjectReference& Folder, KString Prompt);
    // Not provided: shows the notice and answers false.
    bool doSelectVolumeDialog(KVolume& Volume, KString Prompt);

    // The packed filter list (cp1252): an all-types entry when there is
    // more than one type, then "Description (*.ext)" and "*.ext" for each,
    // every text ended by a zero byte, the list by one more.
    static std::string buildFilterList(const KBag& Types);

private:
    bool runFileDialog(KFileReference& File, const KBag& Types, const KString& Prompt, bool Saving);

    KDirectory directory;
};

K_DECLARE_PTR(KDialogHandler, KThingPtr);
