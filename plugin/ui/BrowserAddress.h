// What may be shown in Creo's embedded browser: absolute https addresses only. A refused
// address is described in the log by its scheme and host alone, since its path, query,
// fragment and user part may carry codes or tokens.
#pragma once

#include <string>

// "https" (in any case) followed by "://", a host, and no blank, control character or backslash
// anywhere.
bool isAbsoluteHttpsAddress(const std::string& address);

// "scheme=<scheme>, host=<host>" of the address, each "(none)" when it has none; characters
// that do not belong in a scheme or host name are shown as '?'.
std::string describeAddressOrigin(const std::string& address);
