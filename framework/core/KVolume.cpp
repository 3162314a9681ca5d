/*
 * Cuts the path it is given down to the volume part and keeps the reference's kind at
 * KPath::KindVolume. Existence checks give a not-yet-implemented notice and then take the base
 * class's answer, while renaming, copying and listing only give the notice.
 */
#include "core/KVolume.h"

#include "kernel/KNativeOS.h"

K_DEFINE_CLASS(KVolume)

KVolume::KVolume() { setKind(KPath::KindVolume); }

KVolume::KVolume(const KVolume& Other)
    : KDiskObjectReference(Other)
{
    setKind(KPath::KindVolume);
}

KVolume::~KVolume() = default;

KVolume& KVolume::operator=(const KVolume& Other)
{
    return operator=(static_cast<const KDiskObjectReference&>(Other));
}

KVolume& KVolume::operator=(const KDiskObjectReference& Other)
{
    KDiskObjectReference::operator=(Other);
    // Set after the base assignment, so the kind ends as volume whatever the other reference was.
    setKind(KPath::KindVolume);
    return *this;
}

void KVolume::setPath(const KPath& Path)
{
    KPath volumeOnly(Path);
    volumeOnly.clearFileName();
    volumeOnly.clearExtension();
    volumeOnly.clearDirectories();
    KDiskObjectReference::setPath(volumeOnly);
}

bool KVolume::doesExist() const
{
    knsNotYetImplemented("bool KVolume::doesExist() const");
    return KDiskObjectReference::doesExist();
}

void KVolume::rename(const KString&) { knsNotYetImplemented("void KVolume::rename(const KString& S)"); }

void KVolume::copy(const KDirectory&) { knsNotYetImplemented("void KVolume::copy(const KDirectory& D)"); }

KBag KVolume::getContents(ContentType)
{
    knsNotYetImplemented("KBag KVolume::getContents(ContentType T)");
    return KBag();
}
