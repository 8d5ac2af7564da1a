// Dialog resource files: "<name>.res" in the text directory, an S-expression per dialog.
//
//   ; comment to the end of the line
//   (Dialog Upload
//     (Title "Uploading to Pelorin") (Activation Returning) (DialogStyle 0)
//     (Layout FooterLayout (Orientation Horizontal) (Spacing 8)
//       (Label UserEmailLabel (Text "") (Style Muted))
//       (PushButton CloseButton (Text "Close") (Style Primary)))
//     (OptionMenu WorkspaceDropdown (Item __select_placeholder__ "Select...")))
//
// A list whose head is Layout, Label, PushButton or OptionMenu declares a component (only a
// Layout holds components); any other head is an attribute of the enclosing dialog/component.
#pragma once

#include <creo_standin/Dialogs.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace creostandin {
namespace dialogs {

struct ResourceDefinition {
  std::string name;
  std::string title;
  int style = 0;
  ActivationMode mode = ActivationMode::Blocking;
  std::map<std::string, std::string> look;
  std::vector<ComponentView> components;  // depth first, declaration order
};

// "<file>:<line>:<column>: <what is wrong>".
class ResourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
class ResourceMissing : public ResourceError {
 public:
  using ResourceError::ResourceError;
};

// `fileName` names the source in messages; its stem must be the declared dialog name.
ResourceDefinition parseResource(const std::string& text, const std::string& fileName);
// Reads "<resource>.res" from the text directory.
ResourceDefinition loadResource(const std::string& resource);

}  // namespace dialogs
}  // namespace creostandin
