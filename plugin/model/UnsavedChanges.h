// Whether the session holds changes the upload of the current model would miss: the model, any
// loaded component (recursively) or the loaded generic of any of them. Leans to false.
#pragma once

bool hasUnsavedChanges();
