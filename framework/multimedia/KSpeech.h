#pragma once

#include <cstdint>

#include "core/KClass.h"
#include "core/KString.h"
#include "multimedia/KAbstractMedia.h"

struct SpeechEngineRecord;

// The text-to-speech medium: speaks its text with a named voice and, while
// speaking, tells its feedback targets the word being heard.
class KSpeech : public KAbstractMedia {
    K_DECLARE_CLASS(KSpeech)

public:
    KSpeech();
    ~KSpeech() override;

    void setVolume(double V) override;
    void setSpeed(double S) override;
    double getSpeed() override;
    void release() override;
    void load() override;
    void unload() override;
    void play() override;
    void restart() override;
    void stop() override;
    void pause() override;
    void resume() override;
    bool isDonePlaying() override;
    void update() override;

    virtual void setText(const KString& Text);
    virtual void setVoice(const KString& Name);
    virtual void speak(const KString& Voice, const KString& Text);
    virtual void stopSpeaking();

    const KString& getText() const { return text; }
    const KString& getVoice() const { return voice; }
    int32_t getWordStart() const { return wordStart; }
    int32_t getWordLength() const { return wordLength; }

    // The word event: "MediaType" "Speech", "WordStart", "WordLength", sent
    // at once with this medium as target and its feedback targets as
    // handlers.
    void sendWordEvent(int32_t Start, int32_t Length);

private:
    SpeechEngineRecord* record() const;
    void freeRecord();

    KString voice;
    KString text;
    int32_t wordStart = -1;
    int32_t wordLength = -1;
    // Speech API 4's word sent last by this medium.
    int32_t lastSentStart = 0;
    int32_t lastSentLength = 0;
};

K_DECLARE_PTR(KSpeech, KAbstractMediaPtr);
