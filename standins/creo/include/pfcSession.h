// The Creo session: pfcBaseSession (models, windows, configuration) and pfcSession (ribbon,
// UI commands). The session object itself is normally a wfcWSession (wfcSession.h).
#pragma once

#include <creo_standin/Export.h>
#include <pfcCommand.h>
#include <pfcModel.h>
#include <pfcWindow.h>
#include <xobject.h>
#include <xstring.h>

XRC_HANDLE(pfcBaseSession)
XRC_HANDLE(pfcSession)

class CREO_API pfcBaseSession : public virtual xobject {
 public:
  XRC_CAST(pfcBaseSession)

  // The model of the active window, or an empty handle.
  pfcModel_ptr GetCurrentModel();
  // Every model loaded in the session; may be an empty handle.
  pfcModels_ptr ListModels();
  // The model the descriptor names when it is loaded in the session, else an empty handle.
  pfcModel_ptr GetModelFromDescr(const pfcModelDescriptor_ptr& descriptor);
  // Loads the model the descriptor names; pfcXToolkitNotFound when it cannot be found.
  pfcModel_ptr RetrieveModel(const pfcModelDescriptor_ptr& descriptor);

  pfcWindow_ptr GetModelWindow(const pfcModel_ptr& model);
  pfcWindow_ptr GetCurrentWindow();
  void SetCurrentWindow(const pfcWindow_ptr& window);

  // An option never set reads as an empty text.
  xstring GetConfigOption(const xstring& name);
  void SetConfigOption(const xstring& name, const xstring& value);

  // Copies a workspace model into `directory` (UTF-8) under the local file name of its origin.
  void CopyFileFromWS(const xstring& origin, const xstring& directory);
};

class CREO_API pfcSession : public virtual pfcBaseSession {
 public:
  XRC_CAST(pfcSession)

  // Loads a ribbon definition file from the application's text directory; a missing or
  // malformed file throws pfcXToolkitInvalidFile.
  void RibbonDefinitionfileLoad(const xstring& fileName);
  // A new UI command whose presses call listener->OnCommand(); an existing name throws
  // pfcXToolkitFound. The command keeps the listener alive.
  pfcUICommand_ptr UICreateCommand(const xstring& name, const pfcUICommandActionListener_ptr& listener);
};
