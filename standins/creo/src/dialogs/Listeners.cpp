// Listener bases and registration. The toolkit holds a registered listener by plain pointer
// while its dialog exists and forgets it at destroy; the listener's creator owns it. Each base
// pins one reference in its constructor, so toolkit handles to the listener never delete it.
#include "State.h"

#include <creo_standin/Calls.h>
#include <uifcListeners.h>

#include <atomic>

namespace creostandin {
namespace dialogs {
namespace {

std::atomic<long> liveListenerCount{0};

// The reference a listener pins for its creator.
void listenerMade(const xobject& self) {
  self.xrc_addref();
  ++liveListenerCount;
}

void attach(const detail::ComponentRef& ref, const char* call, const Attachment& prototype) {
  CREO_STANDIN_CALL(call, ref.dialog);
  if (prototype.key() == nullptr) {
    throw uifcXOperationFailed(call);
  }
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const ComponentView& component = requireComponent(s, ref, call);
  DialogState& d = requireDialog(s, ref, call);

  ListenerRecord record;
  record.id = s.listenerRecords.size() + 1;
  record.dialog = ref.dialog;
  record.showing = d.view.showing;
  record.component = ref.component;
  record.kind = component.kind;
  record.attached = true;
  s.listenerRecords.push_back(record);

  Attachment a = prototype;
  a.record = record.id;
  d.listeners[ref.component].push_back(a);
  s.registrationsByListener[a.key()].push_back(record.id);
  recordEvent(s, EventKind::AddListener, ref.dialog, ref.component, kindName(component.kind),
              "listener " + std::to_string(record.id));
}

// The owner deleted a listener: mark its registrations; one still attached is a fault (the
// toolkit would call a deleted object), so it is detached and reported.
void listenerGone(const void* listener) {
  --liveListenerCount;
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const auto found = s.registrationsByListener.find(listener);
  if (found == s.registrationsByListener.end()) {
    return;
  }
  for (std::uint64_t id : found->second) {
    ListenerRecord& record = s.listenerRecords[id - 1];
    record.deleted = true;
    if (!record.attached) {
      continue;
    }
    record.attached = false;
    if (DialogState* d = findDialog(s, record.dialog)) {
      auto& list = d->listeners[record.component];
      for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->record == id) {
          list.erase(it);
          break;
        }
      }
    }
    recordFailure(s, FailureKind::ListenerDeletedWhileAttached, record.dialog, record.component,
                  "listener " + std::to_string(id) + " was deleted while its dialog still existed");
  }
  s.registrationsByListener.erase(found);
}

}  // namespace

long liveListeners() {
  return liveListenerCount.load();
}

}  // namespace dialogs
}  // namespace creostandin

using namespace creostandin::dialogs;

uifcDefaultDialogListener::uifcDefaultDialogListener() {
  listenerMade(*this);
}

uifcDefaultDialogListener::~uifcDefaultDialogListener() {
  listenerGone(this);
}

void uifcDefaultDialogListener::OnClose(uifcDialog_ptr) {}
void uifcDefaultDialogListener::OnDisplay(uifcDialog_ptr) {}

uifcDefaultPushButtonListener::uifcDefaultPushButtonListener() {
  listenerMade(*this);
}

uifcDefaultPushButtonListener::~uifcDefaultPushButtonListener() {
  listenerGone(this);
}

void uifcDefaultPushButtonListener::OnActivate(uifcPushButton_ptr) {}

uifcDefaultOptionMenuListener::uifcDefaultOptionMenuListener() {
  listenerMade(*this);
}

uifcDefaultOptionMenuListener::~uifcDefaultOptionMenuListener() {
  listenerGone(this);
}

void uifcDefaultOptionMenuListener::OnSelect(uifcOptionMenu_ptr) {}

void uifcDialog::AddActionListener(uifcDefaultDialogListener_ptr listener) {
  Attachment a;
  a.dialogListener = listener.get();
  attach(Ref(), "uifcDialog::AddActionListener", a);
}

void uifcPushButton::AddActionListener(uifcDefaultPushButtonListener_ptr listener) {
  Attachment a;
  a.buttonListener = listener.get();
  attach(Ref(), "uifcPushButton::AddActionListener", a);
}

void uifcOptionMenu::AddActionListener(uifcDefaultOptionMenuListener_ptr listener) {
  Attachment a;
  a.menuListener = listener.get();
  attach(Ref(), "uifcOptionMenu::AddActionListener", a);
}
