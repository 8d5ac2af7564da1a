// Names of the enums and the text rendering of a dialog "as the user would see it".
#include "State.h"

#include <sstream>

namespace creostandin {
namespace dialogs {
namespace {

// Continuation lines are indented by hang spaces so they line up under the first line's text. With
// head "  msg: " (7 characters), "a\nb" becomes "  msg: a" followed by a line of seven spaces and
// "b".
void writeText(std::ostringstream& out, const std::string& text, std::size_t hang) {
  std::istringstream lines(text);
  std::string line;
  bool first = true;
  while (std::getline(lines, line)) {
    out << (first ? "" : "\n" + std::string(hang, ' ')) << line;
    first = false;
  }
}

// Falls back to the item's name when there is no text at that index; Resource.cpp pushes names and
// texts in pairs.
std::string itemText(const ComponentView& c, std::size_t i) {
  return i < c.itemTexts.size() ? c.itemTexts[i] : c.itemNames[i];
}

}  // namespace

const char* kindName(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Dialog: return "Dialog";
    case ComponentKind::Label: return "Label";
    case ComponentKind::Layout: return "Layout";
    case ComponentKind::PushButton: return "PushButton";
    case ComponentKind::OptionMenu: return "OptionMenu";
  }
  // Reached only for a value outside the listed enumerators.
  return "?";
}

const char* eventKindName(EventKind kind) {
  switch (kind) {
    case EventKind::Create: return "create";
    case EventKind::Activate: return "activate";
    case EventKind::ActivationEnd: return "activation-end";
    case EventKind::Exit: return "exit";
    case EventKind::Destroy: return "destroy";
    case EventKind::AddListener: return "add-listener";
    case EventKind::SetProperty: return "set";
    case EventKind::UserAction: return "user";
    case EventKind::Display: return "display";
    case EventKind::Failure: return "failure";
  }
  return "?";
}

const char* failureKindName(FailureKind kind) {
  switch (kind) {
    case FailureKind::UnscriptedActivation: return "unscripted activation";
    case FailureKind::ActionImpossible: return "action impossible";
    case FailureKind::WaitTimedOut: return "wait timed out";
    case FailureKind::ResourceInvalid: return "resource invalid";
    case FailureKind::MissingImage: return "missing image";
    case FailureKind::CallbackEscaped: return "exception escaped a callback";
    case FailureKind::ComponentHandleKept: return "component handle kept";
    case FailureKind::ListenerDeletedWhileAttached: return "listener deleted while attached";
  }
  return "?";
}

// The component is appended only when it differs from the dialog, so a failure on the dialog
// itself reads "missing image in Main: ..." instead of "Main.Main".
std::string describe(const ScriptFailure& failure) {
  std::string where = failure.dialog;
  if (!failure.component.empty() && failure.component != failure.dialog) {
    where += "." + failure.component;
  }
  return std::string(failureKindName(failure.kind)) + " in " + where + ": " + failure.detail;
}

std::string render(const DialogView& view) {
  std::ostringstream out;
  out << "Dialog " << view.name;
  if (!view.title.empty()) {
    out << " \"" << view.title << "\"";
  }
  out << "\n";
  for (const ComponentView& c : view.components) {
    if (!view.shows(c.name)) {
      continue;
    }
    // Indentation grows by two spaces per nesting level. A top-level component (depth 0) gets 2
    // spaces and a child of a layout gets 4.
    const std::string indent(static_cast<std::size_t>(2 + 2 * c.depth), ' ');
    const std::string head = indent + c.name + ": ";
    switch (c.kind) {
      case ComponentKind::Layout:
        // A layout shows only its name; its children follow on their own deeper-indented lines.
        out << indent << c.name << "\n";
        continue;
      case ComponentKind::Label:
        // A label with neither text nor image prints no line at all.
        if (c.text.empty() && c.image.empty()) {
          continue;
        }
        out << head;
        if (!c.image.empty()) {
          out << "<image " << c.image << ">" << (c.text.empty() ? "" : " ");
        }
        writeText(out, c.text, head.size());
        break;
      case ComponentKind::PushButton:
        out << head << "[" << c.text << "]" << (c.enabled ? "" : " (disabled)");
        break;
      case ComponentKind::OptionMenu:
        out << head;
        for (std::size_t i = 0; i < c.itemNames.size(); ++i) {
          // Only the first selected name is marked. For items A and B with A selected, the line
          // reads "*A* | B".
          const bool selected = !c.selectedNames.empty() && c.selectedNames.front() == c.itemNames[i];
          out << (i == 0 ? "" : " | ") << (selected ? "*" : "") << itemText(c, i) << (selected ? "*" : "");
        }
        break;
      // The dialog's own entry is already printed as the header line.
      case ComponentKind::Dialog:
        continue;
    }
    out << "\n";
  }
  return out.str();
}

}  // namespace dialogs
}  // namespace creostandin
