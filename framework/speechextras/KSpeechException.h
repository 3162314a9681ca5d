#pragma once

#include "core/KClass.h"
#include "core/KString.h"

// One speech exception: the written form (the KString part, which is also
// the key it is ordered and compared by) and the form spoken instead.
class KSpeechException : public KString {
    K_DECLARE_CLASS(KSpeechException)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;

public:
    KSpeechException();
    ~KSpeechException() override;
    using KString::operator=;

    const KString& getSpokenAs() const { return spokenAs; }
    void setSpokenAs(const KString& SpokenAs) { spokenAs = SpokenAs; }

private:
    KString spokenAs;
};

K_DECLARE_PTR(KSpeechException, KStringPtr);
