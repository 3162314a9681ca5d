#pragma once

// Tells the user, once, that the settings file was found damaged: what of
// it is kept and where the damaged file was put. Called at the start, once
// the interface language is known.
void tellDamagedSettings();
