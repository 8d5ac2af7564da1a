// The component classes: look-ups by (dialog, component) and property reads and writes, each
// entering through CREO_STANDIN_CALL with the dialog name as object, each write recorded.
#include "State.h"

#include <creo_standin/Calls.h>
#include <uifc.h>

#include <sstream>

namespace creostandin {
namespace dialogs {
namespace {

using detail::ComponentRef;

std::string narrow(const xstring& text) {
  const char* c = text.CastToCString();
  return c != nullptr ? c : std::string();
}

std::string boolText(bool value) {
  return value ? "true" : "false";
}

// Formats a list for the event log: a and b give "[a, b]", and no items give "[]".
std::string listText(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out += (i == 0 ? "" : ", ") + items[i];
  }
  return out + "]";
}

std::vector<std::string> toVector(const xstringsequence_ptr& sequence, const char* call) {
  // A null sequence is rejected here, and the error carries the name of the calling method.
  if (sequence.isnull()) {
    throw uifcXOperationFailed(call);
  }
  std::vector<std::string> items;
  for (xint i = 0; i < sequence->getarraysize(); ++i) {
    items.push_back(narrow(sequence->get(i)));
  }
  return items;
}

xstringsequence_ptr toSequence(const std::vector<std::string>& items) {
  // Always returns a sequence, which is empty when there are no items.
  xstringsequence_ptr sequence = xstringsequence::create();
  for (const std::string& item : items) {
    sequence->append(item);
  }
  return sequence;
}

bool listed(const std::vector<std::string>& items, const std::string& name) {
  for (const std::string& item : items) {
    if (item == name) {
      return true;
    }
  }
  return false;
}

template <class Read>
auto readProperty(const ComponentRef& ref, const char* call, Read read) {
  // The call is logged under the dialog name, then the read runs while the state lock is held, and
  // its result is returned by value.
  CREO_STANDIN_CALL(call, ref.dialog);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return read(requireComponent(s, ref, call));
}

template <class Write>
void writeProperty(const ComponentRef& ref, const char* call, const char* property, const std::string& value,
                   Write write) {
  CREO_STANDIN_CALL(call, ref.dialog);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  ComponentView& c = requireComponent(s, ref, call);
  // The write runs under the lock before the SetProperty event is recorded, so a write that throws
  // records no event.
  write(s, c);
  recordEvent(s, EventKind::SetProperty, ref.dialog, ref.component, property, value);
}

template <class T>
xrchandle<T> findComponent(const xstring& dialog, const xstring& component, const char* call, ComponentKind kind) {
  const std::string dialogName = narrow(dialog);
  CREO_STANDIN_CALL(call, dialogName);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  const DialogState* d = findDialog(s, dialogName);
  if (d == nullptr) {
    throw uifcXNotFound(call);
  }
  // The handle's reference records the dialog's showing at the time of the lookup. A component of
  // another kind is reported as not found, just like a missing dialog.
  const ComponentRef ref{d->view.showing, dialogName, narrow(component)};
  if (requireComponent(s, ref, call).kind != kind) {
    throw uifcXNotFound(call);
  }
  return xrchandle<T>(new T(ref));
}

}  // namespace
}  // namespace dialogs
}  // namespace creostandin

using namespace creostandin::dialogs;

uifcColor_ptr uifcColor::Create(xint red, xint green, xint blue) {
  CREO_STANDIN_CALL("uifcColor::Create", "");
  for (xint channel : {red, green, blue}) {
    // Each channel must lie between 0 and 255, so a value of 256 throws before any colour is made.
    if (channel < 0 || channel > 255) {
      throw uifcXOperationFailed("uifcColor::Create");
    }
  }
  return uifcColor_ptr(new uifcColor(red, green, blue));
}

uifcComponent::uifcComponent(creostandin::dialogs::detail::ComponentRef ref) : ref_(std::move(ref)) {}

xstring uifcComponent::GetDialogName() const {
  // The names come from the handle's own reference, but readProperty still looks the component up
  // and logs the call.
  return readProperty(ref_, "uifcComponent::GetDialogName", [&](const ComponentView&) { return xstring(ref_.dialog); });
}

xstring uifcComponent::GetComponentName() const {
  return readProperty(ref_, "uifcComponent::GetComponentName",
                      [&](const ComponentView&) { return xstring(ref_.component); });
}

xbool uifcComponent::GetIsVisible() const {
  return readProperty(ref_, "uifcComponent::GetIsVisible", [](const ComponentView& c) { return c.visible; });
}

void uifcComponent::SetIsVisible(xbool visible) {
  writeProperty(ref_, "uifcComponent::SetIsVisible", "IsVisible", boolText(visible),
                [&](State&, ComponentView& c) { c.visible = visible; });
}

