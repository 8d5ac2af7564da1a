// Push buttons. uifcButtonBase owns the text and the enabled state.
#pragma once

#include <uifcComponent.h>

XRC_HANDLE(uifcButtonBase)
XRC_HANDLE(uifcPushButton)
XRC_HANDLE(uifcDefaultPushButtonListener)

class CREO_API uifcButtonBase : public uifcComponent {
 public:
  using uifcComponent::uifcComponent;
  XRC_CAST(uifcButtonBase)

  xstring GetText() const;
  void SetText(const xstring& text);
  xbool GetIsEnabled() const;
  void SetIsEnabled(xbool enabled);
};

class CREO_API uifcPushButton : public uifcButtonBase {
 public:
  using uifcButtonBase::uifcButtonBase;
  XRC_CAST(uifcPushButton)

  // Empty when the resource sets no colour and none was written.
  uifcColor_ptr GetBackgroundColor() const;
  void SetBackgroundColor(uifcColor_ptr color);

  // The toolkit keeps no reference: the caller owns the listener and deletes it after the
  // dialog is destroyed.
  void AddActionListener(uifcDefaultPushButtonListener_ptr listener);
};

CREO_API uifcPushButton_ptr uifcPushButtonFind(const xstring& dialog, const xstring& component);
