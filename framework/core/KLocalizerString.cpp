/*
 * Holds the translations of one English text in an array of slots that grows when a later column
 * is set. A lookup that finds no text in its slot falls back to the entry itself. setTranslation
 * goes through adoptTranslation, so both lengthen the array in one place.
 */
#include "core/KLocalizerString.h"

K_DEFINE_CLASS(KLocalizerString)

KLocalizerString::KLocalizerString() = default;

KLocalizerString::KLocalizerString(KString English) : KString(English) { }

KLocalizerString::~KLocalizerString() = default;

void KLocalizerString::resetTranslations(int32_t Count)
{
    translations.resetAll();
    translations.setSize(Count);
}

const KString& KLocalizerString::getTranslation(int32_t Column) const
{
    if (translations.hasObjectAt(Column))
        return static_cast<const KString&>(translations[Column]);
    return *this;
}

void KLocalizerString::setTranslation(KString Text, int32_t Column)
{
    // The slot shares the string it is given, so a fresh heap copy keeps it apart from the
    // caller's.
    KStringPtr copy(new KString(Text));
    adoptTranslation(*copy, Column);
}

void KLocalizerString::adoptTranslation(KString& Text, int32_t Column)
{
    if (Column >= 0 && translations.getSize() < Column + 1)
        translations.setSize(Column + 1);
    translations.putAt(Text, Column);
}

void KLocalizerString::removeTranslation(int32_t Column)
{
    translations.resetAt(Column);
    if (Column >= 0 && translations.getSize() == Column + 1)
        translations.setSize(Column);
}

void KLocalizerString::removeColumn(int32_t Column)
{
    const int32_t count = translations.getSize();
    if (Column < 0 || Column >= count)
        return;
    // Empty slots move down too: removing column 0 from A, empty, C leaves empty, C.
    for (int32_t i = Column; i + 1 < count; ++i) {
        if (translations.hasObjectAt(i + 1))
            translations.putAt(translations[i + 1], i);
        else
            translations.resetAt(i);
    }
    translations.setSize(count - 1);
}
