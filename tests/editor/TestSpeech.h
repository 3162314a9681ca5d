#pragma once

// Speech for the editors' tests: test voices over espeak-ng, and a shared
// data folder holding one pronunciation exception ("USA") put in front of
// the desktop's while the test runs.

#include "core/KString.h"
#include "multimedia/KMediaManager.h"
#include "multimedia/KSpeechSupport.h"
#include "multimedia/win32/SpeechAPI5.h"
#include "speechextras/KSpeechExceptionHandler.h"
#include "support/StoredBytes.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace elementtest {

using Voices = std::vector<std::pair<std::string, std::string>>;

class TestSpeech {
public:
    // Root becomes the shared data folder, its exceptions file written.
    void enter(const std::filesystem::path& Root)
    {
        using namespace storedbytes;
        std::filesystem::create_directories(Root / "KSpeechExceptions");
        const Bytes file
            = cat({ longBE(0x4B535058), longBE(0), longBE(1), exceptionBlock("USA", "United States Of America") });
        std::ofstream(Root / "KSpeechExceptions" / "KSpeechExceptions.DAT", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (const char* before = std::getenv("XDG_DATA_DIRS"))
            dataDirsBefore = before;
        ::setenv("XDG_DATA_DIRS", Root.c_str(), 1);
    }
    // The desktop's data folders back.
    void leave() const
    {
        if (dataDirsBefore.empty())
            ::unsetenv("XDG_DATA_DIRS");
        else
            ::setenv("XDG_DATA_DIRS", dataDirsBefore.c_str(), 1);
    }

    // The speech support open on those voices, with the exceptions.
    static void open(const Voices& List, int32_t Engines)
    {
        speech5SetTestVoices(&List);
        KSpeechExceptionHandler::createSpeechExceptionHandler();
        KSpeechSupport::createSpeechSupport();
        KSpeechSupport::getSpeechSupport().setEngines(Engines);
        KSpeechSupport::getSpeechSupport().open();
        if (!KMediaManager::hasMediaManager())
            KMediaManager::createMediaManager();
    }
    // Whatever open() made, gone; nothing if it never ran.
    static void close()
    {
        if (KMediaManager::hasMediaManager())
            KMediaManager::deleteMediaManager();
        if (KSpeechSupport::hasSpeechSupport()) {
            KSpeechSupport::getSpeechSupport().close();
            KSpeechSupport::releaseSpeechSupport();
        }
        speech5SetTestVoices(nullptr);
        if (KSpeechExceptionHandler::hasSpeechExceptionHandler())
            KSpeechExceptionHandler::destroySpeechExceptionHandler();
    }

private:
    static storedbytes::Bytes exceptionBlock(const std::string& Written, const std::string& Spoken)
    {
        using namespace storedbytes;
        const int16_t set = static_cast<int16_t>(KString("x").getCharacterSet());
        return block("KSpeechException", { section(1, cat({ stringBlock(Written, set), stringBlock(Spoken, set) })) });
    }

    std::string dataDirsBefore;
};

}
