/*
 * Implements IUIFacade by forwarding each call to the Creo uifc toolkit, looking up the named
 * component in the named dialog on every call. uiFacade returns one shared instance built on first
 * use. The facade keeps no state between calls.
 */
#include "UIFacade.h"

#include <uifc.h>

#include <memory>

namespace {

// Stateless: every operation looks its component up afresh; the handles are released when the
// locals go out of scope, on every path.
class UifcFacade final : public IUIFacade {
 public:
  void CreateDialog(const xstring& dialog, const xstring& resource) override { uifcCreateDialog(dialog, resource); }

  int ActivateDialog(const xstring& dialog) override { return uifcActivateDialog(dialog); }

  void DestroyDialog(const xstring& dialog) override { uifcDestroyDialog(dialog); }

  // Exits the dialog that owns the component, then releases the handle that was passed by value.
  void ExitDialog(uifcComponent_ptr component, int status) override {
    const xstring dialog = component->GetDialogName();
    uifcExitDialog(dialog, status);
    component.reset();
  }

  void ExitDialog(const xstring& dialog, int status) override { uifcExitDialog(dialog, status); }

  void AddDialogListener(const xstring& dialog, uifcDefaultDialogListener_ptr listener) override {
    // The dialog component is found by passing the dialog's name as both the dialog and the
    // component name.
    uifcDialog_ptr component = uifcDialogFind(dialog, dialog);
    component->AddActionListener(listener);
  }

  void AddPushButtonListener(const xstring& dialog, const xstring& button,
                             uifcDefaultPushButtonListener_ptr listener) override {
    uifcPushButton_ptr component = uifcPushButtonFind(dialog, button);
    component->AddActionListener(listener);
  }

  void AddOptionMenuListener(const xstring& dialog, const xstring& menu,
                             uifcDefaultOptionMenuListener_ptr listener) override {
    uifcOptionMenu_ptr component = uifcOptionMenuFind(dialog, menu);
    component->AddActionListener(listener);
  }

  void SetDialogModality(const xstring& dialog, int style) override {
    uifcDialog_ptr component = uifcDialogFind(dialog, dialog);
    component->SetDialogStyle(static_cast<uifcDialogStyle>(style));
  }

  void SetLayoutVisible(const xstring& dialog, const xstring& layout, bool visible) override {
    uifcLayout_ptr component = uifcLayoutFind(dialog, layout);
    component->SetIsVisible(visible);
  }

  // Unlike SetLayoutVisible, this also stops a hidden layout from reserving space, so the dialog
  // closes the gap.
  void ShowLayout(const xstring& dialog, const xstring& layout, bool shown) override {
    uifcLayout_ptr component = uifcLayoutFind(dialog, layout);
    component->SetDoesReserveSpace(shown);
    component->SetIsVisible(shown);
  }

  void SetLabelText(const xstring& dialog, const xstring& label, const std::string& text) override {
    uifcLabel_ptr component = uifcLabelFind(dialog, label);
    component->SetText(xstring(text));
  }

  void SetButtonText(const xstring& dialog, const xstring& button, const std::string& text) override {
    uifcPushButton_ptr component = uifcPushButtonFind(dialog, button);
    component->SetText(xstring(text));
  }

  void SetButtonVisible(const xstring& dialog, const xstring& button, bool visible) override {
    uifcPushButton_ptr component = uifcPushButtonFind(dialog, button);
    component->SetIsVisible(visible);
  }

  void SetButtonEnabled(const xstring& dialog, const xstring& button, bool enabled) override {
    uifcPushButton_ptr component = uifcPushButtonFind(dialog, button);
    component->SetIsEnabled(enabled);
  }

  void SetButtonBackgroundColor(const xstring& dialog, const xstring& button, int red, int green,
                                int blue) override {
    uifcPushButton_ptr component = uifcPushButtonFind(dialog, button);
    // Channels are passed through unchanged; callers use 190,190,190 for the disabled grey and
    // 0,108,224 for the enabled Upload button.
    component->SetBackgroundColor(uifcColor::Create(red, green, blue));
  }

  void SetLabelImage(const xstring& dialog, const xstring& label, const xstring& imageFileName) override {
    uifcLabel_ptr component = uifcLabelFind(dialog, label);
    component->SetImage(imageFileName);
  }

  // Names identify the items and texts are what the user sees; populateWorkspaces builds both
  // sequences in the same order and length.
  void SetOptionMenuItems(const xstring& dialog, const xstring& menu, xstringsequence_ptr names,
                          xstringsequence_ptr texts) override {
    uifcOptionMenu_ptr component = uifcOptionMenuFind(dialog, menu);
    component->SetItemNameArray(names);
    component->SetItemTextArray(texts);
    names.reset();
    texts.reset();
  }

  xstringsequence_ptr GetOptionMenuSelection(const xstring& dialog, const xstring& menu) override {
    uifcOptionMenu_ptr component = uifcOptionMenuFind(dialog, menu);
    // Returns the selected item names; firstSelectedItem handles a null or empty result.
    return component->GetSelectedItemNameArray();
  }
};

}  // namespace

IUIFacade& uiFacade() {
  // Created once on the first call; the returned reference stays valid for the rest of the
  // process.
  static const std::unique_ptr<IUIFacade> facade = std::make_unique<UifcFacade>();
  return *facade;
}
