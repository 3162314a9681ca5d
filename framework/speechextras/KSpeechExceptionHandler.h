#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KPath.h"
#include "core/KString.h"
#include "core/KTree.h"

class KExtendedSpeech;
class KSpeechException;

// The user's speech exceptions, read from the one file every program and
// user of the machine shares, and the substitution that puts their spoken
// forms into a text before it is spoken. Its own string part is unused.
// There is one handler, made by the speech extras library at start-up.
class KSpeechExceptionHandler : public KString {
    K_DECLARE_CLASS(KSpeechExceptionHandler)

public:
    // Empty, then loaded from the file.
    KSpeechExceptionHandler();
    ~KSpeechExceptionHandler() override;

    static void createSpeechExceptionHandler();
    // Error 18 through the pointer when none exists.
    static KSpeechExceptionHandler& getSpeechExceptionHandler();
    static bool hasSpeechExceptionHandler();
    static void destroySpeechExceptionHandler();

    // KSpeechExceptions/KSpeechExceptions.DAT in the shared data folder.
    static KPath getExceptionsPath();

    // Forgets every exception and reads the file again.
    void reloadExceptions();

    // The substitution on a speech: its written text into its spoken text
    // and position map. Called by KExtendedSpeech::setText.
    void applyExceptions(KExtendedSpeech& Speech) const;

    // Text with every word that has an exception replaced by its spoken
    // form into SpokenText, and PositionMap (a direct bag, emptied first)
    // filled with one index into Text per character of SpokenText. The
    // spoken text is bounded (1 MB, or the text's own length if longer):
    // once an exception would take it past, the rest is spoken as written.
    void substitute(const KString& Text, KString& SpokenText, KBag& PositionMap) const;

    // The exception whose written form equals Word, met first on the search
    // path; null when there is none.
    const KSpeechException* findException(const KString& Word) const;
    int32_t getExceptionCount() const { return exceptions.getCount(); }
    const KTree& getExceptions() const { return exceptions; }

private:
    void loadExceptions();

    KTree exceptions;
};

K_DECLARE_PTR(KSpeechExceptionHandler, KStringPtr);