xstring uifcLabel::GetText() const {
  return readProperty(Ref(), "uifcLabel::GetText", [](const ComponentView& c) { return xstring(c.text); });
}

void uifcLabel::SetText(const xstring& text) {
  const std::string value = narrow(text);
  writeProperty(Ref(), "uifcLabel::SetText", "Text", value, [&](State&, ComponentView& c) { c.text = value; });
}

xstring uifcLabel::GetImage() const {
  return readProperty(Ref(), "uifcLabel::GetImage", [](const ComponentView& c) { return xstring(c.image); });
}

void uifcLabel::SetImage(const xstring& imageFileName) {
  const std::string value = narrow(imageFileName);
  writeProperty(Ref(), "uifcLabel::SetImage", "Image", value, [&](State& s, ComponentView& c) {
    // The image is stored first, and checkImage then runs on the new value while the same lock is
    // held.
    c.image = value;
    checkImage(s, Ref().dialog, c.name, value);
  });
}

uifcLabel_ptr uifcLabelFind(const xstring& dialog, const xstring& component) {
  return findComponent<uifcLabel>(dialog, component, "uifcLabelFind", ComponentKind::Label);
}

xbool uifcLayout::GetDoesReserveSpace() const {
  return readProperty(Ref(), "uifcLayout::GetDoesReserveSpace", [](const ComponentView& c) { return c.reservesSpace; });
}

void uifcLayout::SetDoesReserveSpace(xbool reserve) {
  writeProperty(Ref(), "uifcLayout::SetDoesReserveSpace", "DoesReserveSpace", boolText(reserve),
                [&](State&, ComponentView& c) { c.reservesSpace = reserve; });
}

uifcLayout_ptr uifcLayoutFind(const xstring& dialog, const xstring& component) {
  return findComponent<uifcLayout>(dialog, component, "uifcLayoutFind", ComponentKind::Layout);
}

xstring uifcButtonBase::GetText() const {
  return readProperty(Ref(), "uifcButtonBase::GetText", [](const ComponentView& c) { return xstring(c.text); });
}

void uifcButtonBase::SetText(const xstring& text) {
  const std::string value = narrow(text);
  writeProperty(Ref(), "uifcButtonBase::SetText", "Text", value, [&](State&, ComponentView& c) { c.text = value; });
}

xbool uifcButtonBase::GetIsEnabled() const {
  return readProperty(Ref(), "uifcButtonBase::GetIsEnabled", [](const ComponentView& c) { return c.enabled; });
}

void uifcButtonBase::SetIsEnabled(xbool enabled) {
  writeProperty(Ref(), "uifcButtonBase::SetIsEnabled", "IsEnabled", boolText(enabled),
                [&](State&, ComponentView& c) { c.enabled = enabled; });
}

uifcColor_ptr uifcPushButton::GetBackgroundColor() const {
  const std::optional<Color> color =
      readProperty(Ref(), "uifcPushButton::GetBackgroundColor", [](const ComponentView& c) { return c.background; });
  // A button with no background set yields a null handle. Otherwise a new colour is built through
  // Create, which logs its own call.
  return color ? uifcColor::Create(color->red, color->green, color->blue) : uifcColor_ptr();
}

void uifcPushButton::SetBackgroundColor(uifcColor_ptr color) {
  if (color.isnull()) {
    // A null colour is still logged as a call before the throw.
    CREO_STANDIN_CALL("uifcPushButton::SetBackgroundColor", Ref().dialog);
    throw uifcXOperationFailed("uifcPushButton::SetBackgroundColor");
  }
  const Color value{color->GetRed(), color->GetGreen(), color->GetBlue()};
  std::ostringstream text;
  // The logged value reads like "(255, 0, 0)".
  text << "(" << value.red << ", " << value.green << ", " << value.blue << ")";
  writeProperty(Ref(), "uifcPushButton::SetBackgroundColor", "BackgroundColor", text.str(),
                [&](State&, ComponentView& c) { c.background = value; });
}

uifcPushButton_ptr uifcPushButtonFind(const xstring& dialog, const xstring& component) {
  return findComponent<uifcPushButton>(dialog, component, "uifcPushButtonFind", ComponentKind::PushButton);
}

xstringsequence_ptr uifcOptionMenu::GetItemNameArray() const {
  return toSequence(
      readProperty(Ref(), "uifcOptionMenu::GetItemNameArray", [](const ComponentView& c) { return c.itemNames; }));
}

void uifcOptionMenu::SetItemNameArray(xstringsequence_ptr names) {
  const std::vector<std::string> items = toVector(names, "uifcOptionMenu::SetItemNameArray");
  writeProperty(Ref(), "uifcOptionMenu::SetItemNameArray", "ItemNameArray", listText(items),
                [&](State&, ComponentView& c) {
                  c.itemNames = items;
                  // The selection survives only if its first name is still an item. Otherwise it
                  // falls back to the first item, or becomes empty when there are no items. For
                  // example, names [a, b] with a selected, then set to [b, c], leave b selected.
                  const bool keep = !c.selectedNames.empty() && listed(items, c.selectedNames.front());
                  if (!keep) {
                    c.selectedNames.clear();
                    if (!items.empty()) {
                      c.selectedNames.push_back(items.front());
                    }
                  }
                });
}

