#pragma once

// Lends the clipboard manager, which lies below the drawing layer, its way
// to copy the pixels of a KImage out and to make a KImage from pixels.
void installImageClipboardPictures();
