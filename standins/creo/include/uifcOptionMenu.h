// An option menu (drop-down list): item names, their display texts and the selected name.
#pragma once

#include <uifcComponent.h>

XRC_HANDLE(uifcOptionMenu)
XRC_HANDLE(uifcDefaultOptionMenuListener)

class CREO_API uifcOptionMenu : public uifcComponent {
 public:
  using uifcComponent::uifcComponent;
  XRC_CAST(uifcOptionMenu)

  xstringsequence_ptr GetItemNameArray() const;
  // Writing the names keeps the selection when its name is still listed, else selects the
  // first item (an option menu always shows one of its items).
  void SetItemNameArray(xstringsequence_ptr names);
  xstringsequence_ptr GetItemTextArray() const;
  void SetItemTextArray(xstringsequence_ptr texts);
  // Empty handle when the menu has no items; otherwise the selected names (possibly none,
  // after an empty selection was written).
  xstringsequence_ptr GetSelectedItemNameArray() const;
  void SetSelectedItemNameArray(xstringsequence_ptr names);

  // The toolkit keeps no reference (see uifcPushButton::AddActionListener).
  void AddActionListener(uifcDefaultOptionMenuListener_ptr listener);
};

CREO_API uifcOptionMenu_ptr uifcOptionMenuFind(const xstring& dialog, const xstring& component);
