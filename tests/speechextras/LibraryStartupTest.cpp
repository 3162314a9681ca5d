/*
 * Checks the order in which the libraries register their classes and the language they start in.
 * The fixture gives each test a fresh data folder and file system, and ends the libraries before
 * that file system goes. One test compares places in the class list; the other starts and ends the
 * libraries once per language and looks up a translated word in between.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/KFileSystem.h"
#include "kernel/KFrameworkRegistration.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/MediaTestSupport.h"
#include "speechextras/KLibraryStartup.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "widgets/KToolsLibrary.h"

namespace {

std::string bytes(const KString& s) { return s.getText() ? s.getText() : ""; }

// What both programs' application classes do with the libraries, from the
// constructor's registration to the quit.
class LibraryStartupTest : public ::testing::Test, public MediaFixture {
protected:
    void SetUp() override
    {
        root_ = std::filesystem::temp_directory_path() / ("kelvaro-libstart-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        ::setenv("XDG_DATA_DIRS", root_.c_str(), 1);
        KMediaManager::deleteMediaManager();
        KFileSystem::createFileSystem();
    }
    void TearDown() override
    {
        // Runs after both tests, though one never starts the libraries and the other has already
        // ended them, so endLibraries must bear being called with nothing to end.
        endLibraries();
        KFileSystem::destroyFileSystem();
        std::filesystem::remove_all(root_);
    }
    // The place of a class in the registry's list, counted from 0, or -1 when it is not
    // registered. A missing library therefore fails the comparisons below as well.
    static int position(const char* name)
    {
        int i = 0;
        for (KClass* c = KClass::getFirstClass(); c; c = c->getNext(), ++i)
            if (std::string(c->getName()) == name)
                return i;
        return -1;
    }
    void useApplicationLanguage(const char* name)
    {
        // The localizer gets the framework's languages before one is chosen by name.
        KLocalizerPtr L(new KLocalizer());
        setUpFrameworkLocalizer(*L);
        L->setLanguage(KString(name));
        app().setLocalizer(*L);
    }
    std::filesystem::path root_;
};

TEST_F(LibraryStartupTest, TheWidgetLibraryRegistersAfterTheFrameworkAndBeforeTheMediaAndSpeechLibraries)
{
    // As the application's constructor: a registry holding the framework's
    // classes only.
    KClass::unregisterAll();
    registerFrameworkClasses();
    registerLibraryClasses();
    const int last = position(getFrameworkClassRow(getFrameworkClassCount() - 1).name);
    const int tools = position("KToolsLibrary");
    const int media = position("KMultiMediaLibrary");
    const int speech = position("KSpeechExtrasLibrary");
    // Without this check a missing framework class would give -1, and the next comparison would
    // pass for a library registered anywhere.
    ASSERT_GE(last, 0);
    EXPECT_GT(tools, last);
    EXPECT_GT(media, tools);
    EXPECT_GT(speech, media);
}

TEST_F(LibraryStartupTest, StartMakesTheThreeLibrariesInTheApplicationsLanguageAndQuitReleasesThem)
{
    struct Case {
        const char* applicationLanguage;
        const char* bold;
    };
    // The literal for French is split after \xE7 because a hex escape takes in every hex digit
    // that follows, and the next letter, a, is one.
    const Case cases[] = {
        { "Deutsch", "Fett" },
        { "Italiano", "Grassetto" },
        { "Fran\xE7" "ais", "Gras" },
        { "English", "Bold" },
        // A name the localisers do not hold leaves them in English.
        { "English_KV", "Bold" },
    };
    registerLibraryClasses();
    // The language is set before the start, and the libraries are ended in each pass so that the
    // next one makes them anew in its own language.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.applicationLanguage);
        useApplicationLanguage(c.applicationLanguage);
        startLibraries(app());
        ASSERT_TRUE(KToolsLibrary::existsToolsLibrary());
        EXPECT_TRUE(KMultiMediaLibrary::hasMultiMediaLibrary());
        EXPECT_TRUE(KSpeechExtrasLibrary::hasSpeechExtrasLibrary());
        EXPECT_EQ(bytes(KToolsLibrary::translate(KString("Bold"))), c.bold);
        endLibraries();
        EXPECT_FALSE(KToolsLibrary::existsToolsLibrary());
        EXPECT_FALSE(KMultiMediaLibrary::hasMultiMediaLibrary());
        EXPECT_FALSE(KSpeechExtrasLibrary::hasSpeechExtrasLibrary());
    }
}

}
