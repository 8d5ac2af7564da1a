// The dialog toolkit's state, its record and the inspection functions over them.
#include "State.h"

#include <creo_standin/Calls.h>
#include <creo_standin/TextDirectory.h>
#include <pfcExceptions.h>
#include <uifcListeners.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace creostandin {
namespace dialogs {

// Checks the pointers in the order dialog, button, menu and returns the first one set, giving one
// type-independent identity for the registered listener.
const void* Attachment::key() const {
  if (dialogListener != nullptr) {
    return dialogListener;
  }
  if (buttonListener != nullptr) {
    return buttonListener;
  }
  return menuListener;
}

// A function-local static: one State for the process, constructed on the first call, with C++11
// guaranteeing thread-safe initialisation.
State& state() {
  static State instance;
  return instance;
}

// Linear search in creation order that returns the first dialog with this name, or nullptr when
// there is none.
DialogState* findDialog(State& s, const std::string& name) {
  for (auto& d : s.dialogs) {
    if (d->view.name == name) {
      return d.get();
    }
  }
  return nullptr;
}

DialogState& requireDialog(State& s, const detail::ComponentRef& ref, const char* call) {
  DialogState* d = findDialog(s, ref.dialog);
  // A ref whose showing is 0 matches any showing. A non-zero showing must equal the dialog's
  // current one, so a handle taken during another showing of a same-named dialog fails with
  // uifcXNotFound naming the call.
  if (d == nullptr || (ref.showing != 0 && d->view.showing != ref.showing)) {
    throw uifcXNotFound(call);
  }
  return *d;
}

ComponentView& requireComponent(State& s, const detail::ComponentRef& ref, const char* call) {
  DialogState& d = requireDialog(s, ref, call);
  // The dialog's own name resolves to self, which is kept outside view.components.
  if (ref.component == d.view.name) {
    return d.self;
  }
  for (ComponentView& c : d.view.components) {
    if (c.name == ref.component) {
      return c;
    }
  }
  throw uifcXNotFound(call);
}

void recordEvent(State& s, EventKind kind, const std::string& dialog, const std::string& component,
                 const std::string& property, const std::string& value) {
  DialogEvent e;
  // Pre-increment means the first event gets sequence 1 and s.sequence always equals the last
  // event's number; lastEventSequence and displayedSince depend on this.
  e.sequence = ++s.sequence;
  e.kind = kind;
  e.dialog = dialog;
  e.component = component;
  e.property = property;
  e.value = value;
  e.thread = currentThreadId();
  // Marks events recorded from a thread other than the UI thread.
  e.offUiThread = !onUiThread();
  s.events.push_back(std::move(e));
}

void recordFailure(State& s, FailureKind kind, const std::string& dialog, const std::string& component,
                   const std::string& detail) {
  ScriptFailure f{kind, dialog, component, detail};
  // Each failure is also logged as a Failure event, with the kind's name in the property field, so
  // it appears in order among the other events.
  recordEvent(s, EventKind::Failure, dialog, component, failureKindName(kind), detail);
  s.failures.push_back(std::move(f));
}

namespace {

bool sameColor(const std::optional<Color>& a, const std::optional<Color>& b) {
  if (a.has_value() != b.has_value()) {
    return false;
  }
  // Two empty optionals are equal; two set ones are compared by their red, green and blue values.
  return !a || (a->red == b->red && a->green == b->green && a->blue == b->blue);
}

bool sameComponent(const ComponentView& a, const ComponentView& b) {
  return a.name == b.name && a.kind == b.kind && a.parent == b.parent && a.text == b.text && a.image == b.image &&
         a.visible == b.visible && a.reservesSpace == b.reservesSpace && a.enabled == b.enabled &&
         sameColor(a.background, b.background) && a.itemNames == b.itemNames && a.itemTexts == b.itemTexts &&
         a.selectedNames == b.selectedNames;
}

}  // namespace

bool sameView(const DialogView& a, const DialogView& b) {
  if (a.name != b.name || a.showing != b.showing || a.title != b.title || a.style != b.style || a.mode != b.mode ||
      a.displayed != b.displayed || a.components.size() != b.components.size()) {
    return false;
  }
  // Components are compared pairwise by position, so the same components in a different order
  // count as a changed view.
  for (std::size_t i = 0; i < a.components.size(); ++i) {
    if (!sameComponent(a.components[i], b.components[i])) {
      return false;
    }
  }
  return true;
}

void takeSnapshot(State& s, DialogState& d, const std::string& moment) {
  // An unchanged view only increments seen on this dialog's last snapshot, so 40 identical
  // activations give one snapshot with seen 40. Only that last snapshot is compared, never older
  // ones.
  if (d.lastSnapshot && sameView(s.snapshots[*d.lastSnapshot].view, d.view)) {
    ++s.snapshots[*d.lastSnapshot].seen;
    return;
  }
  Snapshot snap;
  // The snapshot takes the number of the last recorded event and does not draw a new one.
  snap.sequence = s.sequence;
  snap.moment = moment;
  snap.view = d.view;
  d.lastSnapshot = s.snapshots.size();
  s.snapshots.push_back(std::move(snap));
}

void detachAll(State& s, DialogState& d) {
  for (auto& entry : d.listeners) {
    for (const Attachment& a : entry.second) {
      // Record ids start at 1, hence the -1. The record stays in listenerRecords with attached set
      // to false.
      s.listenerRecords[a.record - 1].attached = false;
    }
  }
  d.listeners.clear();
}

void checkImage(State& s, const std::string& dialog, const std::string& component, const std::string& image) {
  if (image.empty()) {
    return;
  }
  std::error_code ec;
  // Image names are resolved relative to the text directory. With an error_code, is_regular_file
  // does not throw, so an unreadable path counts as missing.
  const auto path = std::filesystem::u8path(textDirectory()) / std::filesystem::u8path(image);
  if (!std::filesystem::is_regular_file(path, ec)) {
    recordFailure(s, FailureKind::MissingImage, dialog, component, "no image file \"" + image + "\" in the text directory");
  }
}

const ComponentView* DialogView::find(const std::string& component) const {
  for (const ComponentView& c : components) {
    if (c.name == component) {
      return &c;
    }
  }
  return nullptr;
}

bool DialogView::shows(const std::string& component) const {
  // Walks up the parent chain: the component shows only if it and every ancestor are visible, and
  // reaching a top-level component (empty parent) gives true. An unknown name or a parent absent
  // from components gives false.
  for (const ComponentView* c = find(component); c != nullptr; c = find(c->parent)) {
    if (!c->visible) {
      return false;
    }
    if (c->parent.empty()) {
      return true;
    }
  }
  return false;
}

std::optional<DialogView> dialog(const std::string& name) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const DialogState* d = findDialog(s, name);
  if (d == nullptr) {
    return std::nullopt;
  }
  // Returns a copy taken under the lock, so later changes to the dialog do not affect what the
  // caller holds.
  return d->view;
}

