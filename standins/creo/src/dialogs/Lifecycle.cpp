// Creating dialogs from their resources, exiting activations, destroying dialogs.
#include "Resource.h"
#include "State.h"

#include <creo_standin/Calls.h>
#include <uifcDialog.h>

#include <iostream>

namespace creostandin {
namespace dialogs {
namespace {

// A null C string from the toolkit string becomes an empty std::string, which uifcCreateDialog
// then rejects as a dialog name.
std::string narrow(const xstring& text) {
  const char* c = text.CastToCString();
  return c != nullptr ? c : std::string();
}

// A resource that cannot be used is a defect of the deployment: say so on stderr as well, so
// the developer sees it even when the plug-in swallows the toolkit exception.
[[noreturn]] void refuseResource(const std::string& dialog, const ResourceError& error, bool missing) {
  {
    // The lock lives in an inner scope, so it is released before stderr is written and the toolkit
    // exception is thrown.
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    recordFailure(s, FailureKind::ResourceInvalid, dialog, std::string(), error.what());
  }
  std::cerr << "creo-standin: dialog \"" << dialog << "\": " << error.what() << std::endl;
  // A missing file maps to uifcXNotFound; every other resource defect, such as a parse error, maps
  // to uifcXOperationFailed.
  if (missing) {
    throw uifcXNotFound("uifcCreateDialog");
  }
  throw uifcXOperationFailed("uifcCreateDialog");
}

}  // namespace

// The forced mode is kept by name, so it also applies to dialogs created later under that name,
// and it updates a dialog that already exists right away.
void setActivationMode(const std::string& dialog, ActivationMode mode) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.forcedModes[dialog] = mode;
  if (DialogState* d = findDialog(s, dialog)) {
    d->view.mode = mode;
  }
}

}  // namespace dialogs
}  // namespace creostandin

using namespace creostandin::dialogs;

void uifcCreateDialog(const xstring& dialog, const xstring& resource) {
  const std::string name = narrow(dialog);
  const std::string resourceName = narrow(resource);
  CREO_STANDIN_CALL("uifcCreateDialog", name);
  ResourceDefinition def;
  // The resource is read and parsed before the state lock is taken. ResourceMissing must be caught
  // before ResourceError because it is passed on as a ResourceError.
  try {
    def = loadResource(resourceName);
  } catch (const ResourceMissing& e) {
    refuseResource(name, e, true);
  } catch (const ResourceError& e) {
    refuseResource(name, e, false);
  }

  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // An empty name, including one from a null string, or a name already in use fails after the
  // resource has been parsed successfully.
  if (name.empty() || findDialog(s, name) != nullptr) {
    throw uifcXOperationFailed("uifcCreateDialog");
  }
  auto d = std::make_unique<DialogState>();
  d->view.name = name;
  d->view.resource = resourceName;
  // Each created dialog gets a fresh showing number. Activation frames and listener records use it
  // to tell this dialog apart from an earlier one with the same name.
  d->view.showing = ++s.showings;
  d->view.title = def.title;
  d->view.style = def.style;
  d->view.mode = def.mode;
  // Mode precedence: the resource's Activation, then any mode forced through setActivationMode,
  // then style PARENT_AND_MENU_MODAL, which always forces Blocking.
  const auto forced = s.forcedModes.find(name);
  if (forced != s.forcedModes.end()) {
    d->view.mode = forced->second;
  }
  if (def.style == uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL) {
    d->view.mode = ActivationMode::Blocking;
  }
  d->view.components = std::move(def.components);
  d->self.name = name;
  d->self.kind = ComponentKind::Dialog;
  d->self.text = def.title;
  recordEvent(s, EventKind::Create, name, std::string(), "resource", resourceName);
  for (const ComponentView& c : d->view.components) {
    checkImage(s, name, c.name, c.image);
  }
  s.dialogs.push_back(std::move(d));
}

void uifcExitDialog(const xstring& dialog, xint status) {
  const std::string name = narrow(dialog);
  CREO_STANDIN_CALL("uifcExitDialog", name);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // The dialog must exist; an existing dialog with no open activation is only recorded, not
  // refused.
  const DialogState* d = findDialog(s, name);
  if (d == nullptr) {
    throw uifcXNotFound("uifcExitDialog");
  }
  // The frames are searched from the back, so when activations are nested, the innermost one of
  // this showing that has not yet exited is the one marked.
  for (auto it = s.frames.rbegin(); it != s.frames.rend(); ++it) {
    if (it->showing == d->view.showing && !it->exited) {
      it->exited = true;
      it->status = status;
      recordEvent(s, EventKind::Exit, name, std::string(), "status", std::to_string(status));
      return;
    }
  }
  recordEvent(s, EventKind::Exit, name, std::string(), "status", "no activation");
}

void uifcDestroyDialog(const xstring& dialog) {
  const std::string name = narrow(dialog);
  CREO_STANDIN_CALL("uifcDestroyDialog", name);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto it = s.dialogs.begin(); it != s.dialogs.end(); ++it) {
    DialogState& d = **it;
    if (d.view.name != name) {
      continue;
    }
    // A dialog cannot be destroyed from inside its own activation.
    if (d.view.activeActivations > 0) {
      throw uifcXOperationFailed("uifcDestroyDialog");
    }
    detachAll(s, d);
    recordEvent(s, EventKind::Destroy, name);
    // erase invalidates it, so the function returns right away. detachAll runs first, while d
    // still refers to a live dialog.
    s.dialogs.erase(it);
    return;
  }
  throw uifcXNotFound("uifcDestroyDialog");
}
