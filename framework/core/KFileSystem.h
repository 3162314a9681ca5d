#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KDirectory.h"
#include "core/KString.h"
#include "core/KThingPtr.h"

// The service for the well-known folders of the machine and the program,
// looked up once when it is made; a folder that could not be found stays
// an empty reference. The application creates it after its main window and
// releases it at its end; making it makes the program's folder the
// process's current folder. GUI thread only.
class KFileSystem : public KThing {
    K_DECLARE_CLASS(KFileSystem)
public:
    KFileSystem();
    ~KFileSystem() override;

    static void createFileSystem();
    static void destroyFileSystem();
    // Error 18 when the service does not exist.
    static KFileSystem& getFileSystem();
    static bool hasFileSystem();
    // Whether the next service makes the special folders it looks up when
    // they are missing (the default); a program that writes nothing of the
    // user's turns it off before its application starts.
    static void setMakesSpecialFolders(bool B);

    // The members themselves: callers copy them and add their own names.
    KDirectory& getSharedDataDirectory() { return sharedDataDirectory; }
    KDirectory& getApplicationDirectory() { return applicationDirectory; }
    KDirectory& getUserDataDirectory() { return userDataDirectory; }
    KDirectory& getTemporaryDirectory() { return temporaryDirectory; }
    KDirectory& getDocumentsDirectory() { return documentsDirectory; }
    KDirectory& getPicturesDirectory() { return picturesDirectory; }
    KDirectory& getMusicDirectory() { return musicDirectory; }
    KDirectory& getVideosDirectory() { return videosDirectory; }
    KDirectory& getDesktopDirectory() { return desktopDirectory; }

    // Reads the process's current folder now.
    KDirectory& getCurrentDirectory();
    // Only when D exists.
    void setCurrentDirectory(const KDirectory& D);

    // One to five decimal digits from the millisecond clock; not unique, so
    // it is used only inside the private temporary folder.
    KString getTemporaryName();
    KString makeTemporaryName() { return getTemporaryName(); }
    KBag getVolumes();

    // True when Name may be joined to a folder as one entry name: not empty,
    // not "." or "..", no separator ("/", "\", ":"), no control character.
    // Every name that comes from a document is checked with it.
    static bool isSafeName(const KString& Name);

private:
    void lookUpApplicationDirectory();

    KDirectory sharedDataDirectory;
    KDirectory currentDirectory;
    KDirectory applicationDirectory;
    KDirectory userDataDirectory;
    KDirectory temporaryDirectory;
    KDirectory documentsDirectory;
    KDirectory picturesDirectory;
    KDirectory musicDirectory;
    KDirectory videosDirectory;
    KDirectory desktopDirectory;
};

K_DECLARE_PTR(KFileSystem, KThingPtr);
