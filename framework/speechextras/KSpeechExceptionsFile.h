#pragma once

#include "core/KPath.h"

#include <cstdint>
#include <vector>

class KSpeechException;
class KTree;

// The speech-exceptions file, read by the handler that all speech goes
// through and by the dialog that edits the list, written by that dialog.
// One file serves every user of the machine, in a folder others may write.
class KSpeechExceptionsFile {
public:
    enum ReadResult : int32_t {
        Missing, // nothing by that name
        NotAFile, // a link, folder, device or pipe, never read
        NotExceptions, // not led by "KSPX" (an empty file included)
        Damaged, // the exceptions before the damage were read
        Complete,
    };

    // Once the file is found to be exceptions, Into holds what it holds,
    // ordered as inserting them in the file's order would, at minimal height. The count is bounded by the blocks the bytes left can
    // hold; a block of another class or a damaged one ends the list.
    static ReadResult read(const KPath& Path, KTree& Into);

    // Makes the folder when missing, then writes a new file that replaces
    // the old one only once every byte is on the disk. 0, or the file
    // layer's error code; on failure the old file is as it was.
    static int32_t write(const KPath& Path, const std::vector<KSpeechException*>& Exceptions);

    static constexpr int32_t ID = 0x4B535058; // "KSPX"
};
