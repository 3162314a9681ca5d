/*
 * Keeps an exception as one section tagged 1, written form before spoken form; both methods must
 * keep that order.
 */
#include "speechextras/KSpeechException.h"

#include "core/KClassReader.h"
#include "core/KClassWriter.h"

K_DEFINE_CLASS(KSpeechException)

KSpeechException::KSpeechException() = default;

KSpeechException::~KSpeechException() = default;

void KSpeechException::writeToFile(KFile& F, int32_t Ver)
{
    KClassWriter writer;
    writer.begin(F, getStaticClass());
    writer.newSection(1);
    KString::writeToFile(F, Ver);
    spokenAs.writeToFile(F, Ver);
    writer.end();
}

void KSpeechException::readFromFile(KFile& F)
{
    // Both forms are emptied first, so a section with another tag yields an empty exception, not
    // the old one.
    makeEmpty();
    spokenAs.makeEmpty();
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        KString::readFromFile(F);
        spokenAs.readFromFile(F);
    }
    reader.end();
}
