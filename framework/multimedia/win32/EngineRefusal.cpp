/*
 * Keeps one refusal flag per media engine, indexed by enum value and clear at start.
 */
#include "multimedia/win32/EngineRefusal.h"

namespace {

bool refused[static_cast<int>(KMediaEngine::Count)] = {};

}

void setMediaEngineRefused(KMediaEngine engine, bool r)
{
    refused[static_cast<int>(engine)] = r;
}

bool isMediaEngineRefused(KMediaEngine engine)
{
    return refused[static_cast<int>(engine)];
}
