#pragma once

// Binds the interactive element, layer and drag-object classes into the
// framework's class rows, makes a drag-objects layer every new window's
// top layer and gives the drag-object window class its procedure; the
// program calls it before registering the framework's classes.
void bindElementClasses();
