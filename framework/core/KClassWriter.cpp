#include "core/KClassWriter.h"

#include "core/KFile.h"

K_DEFINE_CLASS(KClassWriter)

KClassWriter::~KClassWriter()
{
    if (file)
        reportError(43, "KClassWriter::~KClassWriter()");
}

void KClassWriter::begin(KFile& F, KClass* Class)
{
    if (!Class) {
        reportError(18, "KClassWriter::begin");
        return;
    }
    file = &F;
    F.writeLong(Class->getID());
    version = Class->getVersion();
    F.writeLong(version);
    blockLengthPosition = F.getPosition();
    F.writeLong(0);
    F.writeLong(0);
    sectionCount = 0;
    currentSection = 0;
}

// Patches the open section's length and returns to where writing stopped.
void KClassWriter::closeSection()
{
    if (sectionCount == 0)
        return;
    const int32_t here = file->getPosition();
    file->setPosition(sectionLengthPosition);
    file->writeLong(here - sectionStart);
    file->setPosition(here);
}

void KClassWriter::newSection(int32_t Tag)
{
    if (!file) {
        reportError(18, "KClassWriter::newSection");
        return;
    }
    closeSection();
    sectionStart = file->getPosition();
    file->writeLong(Tag);
    sectionLengthPosition = file->getPosition();
    file->writeLong(0);
    sectionCount += 1;
    currentSection = sectionCount;
}

void KClassWriter::end()
{
    if (!file) {
        reportError(18, "KClassWriter::end");
        return;
    }
    closeSection();
    const int32_t here = file->getPosition();
    file->setPosition(blockLengthPosition);
    file->writeLong(here - (blockLengthPosition + 8));
    file->writeLong(sectionCount);
    file->setPosition(here);
    file = nullptr;
}
