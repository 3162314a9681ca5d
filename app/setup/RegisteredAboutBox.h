#pragma once

#include "widgets/KAboutDialog.h"

// The framework's about box made by its registered name, as the registry's
// classes are, for the editor and the player alike; empty when no class of
// that name is registered or it makes no about box.
KAboutDialogPtr makeRegisteredAboutBox();
