#pragma once

#include "ui/KMenuItem.h"

class KWindow;

// Stands in for the record-sound command until it lands: runs the
// record-sound dialog as that command will, in name mode with "Sound", the
// user's music folder standing for the project's media folder.
class RecordSoundMenuItem : public KMenuItem {
public:
    RecordSoundMenuItem();
    bool doMenuItem(KMenuEvent& event) override;

    // Puts a "Sound" menu with the item into the installed menu bar.
    static void installMenu(KWindow& window);
};
