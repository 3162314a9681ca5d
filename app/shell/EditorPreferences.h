#pragma once

class KPreferences;

// Stands in for the editor's own preferences until its application class
// keeps them as fields: the group "MainPreferences" is read at start-up
// (written with the first run's defaults when it does not exist yet) and
// written again at the quit, whatever it was read with.
void loadEditorPreferences(KPreferences& preferences);
void saveEditorPreferences(KPreferences& preferences);
