#pragma once

// The old documents' classes and file kinds, registered afresh (both
// programs read old documents through them).
void registerLegacyClassTable();
