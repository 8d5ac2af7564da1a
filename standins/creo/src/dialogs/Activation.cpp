// Activation and the scripted user. A blocking activation takes the dialog's queued actions one
// by one until a listener exits it; a returning one takes only actions marked for returning
// activations, lets a little time pass and returns with the dialog still displayed. Listener
// callbacks always run without the state lock held, so they may use the whole toolkit,
// including activating another dialog (nesting).
#include "State.h"

#include <creo_standin/Calls.h>
#include <creo_standin/World.h>
#include <uifcListeners.h>

#include <chrono>
#include <thread>
#include <typeinfo>

namespace creostandin {
namespace dialogs {
namespace {

using detail::ComponentRef;

// How often a wait action re-tests its predicate.
constexpr std::chrono::milliseconds kWaitPoll{2};
// The status of an activation the scripted user's guard had to end.
constexpr int kForcedExitStatus = -1;

std::string narrow(const xstring& text) {
  const char* c = text.CastToCString();
  // A null C string from the toolkit becomes an empty string.
  return c != nullptr ? c : std::string();
}

const char* actionName(ActionKind kind) {
  switch (kind) {
    case ActionKind::Press: return "press";
    case ActionKind::Select: return "select";
    case ActionKind::Close: return "close";
    case ActionKind::Wait: return "wait";
    case ActionKind::Ribbon: return "ribbon";
  }
  // Reached only for a value outside the listed kinds.
  return "?";
}

Frame* findFrame(State& s, std::uint64_t id) {
  for (Frame& f : s.frames) {
    if (f.id == id) {
      return &f;
    }
  }
  return nullptr;
}

bool frameExited(std::uint64_t id) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const Frame* f = findFrame(s, id);
  // A frame no longer in the list counts as exited.
  return f == nullptr || f->exited;
}

bool stillAttached(std::uint64_t record) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Records are numbered from 1 as an index into listenerRecords plus one, so 0 or a number past
  // the end counts as detached.
  return record >= 1 && record <= s.listenerRecords.size() && s.listenerRecords[record - 1].attached;
}

// Calls one listener callback with a fresh handle to the component, unless the listener was
// detached meanwhile. What escapes the callback, or a handle it kept, is a plug-in fault.
template <class Handle, class Call>
void invoke(std::uint64_t record, Handle handle, const ComponentRef& ref, const char* callback, Call call) {
  // A listener detached by an earlier callback of the same event is skipped.
  if (!stillAttached(record)) {
    return;
  }
  std::string escaped;
  // Every exception is caught here, so none reaches the toolkit's caller. Its kind is kept as text
  // for a CallbackEscaped failure.
  try {
    call(handle);
  } catch (const std::exception& e) {
    escaped = std::string("std::exception (") + typeid(e).name() + "): " + e.what();
  } catch (const xthrowable& e) {
    const char* kind = e.GetXClassName().CastToCString();
    escaped = std::string("toolkit exception ") + (kind != nullptr ? kind : "?");
  } catch (...) {
    escaped = "an exception of no known kind";
  }
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!escaped.empty()) {
    recordFailure(s, FailureKind::CallbackEscaped, ref.dialog, ref.component,
                  std::string(callback) + " let " + escaped + " into the toolkit");
  }
  // The handle made for this call holds one reference of its own, so any other count is reported
  // as a handle the callback kept.
  if (handle->xrc_refcount() != 1) {
    recordFailure(s, FailureKind::ComponentHandleKept, ref.dialog, ref.component,
                  std::string(callback) + " kept the component handle it was given");
  }
}

std::vector<Attachment> attachedTo(const DialogState& d, const std::string& component) {
  const auto found = d.listeners.find(component);
  // Returns a copy so the list can still be walked after the state lock is released.
  return found == d.listeners.end() ? std::vector<Attachment>() : found->second;
}

void callDialogListeners(const ComponentRef& ref, const std::vector<Attachment>& list, bool close) {
  for (const Attachment& a : list) {
    if (a.dialogListener == nullptr) {
      continue;
    }
    uifcDefaultDialogListener* listener = a.dialogListener;
    // Each listener gets its own new uifcDialog handle, which the reference count check in invoke
    // relies on.
    invoke(a.record, uifcDialog_ptr(new uifcDialog(ref)), ref, close ? "OnClose" : "OnDisplay",
           [&](uifcDialog_ptr h) { close ? listener->OnClose(h) : listener->OnDisplay(h); });
  }
}

