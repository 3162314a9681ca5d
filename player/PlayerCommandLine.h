#pragma once

#include "core/KPath.h"

#include <cstdint>

class KBag;

// What the player's command line asks: the document to open (only the
// first file argument counts, and only when it exists; without any, the
// project "data.TPD" of the program folder), and what the switches change.
// Switches count only with a named document that exists.
class PlayerCommandLine {
public:
    struct Request {
        bool open = false;
        // 3 open, 4 print (which the player ignores).
        int32_t type = 3;
        bool playAfterOpen = false;
        bool quitAtEnd = false;
        int32_t windowMode = 0;
        KPath document;
    };

    // Mode is the window mode before the switches.
    static Request read(const KBag& Files, const KBag& Switches, int32_t Mode);
    // "data.TPD" in Folder, exactly, else with any letter case; false when
    // there is none.
    static bool findDataProject(const KPath& Folder, KPath& Out);
    // The name a published story's document has: "data.TPD" in any case.
    static bool isDataProjectName(const KPath& Path);
};
