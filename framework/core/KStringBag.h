#pragma once

#include "core/KBag.h"
#include "core/KClass.h"
#include "core/KString.h"

#include <cstdint>

// A bag of KStrings that it copies from what it is given. The case
// flag governs searching only; the stored form is KBag's.
class KStringBag : public KBag {
    K_DECLARE_CLASS(KStringBag)
public:
    KStringBag();
    // The strings are shared, not copied.
    KStringBag(const KStringBag& Other);
    KStringBag& operator=(const KStringBag& Other);
    ~KStringBag() override;

    void setCaseSensitive(bool B) { caseSensitive = B; }
    bool isCaseSensitive() const { return caseSensitive; }

    void append(const KString& S);
    void append(const char* Text);
    void insertAt(const KString& S, int32_t Pos);
    void insertAt(const char* Text, int32_t Pos);

    // The first used position holding a KString (not a subclass) equal to S.
    bool find(const KString& S, int32_t* Pos) const;
    bool find(const char* Text, int32_t* Pos) const;
    bool has(const KString& S) const { return find(S, nullptr); }
    bool has(const char* Text) const { return find(Text, nullptr); }
    void remove(const KString& S);
    void remove(const char* Text);

private:
    bool caseSensitive = true;
};

K_DECLARE_PTR(KStringBag, KBagPtr);
