// What may be shown in Creo's embedded browser: absolute https addresses of a plain host only. A
// refused address is described in the log by its scheme and host alone, since its path, query,
// fragment and user part may carry codes or tokens.
#pragma once

#include <string>

// "https" (in any case) followed by "://", an authority that is a host and an optional port
// only, and no blank, control character or backslash anywhere. Refused: a user part in the
// authority ("user@", "user:pass@", even a bare "@"), which would make an address that starts
// like the service's open another host; an '@' in the path, query or fragment is fine. The one
// check of every navigation: CreoAuthBrowserOpener::open applies it to the sign-in, sign-out,
// help, uploaded-file and workspace pages alike.
bool isAbsoluteHttpsAddress(const std::string& address);

// "scheme=<scheme>, host=<host>" of the address, each "(none)" when it has none; characters
// that do not belong in a scheme or host name are shown as '?'.
std::string describeAddressOrigin(const std::string& address);
