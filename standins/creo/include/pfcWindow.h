// Creo windows and the embedded browser pane each one has.
#pragma once

#include <creo_standin/Export.h>
#include <xobject.h>
#include <xstring.h>

XRC_HANDLE(pfcWindow)

class CREO_API pfcWindow : public virtual xobject {
 public:
  XRC_CAST(pfcWindow)
  explicit pfcWindow(xint id);

  xint GetId() const;
  // Share of the window the browser pane takes.
  void SetBrowserSize(xreal size);
  // Navigates the window's browser pane.
  void SetURL(const xstring& url);

 private:
  xint id_;
};
