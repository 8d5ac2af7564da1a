// One file staged for upload by the model exporter.
#pragma once

#include <filesystem>
#include <string>

struct ExportedFile {
  // The staged file, in the session temporary directory or one of its sub-directories.
  std::filesystem::path localPath;
  // The Windchill iteration of the file; empty for a file that does not come from Windchill.
  std::string sourceRevisionVersion;
  // The name the file is uploaded under; empty: the file name of localPath.
  std::string uploadName;
  // The Windchill revision of the file; empty: the revision of the upload context.
  std::string sourceRevisionId;
};
