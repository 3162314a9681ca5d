#pragma once

// Binds the classes of every framework layer above the kernel to their rows
// of the class registration, and installs what those layers lend the
// kernel (window manager, menu manager, dialog handler, printing manager,
// native controls). Both programs call it once, before they make their
// application.
void bindFrameworkLayers();
