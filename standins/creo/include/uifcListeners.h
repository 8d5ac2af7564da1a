// The default listeners. A plug-in derives from one, overrides the callbacks it wants (the
// defaults do nothing) and registers it on a component. Registration does not take ownership:
// the listener pins one reference for its creator, so toolkit handles to it never delete it; the
// creator deletes it after the dialog is destroyed. Every callback receives a handle to the
// component that raised the event.
#pragma once

#include <uifcDialog.h>
#include <uifcOptionMenu.h>
#include <uifcPushButton.h>

class CREO_API uifcDefaultDialogListener : public virtual xobject {
 public:
  uifcDefaultDialogListener();
  uifcDefaultDialogListener(const uifcDefaultDialogListener&) = delete;
  uifcDefaultDialogListener& operator=(const uifcDefaultDialogListener&) = delete;
  ~uifcDefaultDialogListener() override;

  // The user pressed the dialog's close box.
  virtual void OnClose(uifcDialog_ptr dialog);
  // The dialog was put on screen: at the first activation after creation, and again at an
  // activation after an exit had taken it off screen. Re-activations of a dialog that is still
  // displayed (Loading, Upload while working) do not fire it.
  virtual void OnDisplay(uifcDialog_ptr dialog);
};

class CREO_API uifcDefaultPushButtonListener : public virtual xobject {
 public:
  uifcDefaultPushButtonListener();
  uifcDefaultPushButtonListener(const uifcDefaultPushButtonListener&) = delete;
  uifcDefaultPushButtonListener& operator=(const uifcDefaultPushButtonListener&) = delete;
  ~uifcDefaultPushButtonListener() override;

  virtual void OnActivate(uifcPushButton_ptr button);
};

class CREO_API uifcDefaultOptionMenuListener : public virtual xobject {
 public:
  uifcDefaultOptionMenuListener();
  uifcDefaultOptionMenuListener(const uifcDefaultOptionMenuListener&) = delete;
  uifcDefaultOptionMenuListener& operator=(const uifcDefaultOptionMenuListener&) = delete;
  ~uifcDefaultOptionMenuListener() override;

  // An item was selected; SelectedItemNameArray already holds it.
  virtual void OnSelect(uifcOptionMenu_ptr menu);
};
