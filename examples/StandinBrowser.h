// The stand-in core's browser: when the loaded service core is the stand-in, the example
// "visits" the sign-in address through its SorvakStandinBrowserVisit export, as Creo's
// embedded browser would. With a real core there is no such export.
#pragma once

#include <string>

namespace example {

// True when the loaded core took the visit as the end of the sign-in.
bool visitWithStandinBrowser(const std::string& address);

}  // namespace example
