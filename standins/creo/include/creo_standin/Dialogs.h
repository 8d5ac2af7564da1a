// Scripting and inspection of the dialog toolkit stand-in: the scripted user who answers
// activations, what the dialogs look like now and looked like at each activation, the record
// of every dialog operation, listener bookkeeping and the failures a test should see.
#pragma once

#include <creo_standin/Export.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace creostandin {
namespace dialogs {

// ---- Activation ---------------------------------------------------------------------------

// Blocking: an activation returns only when a listener (or the scripted user's guard) exits the
// dialog. Returning: an activation handles the pending events, lets a few milliseconds pass and
// returns while the dialog stays displayed. A resource declares its mode with (Activation ...);
// writing DialogStyle 4 makes a dialog blocking.
enum class ActivationMode { Blocking, Returning };

// Forces the mode of the dialog of that name, now (if it exists) and at every later creation,
// until reset(). Writing DialogStyle 4 still makes it blocking.
CREO_API void setActivationMode(const std::string& dialog, ActivationMode mode);
// How long a returning activation lets pass before it returns (default 2 ms, until reset()), so
// a caller's busy re-activation loop does not spin; a test varies it to make loops spin more or
// less often.
CREO_API void setReturningPause(std::chrono::milliseconds pause);

// ---- The scripted user --------------------------------------------------------------------

// Ribbon: while the dialog is active the user presses a ribbon command (`component` names it);
// Creo runs its listener then, nested in the activation, as it does for a non-modal dialog.
enum class ActionKind { Press, Select, Close, Wait, Ribbon };

struct UserAction {
  std::string dialog;
  ActionKind kind = ActionKind::Press;
  std::string component;  // Press: button; Select: option menu
  std::string item;       // Select: item name
  // Wait: the condition's name (for the record and for named conditions) and its predicate;
  // without a predicate the condition registered under that name is used.
  std::string condition;
  std::function<bool()> predicate;
  std::chrono::milliseconds timeout{5000};
  // Delivered during a returning activation too; otherwise only a blocking activation takes it.
  bool duringReturning = false;
};

// Actions are queued per dialog name and taken in order by that dialog's activations; an
// action may open a nested dialog, whose own queue answers it first.
CREO_API void queueAction(UserAction action);
CREO_API void pressButton(const std::string& dialog, const std::string& button);
CREO_API void selectItem(const std::string& dialog, const std::string& menu, const std::string& item);
CREO_API void pressCloseBox(const std::string& dialog);
CREO_API void waitFor(const std::string& dialog, const std::string& description, std::function<bool()> predicate,
                      std::chrono::milliseconds timeout);
// A condition that scenario files can name in a "wait" action.
CREO_API void registerCondition(const std::string& name, std::function<bool()> predicate);

// Queues the actions of a JSON array, e.g.
//   [{"dialog": "Start", "action": "press", "component": "LoginButton"},
//    {"dialog": "StartFileUpload", "action": "select", "component": "WorkspaceDropdown",
//     "item": "Design"},
//    {"dialog": "Upload", "action": "close"},
//    {"dialog": "Upload", "action": "wait", "condition": "uploadStored", "timeoutMs": 2000,
//     "duringReturning": true}]
// Throws std::invalid_argument naming the offending element; nothing is queued then.
CREO_API std::size_t loadScenario(const std::string& jsonText);
CREO_API std::size_t loadScenarioFile(const std::string& utf8Path);
// Actions not yet taken, for one dialog or (empty name) all.
CREO_API std::vector<UserAction> pendingActions(const std::string& dialog = std::string());

// ---- What the dialogs look like -----------------------------------------------------------

enum class ComponentKind { Dialog, Label, Layout, PushButton, OptionMenu };
CREO_API const char* kindName(ComponentKind kind);

struct Color {
  int red = 0;
  int green = 0;
  int blue = 0;
};

struct ComponentView {
  std::string name;
  ComponentKind kind = ComponentKind::Label;
  std::string parent;  // the enclosing layout; empty at the top of the dialog
  int depth = 0;       // layouts between the dialog and the component
  std::string text;
  std::string image;
  bool visible = true;
  bool reservesSpace = true;
  bool enabled = true;
  std::optional<Color> background;
  std::vector<std::string> itemNames;
  std::vector<std::string> itemTexts;
  std::vector<std::string> selectedNames;
  // Look-only attributes of the resource (Font, Style, Spacing...), as written there.
  std::map<std::string, std::string> look;
};

struct CREO_API DialogView {
  std::string name;
  std::string resource;
  std::uint64_t showing = 0;  // which creation of the dialog this is (counts up)
  std::string title;
  int style = 0;
  ActivationMode mode = ActivationMode::Blocking;
  bool displayed = false;
  int activeActivations = 0;
  std::vector<ComponentView> components;  // declaration order, the dialog itself excluded

