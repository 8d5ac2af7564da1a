// The dialog toolkit's process-wide state, shared by the stand-in's dialog sources. Everything
// here is guarded by State::mutex; no listener callback or predicate runs while it is held.
#pragma once

#include <creo_standin/Dialogs.h>
#include <uifcComponent.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class uifcDefaultDialogListener;
class uifcDefaultPushButtonListener;
class uifcDefaultOptionMenuListener;

namespace creostandin {
namespace dialogs {

// One listener registration the toolkit still holds. Exactly one pointer is set.
struct Attachment {
  std::uint64_t record = 0;
  uifcDefaultDialogListener* dialogListener = nullptr;
  uifcDefaultPushButtonListener* buttonListener = nullptr;
  uifcDefaultOptionMenuListener* menuListener = nullptr;
  const void* key() const;
};

struct DialogState {
  DialogView view;
  ComponentView self;  // the dialog as a component (its name is the dialog name)
  std::map<std::string, std::vector<Attachment>> listeners;  // by component name
  std::optional<std::size_t> lastSnapshot;                   // index into State::snapshots
};

struct Frame {
  std::uint64_t id = 0;
  std::string dialog;
  std::uint64_t showing = 0;
  bool exited = false;
  int status = 0;
};

// Returning activations pause this long unless set otherwise, so the callers' busy re-activation
// loops do not spin.
constexpr std::chrono::milliseconds kDefaultReturningPause{2};

struct State {
  std::mutex mutex;
  std::vector<std::unique_ptr<DialogState>> dialogs;  // creation order
  std::uint64_t showings = 0;
  std::vector<Frame> frames;  // activations under way, outermost first
  std::uint64_t frameIds = 0;
  std::map<std::string, ActivationMode> forcedModes;
  std::vector<UserAction> queue;
  std::map<std::string, std::function<bool()>> conditions;
  std::chrono::milliseconds returningPause = kDefaultReturningPause;
  std::vector<DialogEvent> events;
  std::uint64_t sequence = 0;
  std::vector<Snapshot> snapshots;
  std::vector<ScriptFailure> failures;
  std::vector<ListenerRecord> listenerRecords;  // index = id - 1
  std::map<const void*, std::vector<std::uint64_t>> registrationsByListener;
};

State& state();

// The helpers below expect State::mutex to be held.
DialogState* findDialog(State& s, const std::string& name);
// The dialog a handle refers to; uifcXNotFound when it no longer exists.
DialogState& requireDialog(State& s, const detail::ComponentRef& ref, const char* call);
// The component of that dialog (the dialog itself for its own name); uifcXNotFound when absent.
ComponentView& requireComponent(State& s, const detail::ComponentRef& ref, const char* call);
void recordEvent(State& s, EventKind kind, const std::string& dialog, const std::string& component = std::string(),
                 const std::string& property = std::string(), const std::string& value = std::string());
void recordFailure(State& s, FailureKind kind, const std::string& dialog, const std::string& component,
                   const std::string& detail);
void takeSnapshot(State& s, DialogState& d, const std::string& moment);
// Drops the toolkit's hold on every listener of the dialog.
void detachAll(State& s, DialogState& d);
// Whether the image file exists in the text directory; records MissingImage when not.
void checkImage(State& s, const std::string& dialog, const std::string& component, const std::string& image);
bool sameView(const DialogView& a, const DialogView& b);

}  // namespace dialogs
}  // namespace creostandin
