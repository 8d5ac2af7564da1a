// Named conditions a scenario waits for or expects: one vocabulary for "waitFor", "expect",
// "expectNot" steps and for the scripted user's "wait" actions.
//
//   noDialog               no dialog exists
//   dialog:<Name>          the dialog exists now
//   shown:<Name>           the dialog has been displayed during this run
//   command:<name>         the UI command exists
//   navigated              the browser navigated at least once
//   navigatedTo:<text>     a navigation went to an address containing <text>
//   log:<text>             the plug-in log holds <text>
//   serviceCall:<Function> the service core received a call of <Function>
//   signInPending          a thread waits in the core for the browser sign-in to finish
//   text:<Dialog>.<Component>=<text>   the component's text is exactly <text> now
//   visible:<Dialog>.<Component>       the dialog is displayed and the user can see the component
//   enabled:<Dialog>.<Component>       the component is enabled now
//   option:<name>=<value>              the config option's value is exactly <value> (unset: empty)
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace creohost {

using Condition = std::function<bool()>;

// Empty when `name` is not a condition of the vocabulary. `pluginLog` is the plug-in's log file.
Condition makeCondition(const std::string& name, const std::filesystem::path& pluginLog);

}  // namespace creohost
