// The document target again, with a running application.
#define KELVARO_FUZZ_WITH_APPLICATION 1
#include "DocumentReader.cpp"
