#include "core/KClassReader.h"
#include "core/KClassWriter.h"
#include "core/KFile.h"
#include "core/KPath.h"
#include "core/KStoredForm.h"

// Section 1: volume, file name, extension (string blocks) and the directory
// list (a bag block of strings), in that order; section 2, only for a
// network path: the server.
void KPath::writeToFile(KFile& F, int32_t)
{
    KClassWriter writer;
    writer.begin(F, KPath::getStaticClass());
    writer.newSection(1);
    volume.writeToFile(F, 1);
    fileName.writeToFile(F, 1);
    extension.writeToFile(F, 1);
    directories.writeToFile(F, 1);
    if (!server.isEmpty()) {
        writer.newSection(2);
        server.writeToFile(F, 1);
    }
    writer.end();
}

void KPath::readFromFile(KFile& F)
{
    server.makeEmpty();
    KClassReader reader;
    int32_t version = 0, sections = 0, tag = -1;
    reader.begin(F, KPath::getStaticClass(), version, sections);
    reader.nextSection(tag);
    if (tag == 1) {
        volume.readFromFile(F);
        fileName.readFromFile(F);
        extension.readFromFile(F);
        // Folder names only: a later look-up takes each as a string.
        KStoredForm::objects(KString::getStaticClass()).read(F, directories);
    }
    if (sections >= 2) {
        reader.nextSection(tag);
        if (tag == 2)
            server.readFromFile(F);
    }
    reader.skipSection();
    reader.end();
}
