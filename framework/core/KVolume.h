#pragma once

#include "core/KBag.h"
#include "core/KDiskObjectReference.h"

// A volume reference: only the volume of its path is kept. Apart from its
// path it offers notices.
class KVolume : public KDiskObjectReference {
    K_DECLARE_CLASS(KVolume)
public:
    KVolume();
    KVolume(const KVolume& Other);
    ~KVolume() override;
    KVolume& operator=(const KVolume& Other);
    KVolume& operator=(const KDiskObjectReference& Other);

    void setPath(const KPath& Path) override;
    bool doesExist() const override;
    void rename(const KString& S) override;
    void copy(const KDirectory& D) override;

    KBag getContents(ContentType T);
};

K_DECLARE_PTR(KVolume, KDiskObjectReferencePtr);
