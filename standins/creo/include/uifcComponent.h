// The dialog toolkit's component base, colours and dialog styles. A component handle is a light
// reference (dialog, component) into the toolkit's dialog state; it stays valid while its
// dialog exists and fails with uifcXNotFound once the dialog is destroyed.
#pragma once

#include <creo_standin/Export.h>
#include <pfcExceptions.h>
#include <xobject.h>
#include <xstring.h>

#include <cstdint>
#include <string>

// The toolkit's dialog styles, numbered from 0.
enum uifcDialogStyle {
  uifcDIALOG_STYLE_WORKING = 0,
  uifcDIALOG_STYLE_MODELESS = 1,
  uifcDIALOG_STYLE_MODAL = 2,
  uifcDIALOG_STYLE_PARENT_MODAL = 3,
  uifcDIALOG_STYLE_PARENT_AND_MENU_MODAL = 4,
};

namespace creostandin {
namespace dialogs {
namespace detail {
// Which component a handle refers to: the dialog by name and by the showing it was made for.
struct ComponentRef {
  std::uint64_t showing = 0;
  std::string dialog;
  std::string component;
};
}  // namespace detail
}  // namespace dialogs
}  // namespace creostandin

XRC_HANDLE(uifcColor)

class CREO_API uifcColor : public virtual xobject {
 public:
  // Each channel 0..255; anything else fails with uifcXOperationFailed.
  static uifcColor_ptr Create(xint red, xint green, xint blue);
  XRC_CAST(uifcColor)

  xint GetRed() const { return red_; }
  xint GetGreen() const { return green_; }
  xint GetBlue() const { return blue_; }

 private:
  uifcColor(xint red, xint green, xint blue) : red_(red), green_(green), blue_(blue) {}
  xint red_;
  xint green_;
  xint blue_;
};

XRC_HANDLE(uifcComponent)

class CREO_API uifcComponent : public virtual xobject {
 public:
  explicit uifcComponent(creostandin::dialogs::detail::ComponentRef ref);
  XRC_CAST(uifcComponent)

  // The name of the dialog that owns the component.
  xstring GetDialogName() const;
  xstring GetComponentName() const;

  xbool GetIsVisible() const;
  void SetIsVisible(xbool visible);

  const creostandin::dialogs::detail::ComponentRef& Ref() const { return ref_; }

 private:
  creostandin::dialogs::detail::ComponentRef ref_;
};