  const ComponentView* find(const std::string& component) const;
  // Visible itself and inside visible layouts only.
  bool shows(const std::string& component) const;
};

// The dialog as it is now; none when no dialog of that name exists.
CREO_API std::optional<DialogView> dialog(const std::string& name);
// Names of the dialogs that exist, in creation order.
CREO_API std::vector<std::string> existingDialogs();
// Names of the dialogs with an activation under way, outermost first.
CREO_API std::vector<std::string> activationStack();

// The dialog as displayed at an activation (taken after the display callback) and before each
// scripted action. Consecutive identical pictures of one showing are folded into one, counting
// how often it was seen, so a busy re-activation loop yields one snapshot per change.
struct Snapshot {
  std::uint64_t sequence = 0;  // event sequence at which it was first taken
  std::string moment;          // "activation", or the scripted action about to run
  int seen = 1;
  DialogView view;
};
CREO_API std::vector<Snapshot> snapshots(const std::string& dialog = std::string());

// "As the user would see it": title, then the visible components in order, indented by layout:
// labels with their texts (images as <image name>), layouts by name, buttons as [text] with
// "(disabled)", option menus with their items and the selected one in asterisks. Labels with
// neither text nor image and everything hidden are left out.
CREO_API std::string render(const DialogView& view);

// Parses a resource text as uifcCreateDialog does (without creating anything); throws
// std::runtime_error "<file>:<line>:<column>: <what is wrong>" at the first fault. The stem of
// `fileName` must be the dialog name the text declares.
CREO_API DialogView parseResourceText(const std::string& text, const std::string& fileName);

// ---- Record -------------------------------------------------------------------------------

enum class EventKind {
  Create,
  Activate,
  ActivationEnd,  // value: exit status, or "returned" for a returning activation
  Exit,           // value: status, or "no activation" when none was under way
  Destroy,
  AddListener,    // property: the listener kind
  SetProperty,    // property and value as written
  UserAction,     // property: press / select / close / wait; value: item or condition
  Display,        // display callbacks fired
  Failure,        // see failures()
};
CREO_API const char* eventKindName(EventKind kind);

struct DialogEvent {
  std::uint64_t sequence = 0;
  EventKind kind = EventKind::Create;
  std::string dialog;
  std::string component;
  std::string property;
  std::string value;
  std::uint32_t thread = 0;
  bool offUiThread = false;
};
CREO_API std::vector<DialogEvent> events();
// The sequence number of the last event so far (0: none), a point to look back to.
CREO_API std::uint64_t lastEventSequence();
// The dialogs put on screen (display events) after that point, in order.
CREO_API std::vector<std::string> displayedSince(std::uint64_t sequence);
// Property writes, optionally of one dialog / component / property.
CREO_API std::vector<DialogEvent> propertyWrites(const std::string& dialog = std::string(),
                                                 const std::string& component = std::string(),
                                                 const std::string& property = std::string());

// ---- Failures a test should fail on -------------------------------------------------------

enum class FailureKind {
  UnscriptedActivation,      // a blocking activation had no scripted action left
  ActionImpossible,          // pressing a missing, hidden or disabled button; unknown item...
  WaitTimedOut,
  ResourceInvalid,           // a resource failed to load (missing file, syntax, wrong name)
  MissingImage,              // an image name with no file in the text directory
  CallbackEscaped,           // a listener callback let an exception into the toolkit
  ComponentHandleKept,       // a callback kept the component handle it was given
  ListenerDeletedWhileAttached,
};
CREO_API const char* failureKindName(FailureKind kind);

struct ScriptFailure {
  FailureKind kind = FailureKind::UnscriptedActivation;
  std::string dialog;
  std::string component;
  std::string detail;
};
CREO_API std::vector<ScriptFailure> failures();
CREO_API std::string describe(const ScriptFailure& failure);

// ---- Listener bookkeeping -----------------------------------------------------------------

struct ListenerRecord {
  std::uint64_t id = 0;
  std::string dialog;
  std::uint64_t showing = 0;
  std::string component;
  ComponentKind kind = ComponentKind::Dialog;  // what it was registered on
  bool attached = false;                       // the toolkit still holds it (dialog exists)
  bool deleted = false;                        // its owner has deleted it
};
CREO_API std::vector<ListenerRecord> listenerRegistrations();
// Listener objects (of the three default bases) alive now.
CREO_API long liveListeners();

// ---- Test isolation -----------------------------------------------------------------------

// Forgets every dialog, queued action, mode, condition, record, snapshot and failure. Listener
// objects are not touched; registrations to them are dropped.
CREO_API void reset();

}  // namespace dialogs
}  // namespace creostandin
