/*
 * Exercises the multimedia library from creation to destruction. Each test starts with a fresh
 * library whose classes are registered, and the helpers reach file kinds and texts through it.
 * Language is state held by the library's localizer, so the order of lookups matters where a
 * language is unknown. The later tests check that the support singletons exist only as long as the
 * library, and that destroying it closes a sound that is still playing.
 */
#include <gtest/gtest.h>

#include <string>

#include "SoundFixture.h"
#include "core/KFileType.h"
#include "multimedia/KMovieSupport.h"
#include "multimedia/KMultiMediaLibrary.h"
#include "multimedia/KSoundRecorder.h"
#include "multimedia/KSpeechSupport.h"
#include "support/ErrorRecorder.h"

namespace {

// A null text becomes an empty string, since building a std::string from a null pointer is
// undefined.
std::string bytes(const KString& s) { return s.getText() ? s.getText() : ""; }

class MultiMediaLibraryTest : public ::testing::Test, public MediaFixture {
protected:
    void SetUp() override
    {
        // Drops a manager left from before, so that the tests meet the one that comes with the new
        // library.
        KMediaManager::deleteMediaManager();
        KMultiMediaLibrary::registerClasses();
        KMultiMediaLibrary::createMultiMediaLibrary();
    }
    // Two tests destroy the library in their own body, so this call must also be harmless when the
    // library has already gone.
    void TearDown() override { KMultiMediaLibrary::destroyMultiMediaLibrary(); }
    KMultiMediaLibrary& library() { return KMultiMediaLibrary::getMultiMediaLibrary(); }
    std::string kind(const char* extension)
    {
        return bytes(KFileTypeHandler::getAssociation(KString(extension)).getDescription());
    }
    std::string text(const char* language, const char* key)
    {
        KLocalizer& l = library().getLocalizer();
        // The language stays set in the shared localizer after this returns, so each lookup names
        // its own.
        l.setLanguage(KString(language, 2));
        return bytes(l.translate(KString(key, 2)));
    }
};

TEST_F(MultiMediaLibraryTest, KindsAreDescribedInEachLanguage)
{
    // This has to come before the loop, because registerSoundFileKinds replaces the descriptions.
    EXPECT_EQ(kind("MP3"), "MP3 Audio File"); // as registered, before a language
    EXPECT_EQ(bytes(KFileTypeHandler::getAssociation(KString("MOV")).getMacType()), "MooV");
    struct Case {
        const char* language;
        const char* extension;
        const char* description; // Windows-1252 bytes
    };
    // The French name is split into two literals because a hex escape takes every hex digit that
    // follows: the "a" of "ais" would otherwise join \xE7. Row order counts too, as the Klingon
    // row expects what the Italian row just before it has set.
    const Case cases[] = {
        { "Fran\xE7" "ais", "WAV", "Fichier audio WAVE" },
        { "Fran\xE7" "ais", "MP3", "Fichier audio MP3" },
        { "Fran\xE7" "ais", "MID", "MIDI Sound File" },
        { "Fran\xE7" "ais", "MPG", "Fichier vid\xE9o MPEG" },
        { "Fran\xE7" "ais", "WMV", "Windows Media Video File" },
        { "Deutsch", "MOV", "Quicktime-Videodatei" },
        { "Italiano", "AVI", "Filmato AVI" },
        { "Klingon", "AVI", "Filmato AVI" }, // an unknown language keeps the last
        { "English", "MP3", "MP3 Sound File" },
        { "English", "MIDI", "MIDI Sound File" },
        { "English", "M4A", "MPEG-4 Audio File" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.extension);
        library().registerSoundFileKinds(KString(c.language, 2));
        EXPECT_EQ(kind(c.extension), c.description);
    }
}

TEST_F(MultiMediaLibraryTest, TextsAreCp1252AndEmptyCellsGiveTheKey)
{
    struct Case {
        const char* language;
        const char* key;
        const char* text;
    };
    // A text without a translation comes back as its key, as the Italian "Mono, CD Quality, 44KHz"
    // shows. \xA0 is the no-break space that French puts before a colon.
    const Case cases[] = {
        { "Fran\xE7" "ais", "Mono, CD Quality, 44KHz", "Mono, qualit\xE9 CD, 44KHz" },
        { "Fran\xE7" "ais", "Stereo, Phone Quality, 8KHz", "St\xE9r\xE9o, qualit\xE9 t\xE9l\xE9phone, 8KHz" },
        { "Italiano", "Mono, CD Quality, 44KHz", "Mono, CD Quality, 44KHz" },
        { "Deutsch", "Recorded Sound", "Aufgenommener Ton" },
        { "Deutsch", "Record Sound", "Ton aufnehmen" },
        { "Italiano", "Play", "Riproduci" },
        { "Fran\xE7" "ais", "Play", "Lire" },
        { "Deutsch", "New Sound File", "Neuer Ton" },
        { "Fran\xE7" "ais", "Input Level:", "Niveau\xA0:" },
        { "Deutsch", "Name:", "Name:" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.key);
        EXPECT_EQ(text(c.language, c.key), c.text);
    }
    KLocalizerPtr out;
    EXPECT_TRUE(library().getLocalizer(out));
    EXPECT_EQ(out.getObjectPointer(), &library().getLocalizer());
}

TEST_F(MultiMediaLibraryTest, ClassesOnceAndTheSingletonsLiveWithTheLibrary)
{
    // Kept from before the second registration, so that the later comparison proves the class
    // object was not replaced.
    KClass* media = KClass::findClass("KAbstractMedia");
    // An assertion rather than an expectation, because the next line dereferences the result.
    ASSERT_NE(KClass::findClass("KMultiMediaLibrary"), nullptr);
    EXPECT_EQ(KClass::findClass("KMultiMediaLibrary")->getSuperClass(), KClass::findClass("KThing"));
    for (const char* kindName : { "KSound", "KMovie", "KSpeech" })
        EXPECT_EQ(KClass::findClass(kindName)->getSuperClass(), media) << kindName;
    KMultiMediaLibrary::registerClasses();
    EXPECT_EQ(KClass::findClass("KAbstractMedia"), media);

    EXPECT_TRUE(KSoundSupport::hasSoundSupport());
    EXPECT_TRUE(KSoundRecorder::hasSoundRecorder());
    EXPECT_TRUE(KSpeechSupport::hasSpeechSupport());
    EXPECT_TRUE(KMovieSupport::hasMovieSupport());
    EXPECT_TRUE(KMediaManager::hasMediaManager());
    KMultiMediaLibrary::destroyMultiMediaLibrary();
    EXPECT_FALSE(KSoundSupport::hasSoundSupport());
    EXPECT_FALSE(KSoundRecorder::hasSoundRecorder());
    EXPECT_FALSE(KSpeechSupport::hasSpeechSupport());
    EXPECT_FALSE(KMovieSupport::hasMovieSupport());
    EXPECT_FALSE(KMediaManager::hasMediaManager());
    // The recorder must exist before the call below, which reports code 18 because the library was
    // just destroyed.
    ErrorRecorder errors;
    KMultiMediaLibrary::getMultiMediaLibrary();
    EXPECT_TRUE(errors.hasCode(18));
}

TEST_F(MultiMediaLibraryTest, APlayingSoundIsStoppedAndUnloadedBeforeTheSupportsGo)
{
    KMediaManager::getMediaManager().startMediaSupport(KMediaManager::SoundSupport);
    const std::string path = (std::filesystem::temp_directory_path()
        / ("kelvaro-mmlib-" + std::to_string(::getpid()) + ".wav")).string();
    // Two channels of two bytes at 44100 Hz make 44100 * 4 bytes a full second of sound, long
    // enough to be still playing when the library is destroyed.
    wavebytes::writeFile(path, wavebytes::pcmWave(2, 44100, 16, wavebytes::Bytes(44100 * 4, 7)));
    KSoundPtr sound(new KSound());
    KPath p;
    p.setFromNativeString(KString(path.c_str()));
    sound->createFromFile(KFileReference(p));
    sound->load();
    sound->play();
    ASSERT_TRUE(sound->isPlaying());
    KMultiMediaLibrary::destroyMultiMediaLibrary();
    // The test's own pointer keeps the sound object alive, so its state can be read after the
    // library has gone.
    EXPECT_EQ(sound->getState(), KAbstractMedia::Closed);
    std::filesystem::remove(path);
}

}
