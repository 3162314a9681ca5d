#pragma once

// Binds the animation clock's and the sprites' classes to their rows of the
// media class registration. Both programs call it once, before they make
// their application.
void bindAnimationClasses();
