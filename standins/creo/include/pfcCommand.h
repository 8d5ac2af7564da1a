// UI commands: the command a ribbon button runs, and the listener it calls.
#pragma once

#include <creo_standin/Export.h>
#include <xobject.h>
#include <xstring.h>

XRC_HANDLE(pfcActionListener)
XRC_HANDLE(pfcApplicationCallback)
XRC_HANDLE(pfcUICommandActionListener)
XRC_HANDLE(pfcUICommand)

namespace creostandin::detail {
struct Access;
struct CommandData;
}  // namespace creostandin::detail

class CREO_API pfcActionListener : public virtual xobject {
 public:
  XRC_CAST(pfcActionListener)
  pfcActionListener();
  ~pfcActionListener() override;
};

class CREO_API pfcApplicationCallback : public virtual xobject {
 public:
  XRC_CAST(pfcApplicationCallback)
  pfcApplicationCallback();
  ~pfcApplicationCallback() override;
};

// Creo calls OnCommand on its user-interface thread each time the command's button is pressed.
// A listener made with `new` and handed to UICreateCommand is owned by reference counting.
class CREO_API pfcUICommandActionListener : public virtual pfcActionListener,
                                            public virtual pfcApplicationCallback,
                                            public virtual xobject {
 public:
  XRC_CAST(pfcUICommandActionListener)
  pfcUICommandActionListener();
  ~pfcUICommandActionListener() override;
  virtual void OnCommand();
};

class CREO_API pfcUICommand : public virtual xobject {
 public:
  XRC_CAST(pfcUICommand)
  ~pfcUICommand() override;

  // Texts from the message file in the text directory: label, help and description keys.
  void Designate(const xstring& messageFile, const xstring& labelKey, const xstring& helpKey,
                 const xstring& descriptionKey);
  // An image file in the text directory.
  void SetIcon(const xstring& imageFile);
  xstring GetName() const;

 private:
  friend struct creostandin::detail::Access;
  explicit pfcUICommand(creostandin::detail::CommandData* data);
  creostandin::detail::CommandData* data_;
};
