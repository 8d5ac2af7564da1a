// Whether Creo's current model can be uploaded; a Windchill model is copied out first.
#pragma once

#include <string>

// Empty when the current model may be uploaded, else the text for the user.
std::string prepareModelLocally();
// "assembly" (0), "part" (1), "drawing" (2), "other".
const char* modelTypeName(int modelType);
