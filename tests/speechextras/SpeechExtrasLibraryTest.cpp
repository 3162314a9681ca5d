/*
 * Checks the speech extras library while it runs: its translated texts, its file type's
 * description, the registration of its classes and the lifetime of the exception handler it brings
 * along. The fixture makes the file system, registers the classes and then creates the library,
 * and takes the library down before the file system. Translations go through the library's own
 * localizer, whose language is set anew for each lookup. The last test reads a stored bag that
 * names the two singletons and checks that the running instances are left in place.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/KBag.h"
#include "core/KClassReader.h"
#include "core/KFile.h"
#include "core/KFileSystem.h"
#include "core/KFileType.h"
#include "multimedia/MediaTestSupport.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "speechextras/KSpeechExtrasLibrary.h"
#include "support/ErrorRecorder.h"
#include "support/StoredBytes.h"

namespace {

class SpeechExtrasLibraryTest : public ::testing::Test, public MediaFixture {
protected:
    void SetUp() override
    {
        // The name depends on the process alone, so the tests of one run share it in turn;
        // TearDown removes the folder before the next one starts.
        root_ = std::filesystem::temp_directory_path() / ("kelvaro-xlib-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        ::setenv("XDG_DATA_DIRS", root_.c_str(), 1);
        KFileSystem::createFileSystem();
        // Called again for each test in the process, so it has to bear repetition; a test below
        // checks that a second call reports no error.
        KSpeechExtrasLibrary::registerClasses();
        KSpeechExtrasLibrary::createSpeechExtrasLibrary();
    }
    void TearDown() override
    {
        // Takes the exception handler with it, so that needs no call of its own. One test has
        // already destroyed the library by the time this runs.
        KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
        KFileSystem::destroyFileSystem();
        std::filesystem::remove_all(root_);
    }
    static std::string bytes(const KString& s) { return s.getText() ? s.getText() : ""; }
    // The language stays set on the localizer after the call, so each lookup names its own. The
    // result is compared as raw bytes, which makes the encoding part of the check.
    std::string in(const char* language, const char* key)
    {
        KLocalizer& l = KSpeechExtrasLibrary::getSpeechExtrasLibrary().getLocalizer();
        l.setLanguage(KString(language, 2));
        return bytes(l.translate(KString(key, 2)));
    }
    std::filesystem::path root_;
};

TEST_F(SpeechExtrasLibraryTest, TextsPerLanguageAsCp1252WithTheSecondSettingWinning)
{
    struct Case {
        const char* language;
        const char* key;
        const char* text; // Windows-1252 bytes
    };
    // The literal is split after \xE7 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ais" is one. \xA0 is the no-break space French puts before a colon. In the
    // English row the key comes back as its own text.
    const Case cases[] = {
        { "Deutsch", "Add Exception", "Ausnahme hinzuf\xFCgen" },
        { "Fran\xE7" "ais", "Add Exception", "Ajouter une exception" },
        { "Italiano", "Add Exception", "Aggiungi eccezione" },
        { "Deutsch", "Select...", "Ausw\xE4hlen..." },
        { "Fran\xE7" "ais", "Spoken As:", "Prononc\xE9 comme\xA0:" },
        { "Italiano", "Exception already defined", "Eccezione gi\xE0 definita" },
        { "English", "Spoken As:", "Spoken As:" },
        // Words once wrong: the Play button, the list's title (its menu's
        // word), the agreement, the spelling.
        { "Fran\xE7" "ais", "Play", "Lire" },
        { "Italiano", "Play", "Riproduci" },
        { "Deutsch", "Speech Exceptions", "Ausspracheausnahmen" },
        { "Fran\xE7" "ais", "Speech Exceptions", "Exceptions de prononciation" },
        { "Deutsch", "Exception already defined", "Ausnahme bereits definiert" },
        { "Italiano", "Spaces are not allowed in the \"Written As:\" field, please remove any spaces before trying again.",
            "Gli spazi non sono consentiti nel campo \"Scritto come\"; eliminare gli spazi e riprovare." },
        { "Fran\xE7" "ais", "Voice:", "Voix\xA0:" },
        { "Deutsch", "Sound Highlight Editor", "Editor f\xFCr Tonhervorhebung" },
        { "Italiano", "File Name:", "Nome del file:" },
        // Our own report of a failed save.
        { "Deutsch", "The speech exceptions could not be saved. The file is left as it was.",
            "Die Ausspracheausnahmen konnten nicht gesichert werden. Die Datei bleibt, wie sie war." },
    };
    for (const Case& c : cases) {
        // Names both language and key, as the same key appears under several languages.
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        EXPECT_EQ(in(c.language, c.key), c.text);
    }
}

TEST_F(SpeechExtrasLibraryTest, TheFileTypeIsDescribedInTheLanguage)
{
    // The reference is kept through all the calls, so the checks also show that registering again
    // changes this same object and does not put a new one in its place.
    KFileType& shi = KFileTypeHandler::getAssociation(KString("SHI"));
    EXPECT_EQ(bytes(shi.getDescription()), "Sound Highlight Information File");
    KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(KString("Deutsch"));
    EXPECT_EQ(bytes(shi.getDescription()), "Datei mit Tonhervorhebungen");
    // An unknown language changes nothing: the German description from the call before stays, with
    // no fall back to English.
    KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(KString("Klingon"));
    EXPECT_EQ(bytes(shi.getDescription()), "Datei mit Tonhervorhebungen");
    KSpeechExtrasLibrary::getSpeechExtrasLibrary().registerFileTypes(KString("English"));
    EXPECT_EQ(bytes(shi.getDescription()), "Sound Highlight Information File");
}

TEST_F(SpeechExtrasLibraryTest, ClassesOnceInOrderAndTheHandlerLivesWithTheLibrary)
{
    const char* order[] = { "KExtendedSpeech", "KSpeechException", "KSpeechExceptionHandler", "KSoundHiliteMarker",
        "KSoundHiliteMedia", "KSpeechExtrasLibrary" };
    for (const char* name : order)
        EXPECT_TRUE(KClass::isRegistered(name)) << name;
    {
        // The recorder covers only this second registration, which must pass over the known
        // classes without a report.
        ErrorRecorder errors;
        KSpeechExtrasLibrary::registerClasses();
        EXPECT_TRUE(errors.empty());
    }
    EXPECT_EQ(KClass::findClass("KExtendedSpeech")->getSuperClass(), KClass::findClass("KSpeech"));
    EXPECT_TRUE(KSpeechExceptionHandler::hasSpeechExceptionHandler());
    // The handler is gone once the library is, though nothing here destroys it directly.
    KSpeechExtrasLibrary::destroySpeechExtrasLibrary();
    EXPECT_FALSE(KSpeechExceptionHandler::hasSpeechExceptionHandler());
    ErrorRecorder errors;
    KSpeechExtrasLibrary::getSpeechExtrasLibrary();
    EXPECT_TRUE(errors.hasCode(18));
}

}

// A document naming the library or its exception handler makes neither:
// the running ones stay, and the speech after it still finds its handler.
TEST_F(SpeechExtrasLibraryTest, DocumentsNamingTheSingletonsLeaveTheRunningOnes)
{
    using namespace storedbytes;
    // The addresses are kept to compare identity later: a replaced instance would still pass the
    // has-checks.
    KSpeechExtrasLibrary* library = &KSpeechExtrasLibrary::getSpeechExtrasLibrary();
    ASSERT_TRUE(KSpeechExceptionHandler::hasSpeechExceptionHandler());
    KSpeechExceptionHandler* handler = &KSpeechExceptionHandler::getSpeechExceptionHandler();
    for (const char* name : { "KSpeechExtrasLibrary", "KSpeechExceptionHandler" }) {
        SCOPED_TRACE(name);
        // Stores the class's ID followed by a block of that class with no sections, which asks the
        // reader to make an object of it. The bag below wraps this as its array.
        const Bytes slots = cat({ longBE(1), Bytes { 0 }, longBE(idOf(name)), block(name, {}) });
        const Bytes bag
            = block("KBag", { section(1, cat({ block("KArray", { section(1, slots) }), longBE(1), longBE(1), longBE(0) })) });
        const std::filesystem::path file = root_ / "named.bin";
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bag.data()), std::streamsize(bag.size()));
        }
        ErrorRecorder errors;
        // The counters are shared by the whole process, so they are reset for each name; otherwise
        // the first pass could satisfy the check of the second.
        KReadTolerance::resetCounters();
        {
            // The scope ends before the checks, so the bag and anything it came to own are
            // released first. Damage done by destroying a second instance would then show below.
            KPath path;
            path.setFromNativeString(KString(file.c_str()));
            KFile f(path);
            f.open();
            KBagPtr read(new KBag());
            read->readFromFile(f);
            f.close();
            // The refused element leaves no entry behind in the bag.
            EXPECT_EQ(read->getSize(), 0);
        }
        // Proves that the reader reached the named block and turned it down; an empty bag alone
        // could also come from a file that was not read at all.
        EXPECT_GT(KReadTolerance::mismatchedBlocks, 0);
        ASSERT_TRUE(KSpeechExtrasLibrary::hasSpeechExtrasLibrary());
        EXPECT_EQ(&KSpeechExtrasLibrary::getSpeechExtrasLibrary(), library);
        ASSERT_TRUE(KSpeechExceptionHandler::hasSpeechExceptionHandler());
        EXPECT_EQ(&KSpeechExceptionHandler::getSpeechExceptionHandler(), handler);
        // The refusal is counted as a mismatch but not reported as an error.
        EXPECT_TRUE(errors.empty());
    }
}
