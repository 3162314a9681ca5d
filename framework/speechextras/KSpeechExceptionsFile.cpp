#include "speechextras/KSpeechExceptionsFile.h"

#include "core/KDirectory.h"
#include "core/KError.h"
#include "core/KFile.h"
#include "core/KTree.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "speechextras/KSpeechException.h"

#include <cerrno>
#include <vector>

namespace {

// Class ID, version, length and count of a block: what a block needs
// before anything else can be known of it.
constexpr int32_t kBlockHeaderSize = 16;
constexpr int32_t kExceptionVersion = 1;

}

KSpeechExceptionsFile::ReadResult KSpeechExceptionsFile::read(const KPath& Path, KTree& Into)
{
    KFile file(Path);
    const std::string name = file.getNativeText();
    if (!platform::pathExists(name))
        return Missing;
    // Only a regular file by its own name: a link, a pipe or a device could
    // lead elsewhere or block the start.
    if (!platform::isRegularFile(name))
        return NotAFile;
    file.openNoLink();
    if (!file.isOpen())
        return NotAFile;
    int32_t id = 0;
    file.readLong(id);
    if (id != ID) {
        file.close();
        return NotExceptions;
    }
    int32_t version = 0, count = 0;
    file.readLong(version);
    file.readLong(count);
    const int32_t classID = KSpeechException::getStaticClass()->getID();
    ReadResult result = Complete;
    // Built once at the end: one insert a read exception would make a chain
    // of a sorted or repeated list, quadratic to fill and to search.
    std::vector<KSpeechExceptionPtr> read;
    for (int32_t i = 0; i < count; ++i) {
        if (file.getRemaining() < kBlockHeaderSize) {
            result = Damaged;
            break;
        }
        const int32_t start = file.getPosition();
        int32_t storedID = 0;
        file.readLong(storedID);
        file.setPosition(start);
        if (storedID != classID) {
            result = Damaged;
            break;
        }
        KSpeechExceptionPtr exception(new KSpeechException());
        exception->readFromFile(file);
        if (file.getError() != 0) {
            result = Damaged;
            break;
        }
        read.push_back(exception);
    }
    file.close();
    std::vector<KComparable*> entries;
    entries.reserve(read.size());
    for (KSpeechExceptionPtr& exception : read)
        entries.push_back(exception.getObjectPointer());
    Into.assignBalanced(entries);
    return result;
}

int32_t KSpeechExceptionsFile::write(const KPath& Path, const std::vector<KSpeechException*>& Exceptions)
{
    KFile file(Path);
    const KDirectory folder = file.getDirectory();
    if (int r = platform::createSharedFolder(folder.getNativeText()); r != 0)
        return mapNativeError(platform::systemErrorCode(r, true));
    file.openReplacingShared();
    if (!file.isOpen())
        return file.getError() != 0 ? file.getError() : mapNativeError(platform::systemErrorCode(EIO, true));
    file.writeLong(ID);
    file.writeLong(0);
    file.writeLong(static_cast<int32_t>(Exceptions.size()));
    for (KSpeechException* exception : Exceptions)
        exception->writeToFile(file, kExceptionVersion);
    file.close();
    return file.getError();
}
