#pragma once

#include "core/KClass.h"
#include "core/KThingPtr.h"

#include <cstdint>

// A 32-bit flag word tested by masks; each owner gives the bits their
// meaning.
class KFlagSet : public KThing {
    K_DECLARE_CLASS(KFlagSet)
    void readFromFile(KFile& F) override;
    void writeToFile(KFile& F, int32_t Ver) override;
public:
    KFlagSet() = default;
    KFlagSet(uint32_t Flags) : flags(Flags) { }
    KFlagSet(const KFlagSet& Src) : KThing(Src), flags(Src.flags) { }
    ~KFlagSet() override = default;

    // Returns the new word, not the set.
    uint32_t operator=(const KFlagSet& Src)
    {
        flags = Src.flags;
        return flags;
    }
    bool operator==(const KFlagSet& Other) const { return flags == Other.flags; }
    bool operator!=(const KFlagSet& Other) const { return flags != Other.flags; }
    KFlagSet operator|(const KFlagSet& Other) const { return KFlagSet(flags | Other.flags); }
    KFlagSet operator&(const KFlagSet& Other) const { return KFlagSet(flags & Other.flags); }
    KFlagSet operator^(const KFlagSet& Other) const { return KFlagSet(flags ^ Other.flags); }

    uint32_t getFlags() const { return flags; }
    void setFlags(uint32_t Flags) { flags = Flags; }
    // True when any bit of Mask is set; a mask of 0 is never set.
    bool isSet(uint32_t Mask) const { return (flags & Mask) != 0; }
    void set(uint32_t Mask) { flags |= Mask; }
    uint32_t reset(uint32_t Mask)
    {
        flags &= ~Mask;
        return flags;
    }
    void resetAll() { flags = 0; }

private:
    uint32_t flags = 0;
};

K_DECLARE_PTR(KFlagSet, KThingPtr);
