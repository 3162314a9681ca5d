#pragma once

// On which kind of computer the old document being read was made, process
// wide: set by the readers whose conversion depends on it, and by text
// styles that record it; the import clears the first two before it reads.
extern bool legacyPlatformMatters;
extern bool legacyPlatformKnown;
extern bool legacyFromMacintosh;
