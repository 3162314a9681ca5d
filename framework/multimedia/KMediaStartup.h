#pragma once

// What the start-up and the quit of both programs do for the media until the
// multimedia library makes the singletons itself: the supports and the
// manager made in the library's order, the media file kinds registered, and
// the movie and sound supports opened; at quit the media closed, the
// supports closed and everything released in the library's order.
void startMediaSupports();
void endMediaSupports();
