#pragma once

#include "ui/KMenuItem.h"

class KWindow;

// Stands in for the File menu's record-sound item until the shell has it:
// with a project open it runs the record-sound command into the project's
// media folder; without one, the same dialog records into the user's music
// folder. Either way the user is told where the sound was kept.
class RecordSoundMenuItem : public KMenuItem {
public:
    RecordSoundMenuItem();
    bool doMenuItem(KMenuEvent& event) override;

    // Puts a "Sound" menu with the item into the installed menu bar.
    static void installMenu(KWindow& window);
};
