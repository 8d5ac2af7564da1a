// Toolkit strings and toolkit exceptions as std::string.
#pragma once

#include <pfcExceptions.h>
#include <xstring.h>

#include <string>

// UTF-8: the string's own narrow form, else its wide form converted; empty for a null string.
std::string toStdString(const xstring& text);
// The class name of the exception's dynamic type, e.g. "pfcXToolkitNotFound".
std::string toolkitErrorText(const xthrowable& error);
