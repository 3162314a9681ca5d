/*
 * Keeps KStrings in a KBag, wrapping each text it is given in a new KString before the base class
 * stores it. One find does the comparing; the const char* form, has and remove all lead to it. The
 * case flag alters only how that find compares, so changing it leaves the stored strings as they
 * are.
 */
#include "core/KStringBag.h"

K_DEFINE_CLASS(KStringBag)

KStringBag::KStringBag() = default;

KStringBag::KStringBag(const KStringBag& Other)
    : KBag(Other)
    , caseSensitive(Other.caseSensitive)
{
}

KStringBag& KStringBag::operator=(const KStringBag& Other)
{
    caseSensitive = Other.caseSensitive;
    KBag::operator=(Other);
    return *this;
}

KStringBag::~KStringBag() = default;

void KStringBag::append(const KString& S)
{
    KStringPtr copy(new KString(S));
    KBag::append(*copy);
}

void KStringBag::append(const char* Text)
{
    KStringPtr copy(new KString(Text));
    KBag::append(*copy);
}

void KStringBag::insertAt(const KString& S, int32_t Pos)
{
    // The copy is held here, so a refused insertion does not leak it.
    KStringPtr copy(new KString(S));
    KBag::insertAt(*copy, Pos);
}

void KStringBag::insertAt(const char* Text, int32_t Pos)
{
    KStringPtr copy(new KString(Text));
    KBag::insertAt(*copy, Pos);
}

bool KStringBag::find(const KString& S, int32_t* Pos) const
{
    // Upper-casing is done on copies, here and for each candidate, so neither S nor the bag
    // changes.
    KString sought(S);
    if (!caseSensitive)
        sought.toUpperCase();
    const KClass* stringClass = KString::getStaticClass();
    for (int32_t i = 0; i < getSize(); ++i) {
        // Empty used slots (left by lenient reading) are passed over
        // instead of reported.
        if (!hasObjectAt(i))
            continue;
        KThing& element = (*this)[i];
        // Only exact KStrings pass, which also makes the static_cast below valid.
        if (!element.isOwnClassRegistered() || element.getClass() != stringClass)
            continue;
        KString candidate(static_cast<KString&>(element));
        if (!caseSensitive)
            candidate.toUpperCase();
        if (candidate == sought) {
            if (Pos)
                *Pos = i;
            return true;
        }
    }
    return false;
}

bool KStringBag::find(const char* Text, int32_t* Pos) const { return find(KString(Text), Pos); }

void KStringBag::remove(const KString& S)
{
    // Only the first match goes; a second equal string stays in the bag.
    int32_t pos = 0;
    if (find(S, &pos))
        removeAt(pos);
}

void KStringBag::remove(const char* Text) { remove(KString(Text)); }
