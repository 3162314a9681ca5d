#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KDiskObjectReference.h"
#include "core/KFile.h"
#include "core/KFileReference.h"

// Section 1: the kind (short), the creation and modification dates, the
// creation and modification times and the path, each as its own block.
// Folders and volumes are stored in this form too.
void KDiskObjectReference::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KDiskObjectReference::getStaticClass());
    writer.newSection(1);
    F.writeShort(static_cast<int16_t>(kind));
    creationDate.writeToFile(F, 1);
    modificationDate.writeToFile(F, 1);
    creationTime.writeToFile(F, 1);
    modificationTime.writeToFile(F, 1);
    path.writeToFile(F, 1);
    writer.end();
}

void KDiskObjectReference::readFromFile(KFile& F)
{
    if (nativeObject)
        freeNativeObject();
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KDiskObjectReference::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(2)) {
        int16_t storedKind = 0;
        F.readShort(storedKind);
        kind = storedKind;
        creationDate.readFromFile(F);
        modificationDate.readFromFile(F);
        creationTime.readFromFile(F);
        modificationTime.readFromFile(F);
        path.readFromFile(F);
    }
    if (sections > 1) {
        reader.nextSection(tag);
        if (tag == 2)
            reader.skipSection();
    }
    reader.skipSection();
    reader.end();
}

// Section 1: the type identifier (long) as it was, then the disk object
// reference block of the same object.
void KFileReference::writeToFile(KFile& F, int32_t Ver)
{
    KClassWriter writer;
    writer.begin(F, KFileReference::getStaticClass());
    writer.newSection(1);
    F.writeLong(fileTypeID);
    KDiskObjectReference::writeToFile(F, Ver);
    writer.end();
}

void KFileReference::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KFileReference::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1 && reader.fits(4)) {
        int32_t stored = 0;
        F.readLong(stored);
        fileTypeID = stored;
        KDiskObjectReference::readFromFile(F);
    }
    reader.skipSection();
    reader.end();
}