void fireDisplay(const std::string& name) {
  State& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  DialogState* d = findDialog(s, name);
  if (d == nullptr) {
    return;
  }
  // The dialog is its own component, so both names in the reference are the dialog's name.
  const ComponentRef ref{d->view.showing, name, name};
  const std::vector<Attachment> list = attachedTo(*d, name);
  recordEvent(s, EventKind::Display, name);
  // The event is recorded and the listener list copied under the lock, and OnDisplay runs only
  // after unlocking.
  lock.unlock();
  callDialogListeners(ref, list, false);
}

void impossible(State& s, const UserAction& action, const std::string& why) {
  recordFailure(s, FailureKind::ActionImpossible, action.dialog, action.component,
                std::string(actionName(action.kind)) + " " + action.component + ": " + why);
}

// The component the user means, if the user can reach it; records why not otherwise.
ComponentView* reachable(State& s, DialogState& d, const UserAction& action, ComponentKind kind) {
  ComponentView* c = nullptr;
  for (ComponentView& candidate : d.view.components) {
    // No break, so if two components share a name, the last one is used.
    if (candidate.name == action.component) {
      c = &candidate;
    }
  }
  if (c == nullptr) {
    impossible(s, action, "the dialog has no such component");
    return nullptr;
  }
  // Kind, visibility and enablement are checked in that order, and the first check that fails is
  // the reason recorded.
  if (c->kind != kind) {
    impossible(s, action, std::string("it is a ") + kindName(c->kind) + ", not a " + kindName(kind));
    return nullptr;
  }
  if (!d.view.shows(c->name)) {
    impossible(s, action, "it is hidden");
    return nullptr;
  }
  if (!c->enabled) {
    impossible(s, action, "it is disabled");
    return nullptr;
  }
  return c;
}

void performWait(const UserAction& action) {
  std::function<bool()> predicate = action.predicate;
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    recordEvent(s, EventKind::UserAction, action.dialog, std::string(), "wait", action.condition);
    // A predicate given with the action takes precedence. Otherwise the condition name is looked
    // up among the conditions that registerCondition stored.
    if (!predicate) {
      const auto found = s.conditions.find(action.condition);
      if (found == s.conditions.end()) {
        impossible(s, action, "no condition named \"" + action.condition + "\" is registered");
        return;
      }
      predicate = found->second;
    }
  }
  const auto deadline = std::chrono::steady_clock::now() + action.timeout;
  // The predicate is tested without the state lock, so it may read dialog state or make toolkit
  // calls. It is re-tested every kWaitPoll until the deadline passes.
  while (!predicate()) {
    if (std::chrono::steady_clock::now() >= deadline) {
      State& s = state();
      std::lock_guard<std::mutex> lock(s.mutex);
      recordFailure(s, FailureKind::WaitTimedOut, action.dialog, std::string(),
                    "\"" + action.condition + "\" did not come true in " + std::to_string(action.timeout.count()) +
                        " ms");
      return;
    }
    std::this_thread::sleep_for(kWaitPoll);
  }
}

