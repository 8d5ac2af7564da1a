// The only seam between the workflows and Creo's dialog toolkit: dialogs and their components
// are addressed by name, user actions come back through listener objects.
#pragma once

#include <uifcListeners.h>
#include <xstring.h>

#include <string>

class IUIFacade {
 public:
  virtual ~IUIFacade() = default;
  virtual void CreateDialog(const xstring& dialog, const xstring& resource) = 0;
  virtual int ActivateDialog(const xstring& dialog) = 0;
  virtual void DestroyDialog(const xstring& dialog) = 0;
  // Ends the activation of the dialog that owns the component; releases the handle.
  virtual void ExitDialog(uifcComponent_ptr component, int status) = 0;
  virtual void ExitDialog(const xstring& dialog, int status) = 0;
  virtual void AddDialogListener(const xstring& dialog, uifcDefaultDialogListener_ptr listener) = 0;
  virtual void AddPushButtonListener(const xstring& dialog, const xstring& button,
                                     uifcDefaultPushButtonListener_ptr listener) = 0;
  virtual void AddOptionMenuListener(const xstring& dialog, const xstring& menu,
                                     uifcDefaultOptionMenuListener_ptr listener) = 0;
  virtual void SetDialogModality(const xstring& dialog, int style) = 0;
  virtual void SetLayoutVisible(const xstring& dialog, const xstring& layout, bool visible) = 0;
  // Also frees the room of a hidden layout.
  virtual void ShowLayout(const xstring& dialog, const xstring& layout, bool shown) = 0;
  virtual void SetLabelText(const xstring& dialog, const xstring& label, const std::string& text) = 0;
  virtual void SetButtonText(const xstring& dialog, const xstring& button, const std::string& text) = 0;
  virtual void SetButtonVisible(const xstring& dialog, const xstring& button, bool visible) = 0;
  virtual void SetButtonEnabled(const xstring& dialog, const xstring& button, bool enabled) = 0;
  virtual void SetButtonBackgroundColor(const xstring& dialog, const xstring& button, int red, int green,
                                        int blue) = 0;
  virtual void SetLabelImage(const xstring& dialog, const xstring& label, const xstring& imageFileName) = 0;
  virtual void SetOptionMenuItems(const xstring& dialog, const xstring& menu, xstringsequence_ptr names,
                                  xstringsequence_ptr texts) = 0;
  // May be an empty handle or a sequence without elements: both mean nothing is selected.
  virtual xstringsequence_ptr GetOptionMenuSelection(const xstring& dialog, const xstring& menu) = 0;
};

// The process-wide dialog layer, made on first use.
IUIFacade& uiFacade();
