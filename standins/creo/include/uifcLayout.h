// A layout: a group of components that is shown or hidden as one.
#pragma once

#include <uifcComponent.h>

XRC_HANDLE(uifcLayout)

class CREO_API uifcLayout : public uifcComponent {
 public:
  using uifcComponent::uifcComponent;
  XRC_CAST(uifcLayout)

  // Whether a hidden layout still takes its room in the dialog.
  xbool GetDoesReserveSpace() const;
  void SetDoesReserveSpace(xbool reserve);
};

CREO_API uifcLayout_ptr uifcLayoutFind(const xstring& dialog, const xstring& component);
