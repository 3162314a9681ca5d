#include "kernel/KDocument.h"

#include "core/KClassReader.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "kernel/KBusyCursor.h"

K_DEFINE_CLASS(KDocument)

namespace {

const char* const kNoReference = "KThing& KThingPtr::getObject() const";

// What getFileReference hands back after its report, so that a caller
// that goes on never touches address 0.
KFileReference& placeholderReference()
{
    static KFileReference reference;
    return reference;
}

} // namespace

KDocument::KDocument() = default;

KDocument::KDocument(const KDocument& D) : KDocument()
{
    *this = D;
}

KDocument& KDocument::operator=(const KDocument& D)
{
    if (this == &D)
        return *this;
    KNamedBag::operator=(D);
    typeCode = D.typeCode;
    version = D.version;
    // A document without a file passes that on rather than stopping.
    fileReference.setObject(D.fileReference);
    return *this;
}

KDocument::~KDocument()
{
    fileReference.releaseObject();
}

void KDocument::setFileReference(KFileReference& R)
{
    if (!R.isOnHeap()) {
        reportError(3, "KThing::incReferenceCount()");
        return;
    }
    fileReference.setObject(R);
}

void KDocument::resetFileReference()
{
    fileReference.releaseObject();
}

KFileReference& KDocument::getFileReference() const
{
    if (!hasFileReference()) {
        reportError(18, kNoReference);
        return placeholderReference();
    }
    return static_cast<KFileReference&>(fileReference.getObject());
}

bool KDocument::getFileReference(KFileReferencePtr& Out) const
{
    Out.releaseObject();
    if (!hasFileReference())
        return false;
    Out.setObject(static_cast<KFileReference*>(fileReference.getObjectPointer()));
    return true;
}

bool KDocument::save()
{
    KBusyCursor busy;
    if (!hasFileReference()) {
        reportError(18, kNoReference);
        return false;
    }
    KFile file(getFileReference());
    if (inMemory)
        file.setMode(kFileModeWriteToMemory);
    file.resetError();
    // Written beside the old file, which it replaces at close only when
    // every byte got there.
    file.openReplacing();
    if (file.getError() != 0 || !file.isOpen()) {
        file.close();
        return false;
    }
    file.writeLong(typeCode);
    file.writeLong(version);
    KNamedBag::writeToFile(file, 1);
    file.close();
    return file.getError() == 0;
}

bool KDocument::load()
{
    KBusyCursor busy;
    if (!hasFileReference()) {
        reportError(18, kNoReference);
        return false;
    }
    KFile file(getFileReference());
    if (inMemory)
        file.setMode(kFileModeReadAll);
    file.resetError();
    file.open();

    KReadTolerance::resetCounters();
    KReadTolerance::mode = KReadTolerance::LeaveOut;
    partiallyRead = false;

    int32_t storedType = 0;
    file.readLong(storedType);
    if (file.getError() != 0 || storedType != typeCode) {
        file.close();
        return false;
    }
    int32_t storedVersion = 0;
    file.readLong(storedVersion);

    // Read beside the entries, which are taken over only from a file read
    // whole: a damaged file leaves the document as it was.
    KNamedBag incoming(*this);
    incoming.readFromFile(file);
    file.close();
    if (file.getError() != 0)
        return false;

    KNamedBag::operator=(incoming);
    version = storedVersion;
    // Entries the named bag dropped count as well: they were kept empty on
    // the way in.
    partiallyRead = KReadTolerance::mismatchedBlocks > 0 || KReadTolerance::unfinishedBlocks > 0
        || KReadTolerance::emptiedElements > 0;
    return true;
}
