#pragma once

#include "core/KClass.h"
#include "ui/KMenu.h"

#include <cstdint>

class KMenuEvent;

// The editor's "File" menu: the project, colour, sound and printing
// commands. The menu bar appends the framework's exit item after it.
class FileMenu : public KMenu {
    K_DECLARE_CLASS(FileMenu)
public:
    enum ItemID : int32_t {
        NewProjectID = 0,
        OpenProjectID = 1,
        InsertProjectID = 2,
        SaveID = 3,
        SaveAsID = 4,
        SaveAsImageID = 5,
        PublishID = 7,
        LoadColorsID = 8,
        SaveColorsID = 9,
        RecordSoundID = 10,
        SpeechExceptionsID = 11,
        PageSetupID = 12,
        PrintID = 13,
        PrintBookID = 14,
    };

    FileMenu();
    ~FileMenu() override;

    bool doMenuInit(KMenuEvent& Event) override;
    bool doMenuItem(KMenuEvent& Event) override;
};

K_DECLARE_PTR(FileMenu, KMenuPtr);
