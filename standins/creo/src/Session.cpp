// The session object: ribbon definition, UI command creation, the date code.
#include <pfcExceptions.h>
#include <pfcGlobal.h>

#include <creo_standin/Calls.h>

#include "RibbonFile.h"
#include "WorldState.h"

namespace {
using namespace creostandin;
using namespace creostandin::detail;
const char* const kSessionObject = "session";
}  // namespace

// The call is recorded before the compatibility check, so rejected calls appear in the record too.
// Only pfcC4Compatible is accepted.
pfcSession_ptr pfcGetCurrentSessionWithCompatibility(pfcCreoCompatibility compatibility) {
  CREO_STANDIN_CALL("pfcGlobal::pfcGetCurrentSessionWithCompatibility", "");
  if (compatibility != pfcC4Compatible) {
    throw pfcXToolkitBadInputs("pfcGetCurrentSessionWithCompatibility");
  }
  WorldState& w = world();
  WorldLock lock(worldMutex());
  // Absent mode yields a null session rather than an exception.
  if (w.sessionMode == SessionMode::Absent) {
    return pfcSession_ptr();
  }
  // The session object is created once and cached; its type follows the mode at first creation, so
  // later mode changes keep the cached object.
  if (w.session.isnull()) {
    w.session = w.sessionMode == SessionMode::Present ? pfcSession_ptr(new wfcWSession())
                                                      : pfcSession_ptr(new pfcSession());
  }
  return w.session;
}

// The file is read and parsed before the lock is taken; a missing or malformed file throws and
// leaves the ribbon state unchanged. Loading the same file again counts another load and appends
// its commands again.
void pfcSession::RibbonDefinitionfileLoad(const xstring& fileName) {
  const std::string name = utf8(fileName);
  CREO_STANDIN_CALL("pfcSession::RibbonDefinitionfileLoad", name);
  const auto content = readTextResource(name);
  if (!content) {
    throw pfcXToolkitInvalidFile("pfcSession::RibbonDefinitionfileLoad");
  }
  const auto definition = parseRibbonFile(*content);
  if (!definition) {
    throw pfcXToolkitInvalidFile("pfcSession::RibbonDefinitionfileLoad");
  }
  WorldState& w = world();
  WorldLock lock(worldMutex());
  ++w.ribbon.loads;
  w.ribbon.files.push_back(name);
  w.ribbon.commands.insert(w.ribbon.commands.end(), definition->commands.begin(), definition->commands.end());
}

// Empty names and null listeners are bad inputs; a name already created throws pfcXToolkitFound,
// so each name maps to one command.
pfcUICommand_ptr pfcSession::UICreateCommand(const xstring& name, const pfcUICommandActionListener_ptr& listener) {
  const std::string commandName = utf8(name);
  CREO_STANDIN_CALL("pfcSession::UICreateCommand", commandName);
  if (commandName.empty() || listener.isnull()) {
    throw pfcXToolkitBadInputs("pfcSession::UICreateCommand");
  }
  WorldState& w = world();
  WorldLock lock(worldMutex());
  if (w.commands.count(commandName) != 0) {
    throw pfcXToolkitFound("pfcSession::UICreateCommand");
  }
  pfcUICommand_ptr command = Access::makeCommand(commandName, listener);
  w.commands[commandName] = command;
  return command;
}

xstring wfcWSession::GetDisplayDateCode() {
  CREO_STANDIN_CALL("wfcWSession::GetDisplayDateCode", kSessionObject);
  WorldState& w = world();
  WorldLock lock(worldMutex());
  return xstring(w.displayDateCode);
}
