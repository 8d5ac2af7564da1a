// Dialogs: created by name from a resource file in the application's text directory, shown by
// activation, ended by exit, destroyed by name. The dialog is also its own component (the
// dialog name serves as component name).
#pragma once

#include <uifcComponent.h>

XRC_HANDLE(uifcDialog)
XRC_HANDLE(uifcDefaultDialogListener)

class CREO_API uifcDialog : public uifcComponent {
 public:
  using uifcComponent::uifcComponent;
  XRC_CAST(uifcDialog)

  uifcDialogStyle GetDialogStyle() const;
  // Style 4 (parent-and-menu modal) makes every later activation block until an exit.
  void SetDialogStyle(uifcDialogStyle style);
  xstring GetTitle() const;
  void SetTitle(const xstring& title);

  // The toolkit keeps no reference (see uifcPushButton::AddActionListener).
  void AddActionListener(uifcDefaultDialogListener_ptr listener);
};

// Creates dialog `dialog` from "<resource>.res" in the text directory. A missing resource fails
// with uifcXNotFound, a malformed one or an existing dialog of that name with
// uifcXOperationFailed.
CREO_API void uifcCreateDialog(const xstring& dialog, const xstring& resource);
// Displays the dialog and handles its events; returns the exit status. A blocking dialog returns
// when a listener exits it; a returning one (Loading, Upload before style 4) once the pending
// events are handled, while it stays displayed (status 0).
CREO_API xint uifcActivateDialog(const xstring& dialog);
// Ends the dialog's innermost activation with the status; a no-op when none is under way.
CREO_API void uifcExitDialog(const xstring& dialog, xint status);
// Destroys the dialog; afterwards the toolkit holds none of its listeners.
CREO_API void uifcDestroyDialog(const xstring& dialog);

CREO_API uifcDialog_ptr uifcDialogFind(const xstring& dialog, const xstring& component);
