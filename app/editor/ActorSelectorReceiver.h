#pragma once

#include "core/KThing.h"

class KEvent;

// What the movement and frame selectors report their OK to: the command
// library, which is no counted object itself, is reached through this.
// A dialog holding "SpriteIndex" chose a movement, one holding
// "ImageIndex" a frame; Cancel does nothing.
class ActorSelectorReceiver : public KThing {
public:
    ActorSelectorReceiver() = default;
    ~ActorSelectorReceiver() override = default;

    bool handleEvent(KEvent& Event) override;
};