void perform(const UserAction& action) {
  if (action.kind == ActionKind::Wait) {
    performWait(action);
    return;
  }
  State& s = state();
  std::unique_lock<std::mutex> lock(s.mutex);
  DialogState* d = findDialog(s, action.dialog);
  if (d == nullptr) {
    impossible(s, action, "the dialog does not exist");
    return;
  }
  // Text for the snapshot: selecting item mm on menu units gives "select units mm".
  const std::string moment = std::string(actionName(action.kind)) + (action.component.empty() ? "" : " ") +
                             action.component + (action.item.empty() ? "" : " " + action.item);
  // Saved before unlocking, so callbacks get the showing of the dialog that was current when the
  // action began.
  const std::uint64_t showing = d->view.showing;
  if (action.kind == ActionKind::Ribbon) {
    takeSnapshot(s, *d, moment);
    recordEvent(s, EventKind::UserAction, action.dialog, action.component, "ribbon");
    lock.unlock();
    // A ribbon action presses the world command named by the component. An unknown command and a
    // command without a listener both count as impossible.
    if (!pressCommand(action.component)) {
      std::lock_guard<std::mutex> again(s.mutex);
      impossible(s, action, "there is no such command");
    }
    return;
  }
  if (action.kind == ActionKind::Close) {
    takeSnapshot(s, *d, moment);
    recordEvent(s, EventKind::UserAction, action.dialog, action.dialog, "close");
    // The close box only calls OnClose listeners. It neither exits the frame nor hides the dialog.
    const std::vector<Attachment> list = attachedTo(*d, action.dialog);
    lock.unlock();
    callDialogListeners(ComponentRef{showing, action.dialog, action.dialog}, list, true);
    return;
  }
  const ComponentKind kind = action.kind == ActionKind::Press ? ComponentKind::PushButton : ComponentKind::OptionMenu;
  ComponentView* c = reachable(s, *d, action, kind);
  if (c == nullptr) {
    return;
  }
  // The user picks an item by its name or, as on screen, by its text (the first item showing it).
  std::string picked = action.item;
  if (action.kind == ActionKind::Select) {
    bool listed = false;
    for (const std::string& item : c->itemNames) {
      listed = listed || item == action.item;
    }
    // Texts are searched only when no item name matches. Texts and names are paired by index up to
    // the shorter list, so with names a, b and texts Metric, Imperial, a select of "Imperial"
    // picks b.
    for (std::size_t i = 0; !listed && i < c->itemTexts.size() && i < c->itemNames.size(); ++i) {
      if (c->itemTexts[i] == action.item) {
        listed = true;
        picked = c->itemNames[i];
      }
    }
    if (!listed) {
      impossible(s, action, "it has no item \"" + action.item + "\"");
      return;
    }
  }
  // The snapshot is taken before the selection changes, so it shows the dialog as the user saw it.
  takeSnapshot(s, *d, moment);
  if (action.kind == ActionKind::Select) {
    // A select replaces the whole selection with the one name picked.
    c->selectedNames = {picked};
  }
  recordEvent(s, EventKind::UserAction, action.dialog, action.component, actionName(action.kind), picked);
  const std::vector<Attachment> list = attachedTo(*d, action.component);
  lock.unlock();
  const ComponentRef ref{showing, action.dialog, action.component};
  // One attachment may carry both kinds of listener, and each one that is not null is called.
  for (const Attachment& a : list) {
    if (a.buttonListener != nullptr) {
      uifcDefaultPushButtonListener* listener = a.buttonListener;
      invoke(a.record, uifcPushButton_ptr(new uifcPushButton(ref)), ref, "OnActivate",
             [&](uifcPushButton_ptr h) { listener->OnActivate(h); });
    }
    if (a.menuListener != nullptr) {
      uifcDefaultOptionMenuListener* listener = a.menuListener;
      invoke(a.record, uifcOptionMenu_ptr(new uifcOptionMenu(ref)), ref, "OnSelect",
             [&](uifcOptionMenu_ptr h) { listener->OnSelect(h); });
    }
  }
}

// The next queued action of the dialog; a returning activation takes it only when marked so.
std::optional<UserAction> nextAction(const std::string& dialog, bool returning) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
    if (it->dialog != dialog) {
      continue;
    }
    // Only this dialog's first queued action is considered, so one not marked for returning
    // activations also holds back every action behind it.
    if (returning && !it->duringReturning) {
      return std::nullopt;
    }
    UserAction action = std::move(*it);
    s.queue.erase(it);
    return action;
  }
  return std::nullopt;
}

// No action left for a blocking activation: never hang. Report it, press the close box for
// the user, and end the activation outright if no listener did.
void guardUnscripted(const std::string& dialog, std::uint64_t frame) {
  {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    recordFailure(s, FailureKind::UnscriptedActivation, dialog, std::string(),
                  "no scripted action left for a blocking activation; the close box was pressed");
  }
  UserAction close;
  close.dialog = dialog;
  close.kind = ActionKind::Close;
  // The forced close goes through perform, so OnClose listeners run and may exit the frame with
  // their own status first.
  perform(close);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  Frame* f = findFrame(s, frame);
  // The frame gets status -1 and an Exit event only when no listener exited it.
  if (f != nullptr && !f->exited) {
    f->exited = true;
    f->status = kForcedExitStatus;
    recordEvent(s, EventKind::Exit, dialog, std::string(), "status", std::to_string(kForcedExitStatus));
  }
}

// Ends the activation's frame, on every path out of uifcActivateDialog.
class FrameScope {
 public:
  explicit FrameScope(std::uint64_t id) : id_(id) {}
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
  ~FrameScope() { end(); }

  // Safe to call twice: the explicit call returns the status and the destructor then does nothing,
  // while on an exception the destructor does the work.
  int end() {
    if (ended_) {
      return status_;
    }
    ended_ = true;
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    for (auto it = s.frames.begin(); it != s.frames.end(); ++it) {
      if (it->id != id_) {
        continue;
      }
      // A frame that was never exited reports status 0 and is logged as "returned".
      status_ = it->exited ? it->status : 0;
      if (DialogState* d = findDialog(s, it->dialog)) {
        --d->view.activeActivations;
        // The dialog stays displayed unless this frame was exited, so a returning dialog is still
        // up after its activation ends.
        d->view.displayed = d->view.displayed && !it->exited;
      }
      recordEvent(s, EventKind::ActivationEnd, it->dialog, std::string(), "status",
                  it->exited ? std::to_string(it->status) : "returned");
      s.frames.erase(it);
      break;
    }
    return status_;
  }

