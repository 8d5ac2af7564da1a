// A label: a text and/or a named image file from the text directory.
#pragma once

#include <uifcComponent.h>

XRC_HANDLE(uifcLabel)

class CREO_API uifcLabel : public uifcComponent {
 public:
  using uifcComponent::uifcComponent;
  XRC_CAST(uifcLabel)

  xstring GetText() const;
  void SetText(const xstring& text);
  // The image file name, e.g. "pelorin_upload_spinner.gif".
  xstring GetImage() const;
  void SetImage(const xstring& imageFileName);
};

// Looks up a label; a missing dialog or component, or one of another kind, fails with
// uifcXNotFound.
CREO_API uifcLabel_ptr uifcLabelFind(const xstring& dialog, const xstring& component);
