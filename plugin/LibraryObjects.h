#pragma once

// The library's process-wide objects, created by the first DBSync and freed by LibExit: the
// four search dialogs, the error dialog and the session module; with them the short date format
// becomes "dd/mm/yyyy".
void CreateLibraryObjects();
bool LibraryObjectsExist();
// Closes a station screen still open, stops the label workers, then frees the objects in creation
// order.
void FreeLibraryObjects();
