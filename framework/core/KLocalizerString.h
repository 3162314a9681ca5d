#pragma once

#include "core/KArray.h"
#include "core/KClass.h"
#include "core/KString.h"

#include <cstdint>

// One entry of a localiser: the English text (the KString part, which is
// also the entry's key) and one translation slot per language column. A
// slot may be empty, and the slots may be fewer or more than the columns.
// Compared, copied and stored as its English text only.
class KLocalizerString : public KString {
    K_DECLARE_CLASS(KLocalizerString)
public:
    KLocalizerString();
    explicit KLocalizerString(KString English);
    ~KLocalizerString() override;

    // Empties every slot, then keeps Count of them.
    void resetTranslations(int32_t Count);
    // The text of that column, or the English text when the slot is empty
    // or missing.
    const KString& getTranslation(int32_t Column) const;
    // Lengthens the slots to reach Column, which must not be negative.
    void setTranslation(KString Text, int32_t Column);
    // As setTranslation, but the slot shares the heap text itself.
    void adoptTranslation(KString& Text, int32_t Column);
    // Empties the slot; only the last slot goes away with its text.
    void removeTranslation(int32_t Column);
    // Takes the column out, the later ones moving down one place.
    void removeColumn(int32_t Column);
    int32_t getTranslationCount() const { return translations.getSize(); }

private:
    KArray translations;
};

K_DECLARE_PTR(KLocalizerString, KStringPtr);
