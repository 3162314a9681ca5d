/*
 * Hands the media class registration the name of each animation and sprite class together with the
 * address of its static registerClass, which is passed on and not called here.
 */
#include "animation/KAnimationClassBinding.h"

#include "animation/KAnimationController.h"
#include "animation/KAnimationObject.h"
#include "animation/KAnimationPoint.h"
#include "animation/KAnimationSystem.h"
#include "animation/KAnimationVector.h"
#include "animation/KBresenham.h"
#include "animation/KSprite.h"
#include "animation/KSpriteLayer.h"
#include "animation/KSpriteSystem.h"
#include "multimedia/KMediaClassRegistration.h"

void bindAnimationClasses()
{
    // The compiler does not check the text against the function beside it, so both must change
    // together when a class is renamed or a line copied.
    bindMediaClass("KAnimationController", &KAnimationController::registerClass);
    bindMediaClass("KAnimationObject", &KAnimationObject::registerClass);
    bindMediaClass("KAnimationPoint", &KAnimationPoint::registerClass);
    bindMediaClass("KAnimationSystem", &KAnimationSystem::registerClass);
    bindMediaClass("KAnimationVector", &KAnimationVector::registerClass);
    bindMediaClass("KBresenham", &KBresenham::registerClass);
    bindMediaClass("KSprite", &KSprite::registerClass);
    bindMediaClass("KSpriteLayer", &KSpriteLayer::registerClass);
    bindMediaClass("KSpriteSystem", &KSpriteSystem::registerClass);
}