std::vector<std::string> existingDialogs() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::string> names;
  for (const auto& d : s.dialogs) {
    names.push_back(d->view.name);
  }
  return names;
}

std::vector<std::string> activationStack() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::string> names;
  for (const Frame& f : s.frames) {
    names.push_back(f.dialog);
  }
  return names;
}

std::vector<Snapshot> snapshots(const std::string& dialog) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<Snapshot> result;
  for (const Snapshot& snap : s.snapshots) {
    // An empty name selects the snapshots of every dialog, in the order they were taken.
    if (dialog.empty() || snap.view.name == dialog) {
      result.push_back(snap);
    }
  }
  return result;
}

std::vector<DialogEvent> events() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.events;
}

std::uint64_t lastEventSequence() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.sequence;
}

// Returns the dialogs displayed after the given sequence, in event order and with repeats. The
// sequence is typically a value read earlier from lastEventSequence().
std::vector<std::string> displayedSince(std::uint64_t sequence) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<std::string> names;
  for (const DialogEvent& e : s.events) {
    if (e.sequence > sequence && e.kind == EventKind::Display) {
      names.push_back(e.dialog);
    }
  }
  return names;
}

std::vector<DialogEvent> propertyWrites(const std::string& dialog, const std::string& component,
                                        const std::string& property) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  std::vector<DialogEvent> result;
  for (const DialogEvent& e : s.events) {
    // An empty filter argument matches every value of that field.
    if (e.kind == EventKind::SetProperty && (dialog.empty() || e.dialog == dialog) &&
        (component.empty() || e.component == component) && (property.empty() || e.property == property)) {
      result.push_back(e);
    }
  }
  return result;
}

std::vector<ScriptFailure> failures() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.failures;
}

std::vector<ListenerRecord> listenerRegistrations() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.listenerRecords;
}

void setReturningPause(std::chrono::milliseconds pause) {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.returningPause = pause;
}

void reset() {
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  // showings and frameIds are left as they are and keep counting, so showing and frame ids issued
  // after a reset differ from earlier ones.
  s.returningPause = kDefaultReturningPause;
  s.dialogs.clear();
  s.frames.clear();
  s.forcedModes.clear();
  s.queue.clear();
  s.conditions.clear();
  s.events.clear();
  s.sequence = 0;
  s.snapshots.clear();
  s.failures.clear();
  s.listenerRecords.clear();
  s.registrationsByListener.clear();
}

}  // namespace dialogs
}  // namespace creostandin