 private:
  std::uint64_t id_;
  bool ended_ = false;
  int status_ = 0;
};

}  // namespace

void queueAction(UserAction action) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // Actions run in queue order for each dialog, and the actions of other dialogs are skipped over
  // rather than waited for.
  s.queue.push_back(std::move(action));
}

void pressButton(const std::string& dialog, const std::string& button) {
  UserAction a;
  a.dialog = dialog;
  a.kind = ActionKind::Press;
  a.component = button;
  queueAction(std::move(a));
}

void selectItem(const std::string& dialog, const std::string& menu, const std::string& item) {
  UserAction a;
  a.dialog = dialog;
  a.kind = ActionKind::Select;
  a.component = menu;
  a.item = item;
  queueAction(std::move(a));
}

void pressCloseBox(const std::string& dialog) {
  UserAction a;
  a.dialog = dialog;
  a.kind = ActionKind::Close;
  queueAction(std::move(a));
}

void waitFor(const std::string& dialog, const std::string& description, std::function<bool()> predicate,
             std::chrono::milliseconds timeout) {
  UserAction a;
  a.dialog = dialog;
  a.kind = ActionKind::Wait;
  a.condition = description;
  // With a null predicate, performWait looks the description up as the name of a registered
  // condition.
  a.predicate = std::move(predicate);
  a.timeout = timeout;
  queueAction(std::move(a));
}

void registerCondition(const std::string& name, std::function<bool()> predicate) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.conditions[name] = std::move(predicate);
}

std::vector<UserAction> pendingActions(const std::string& dialog) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<UserAction> result;
  for (const UserAction& a : s.queue) {
    // An empty dialog name returns every pending action.
    if (dialog.empty() || a.dialog == dialog) {
      result.push_back(a);
    }
  }
  return result;
}

}  // namespace dialogs
}  // namespace creostandin

using namespace creostandin::dialogs;

xint uifcActivateDialog(const xstring& dialog) {
  const std::string name = narrow(dialog);
  State& s = state();
  bool loopActivation = false;
  {
    // A returning dialog still up after an earlier activation returned: a caller's busy loop
    // keeping it alive (see failCallNumber).
    std::lock_guard<std::mutex> lock(s.mutex);
    const DialogState* d = findDialog(s, name);
    // Decided under the lock before enterCall, which receives it as its third argument.
    loopActivation = d != nullptr && d->view.displayed && d->view.activeActivations == 0 &&
                     d->view.mode == ActivationMode::Returning;
  }
  ::creostandin::detail::enterCall("uifcActivateDialog", name, loopActivation);
  std::uint64_t frameId = 0;
  bool newlyShown = false;
  ActivationMode mode = ActivationMode::Blocking;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    DialogState* d = findDialog(s, name);
    if (d == nullptr) {
      // An unknown dialog throws before any frame is pushed or counted.
      throw uifcXNotFound("uifcActivateDialog");
    }
    Frame f;
    // Frame ids come from a counter that only grows, so a nested activation of the same dialog
    // gets its own frame.
    f.id = frameId = ++s.frameIds;
    f.dialog = name;
    f.showing = d->view.showing;
    s.frames.push_back(f);
    ++d->view.activeActivations;
    // OnDisplay fires only when the dialog was not already displayed, so activating a dialog that
    // is already visible does not fire it again.
    newlyShown = !d->view.displayed;
    d->view.displayed = true;
    mode = d->view.mode;
    recordEvent(s, EventKind::Activate, name, std::string(), "mode",
                mode == ActivationMode::Blocking ? "blocking" : "returning");
  }
  // From here on, FrameScope ends the frame on every path out of the function, normal or
  // exceptional.
  FrameScope scope(frameId);
  if (newlyShown) {
    fireDisplay(name);
  }
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (DialogState* d = findDialog(s, name)) {
      takeSnapshot(s, *d, "activation");
    }
  }
  const bool returning = mode == ActivationMode::Returning;
  // Queued actions run until something exits the frame. When none is left, a blocking activation
  // is closed by force, while a returning one simply stops.
  while (!frameExited(frameId)) {
    std::optional<UserAction> action = nextAction(name, returning);
    if (action) {
      perform(*action);
      continue;
    }
    if (!returning) {
      guardUnscripted(name, frameId);
    }
    break;
  }
  if (returning) {
    std::chrono::milliseconds pause{0};
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      // The pause is read under the lock and slept without it, so other threads can use the dialog
      // state meanwhile.
      pause = s.returningPause;
    }
    std::this_thread::sleep_for(pause);
  }
  // Returns the exit status, or 0 when the frame was never exited.
  return scope.end();
}
