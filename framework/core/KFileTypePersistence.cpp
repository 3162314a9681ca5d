#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KFileType.h"

// Section 1: extension, Mac creator, Mac type and description as string
// blocks, then the identifier (long) as it was, not derived again.
void KFileType::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KFileType::getStaticClass());
    writer.newSection(1);
    extension.writeToFile(F, 1);
    macCreator.writeToFile(F, 1);
    macType.writeToFile(F, 1);
    description.writeToFile(F, 1);
    F.writeLong(fileTypeID);
    writer.end();
}

void KFileType::readFromFile(KFile& F)
{
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KFileType::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        extension.readFromFile(F);
        macCreator.readFromFile(F);
        macType.readFromFile(F);
        description.readFromFile(F);
        if (reader.fits(4)) {
            int32_t stored = 0;
            F.readLong(stored);
            fileTypeID = stored;
        }
    }
    reader.skipSection();
    reader.end();
}
