#pragma once

// The 17 sound and movie file kinds (creator "TVOD") in their order; the
// multimedia library registers them when it is made. A kind already
// registered is left as it is.
void registerMediaFileKinds();
