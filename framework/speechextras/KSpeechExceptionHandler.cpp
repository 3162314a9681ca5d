#include "speechextras/KSpeechExceptionHandler.h"

#include "core/KFileSystem.h"
#include "speechextras/KExtendedSpeech.h"
#include "speechextras/KSpeechException.h"
#include "speechextras/KSpeechExceptionsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

K_DEFINE_CLASS(KSpeechExceptionHandler)

namespace {

KSpeechExceptionHandlerPtr theHandler;

// What exceptions may make of a text: a long spoken form applied to many
// short words would otherwise ask for gigabytes (text and map alike).
constexpr size_t kSpokenBound = 1u << 20;

// How much of the written and of the spoken text is mapped already; each
// substitution keeps its own, from 0.
struct MappingProgress {
    int32_t writtenDone = 0;
    int32_t spokenDone = 0;
};

void appendMapped(KBag& Map, int32_t Index)
{
    Map.appendDirectData(reinterpret_cast<void*>(static_cast<intptr_t>(Index)));
}

// Spreads the spoken characters added since the last step evenly over the
// written characters added since then.
void mapStep(KBag& Map, MappingProgress& Progress, int32_t WrittenLength, int32_t SpokenLength)
{
    if (WrittenLength == 0) {
        Map.removeAll();
        Progress = {};
        return;
    }
    if (WrittenLength <= Progress.writtenDone || SpokenLength <= Progress.spokenDone)
        return;
    const int32_t m = SpokenLength - Progress.spokenDone;
    const int32_t w = WrittenLength - Progress.writtenDone;
    const double ratio = static_cast<double>(w) / m;
    for (int32_t j = 0; j < m; ++j)
        appendMapped(Map, Progress.writtenDone + static_cast<int32_t>(j * ratio));
    Progress.writtenDone = WrittenLength;
    Progress.spokenDone = SpokenLength;
}

KString toKString(const std::string& s)
{
    KString out;
    out.setText(s.data(), static_cast<int32_t>(s.size()));
    return out;
}

}

KSpeechExceptionHandler::KSpeechExceptionHandler()
{
    loadExceptions();
}

KSpeechExceptionHandler::~KSpeechExceptionHandler() = default;

void KSpeechExceptionHandler::createSpeechExceptionHandler()
{
    theHandler.setObject(new KSpeechExceptionHandler());
}

KSpeechExceptionHandler& KSpeechExceptionHandler::getSpeechExceptionHandler() { return theHandler.getObject(); }

bool KSpeechExceptionHandler::hasSpeechExceptionHandler() { return theHandler.hasObject(); }

void KSpeechExceptionHandler::destroySpeechExceptionHandler() { theHandler.releaseObject(); }

KPath KSpeechExceptionHandler::getExceptionsPath()
{
    KPath path = KFileSystem::getFileSystem().getSharedDataDirectory().getPath();
    path.appendDirectory(KString("KSpeechExceptions"));
    path.setFileName(KString("KSpeechExceptions"));
    path.setExtension(KString("DAT"));
    return path;
}

void KSpeechExceptionHandler::reloadExceptions()
{
    exceptions.clear();
    loadExceptions();
}

void KSpeechExceptionHandler::loadExceptions()
{
    // A missing, foreign or damaged file gives what could be read, silently:
    // speech goes on with it.
    static_cast<void>(KSpeechExceptionsFile::read(getExceptionsPath(), exceptions));
}

const KSpeechException* KSpeechExceptionHandler::findException(const KString& Word) const
{
    KTreeNodePtr node;
    if (!exceptions.find(Word, node))
        return nullptr;
    return dynamic_cast<const KSpeechException*>(&node->getData());
}

void KSpeechExceptionHandler::applyExceptions(KExtendedSpeech& Speech) const
{
    substitute(Speech.getText(), Speech.getSpokenText(), Speech.getPositionMap());
}

void KSpeechExceptionHandler::substitute(const KString& Text, KString& SpokenText, KBag& PositionMap) const
{
    MappingProgress progress;
    mapStep(PositionMap, progress, 0, 0);
    if (!PositionMap.getIsDirect())
        PositionMap.setIsDirect(true);

    const std::string s(Text.getText() ? Text.getText() : "", static_cast<size_t>(Text.getLength()));
    const int32_t n = static_cast<int32_t>(s.size());
    std::string spoken;
    std::string word;
    // Past the bound the rest is spoken as written.
    const size_t bound = std::max(kSpokenBound, s.size());
    bool applying = true;
    for (int32_t i = 0; i < n; ++i) {
        const char c = s[static_cast<size_t>(i)];
        if (c != ' ' && i < n - 1) {
            word += c;
            continue;
        }
        if (c != ' ')
            word += c;
        const char last = word.empty() ? 0 : word.back();
        bool stripped = false;
        if (last == '.') {
            // U.S.A. keeps its periods; a sentence's one period is not the word's.
            if (std::count(word.begin(), word.end(), '.') == 1) {
                word.pop_back();
                stripped = true;
            }
        } else if (last != 0 && std::strchr(".,:;!?", last)) {
            word.pop_back();
            stripped = true;
        }
        const KSpeechException* exception = applying ? findException(toKString(word)) : nullptr;
        const size_t formLength = exception ? static_cast<size_t>(exception->getSpokenAs().getLength()) : 0;
        if (exception && spoken.size() + formLength > bound) {
            applying = false;
            exception = nullptr;
        }
        if (exception)
            spoken.append(exception->getSpokenAs().getText() ? exception->getSpokenAs().getText() : "", formLength);
        else
            spoken += word;
        if (stripped)
            spoken += last;
        spoken += ' ';
        mapStep(PositionMap, progress, i + 1, static_cast<int32_t>(spoken.size()));
        word.clear();
    }
    SpokenText = toKString(spoken);
}