xstringsequence_ptr uifcOptionMenu::GetItemTextArray() const {
  return toSequence(
      readProperty(Ref(), "uifcOptionMenu::GetItemTextArray", [](const ComponentView& c) { return c.itemTexts; }));
}

void uifcOptionMenu::SetItemTextArray(xstringsequence_ptr texts) {
  const std::vector<std::string> items = toVector(texts, "uifcOptionMenu::SetItemTextArray");
  writeProperty(Ref(), "uifcOptionMenu::SetItemTextArray", "ItemTextArray", listText(items),
                [&](State&, ComponentView& c) { c.itemTexts = items; });
}

xstringsequence_ptr uifcOptionMenu::GetSelectedItemNameArray() const {
  bool hasItems = false;
  const std::vector<std::string> selected =
      readProperty(Ref(), "uifcOptionMenu::GetSelectedItemNameArray", [&](const ComponentView& c) {
        hasItems = !c.itemNames.empty();
        return c.selectedNames;
      });
  // With no item names, the selection reads as a null sequence rather than an empty one.
  return hasItems ? toSequence(selected) : xstringsequence_ptr();
}

void uifcOptionMenu::SetSelectedItemNameArray(xstringsequence_ptr names) {
  // A null sequence clears the selection, unlike SetItemNameArray, which throws on null.
  const std::vector<std::string> selected =
      names.isnull() ? std::vector<std::string>() : toVector(names, "uifcOptionMenu::SetSelectedItemNameArray");
  writeProperty(Ref(), "uifcOptionMenu::SetSelectedItemNameArray", "SelectedItemNameArray", listText(selected),
                [&](State&, ComponentView& c) {
                  for (const std::string& name : selected) {
                    // Every name must already be an item name. A throw leaves the selection as it
                    // was and records no event.
                    if (!listed(c.itemNames, name)) {
                      throw uifcXOperationFailed("uifcOptionMenu::SetSelectedItemNameArray");
                    }
                  }
                  c.selectedNames = selected;
                });
}

uifcOptionMenu_ptr uifcOptionMenuFind(const xstring& dialog, const xstring& component) {
  return findComponent<uifcOptionMenu>(dialog, component, "uifcOptionMenuFind", ComponentKind::OptionMenu);
}

uifcDialogStyle uifcDialog::GetDialogStyle() const {
  CREO_STANDIN_CALL("uifcDialog::GetDialogStyle", Ref().dialog);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return static_cast<uifcDialogStyle>(requireDialog(s, Ref(), "uifcDialog::GetDialogStyle").view.style);
}

void uifcDialog::SetDialogStyle(uifcDialogStyle style) {
  CREO_STANDIN_CALL("uifcDialog::SetDialogStyle", Ref().dialog);
  const int value = static_cast<int>(style);
  // Only styles from WORKING up to PARENT_AND_MENU_MODAL are accepted. The check comes after the
  // call is logged and before the lock is taken.
  if (value < uifcDIALOG_STYLE_WORKING || value > uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL) {
    throw uifcXOperationFailed("uifcDialog::SetDialogStyle");
  }
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  DialogState& d = requireDialog(s, Ref(), "uifcDialog::SetDialogStyle");
  d.view.style = value;
  // This style forces blocking activation, and every other style leaves the activation mode
  // unchanged.
  if (value == uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL) {
    d.view.mode = ActivationMode::Blocking;
  }
  recordEvent(s, EventKind::SetProperty, Ref().dialog, Ref().component, "DialogStyle", std::to_string(value));
}

xstring uifcDialog::GetTitle() const {
  CREO_STANDIN_CALL("uifcDialog::GetTitle", Ref().dialog);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  return requireDialog(s, Ref(), "uifcDialog::GetTitle").view.title;
}

void uifcDialog::SetTitle(const xstring& title) {
  CREO_STANDIN_CALL("uifcDialog::SetTitle", Ref().dialog);
  State& s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  requireDialog(s, Ref(), "uifcDialog::SetTitle").view.title = narrow(title);
  recordEvent(s, EventKind::SetProperty, Ref().dialog, Ref().component, "Title", narrow(title));
}

uifcDialog_ptr uifcDialogFind(const xstring& dialog, const xstring& component) {
  // The component name must itself name a component of Dialog kind within the named dialog.
  return findComponent<uifcDialog>(dialog, component, "uifcDialogFind", ComponentKind::Dialog);
}
