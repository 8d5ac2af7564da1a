// The upload request of a staged model.
#pragma once

#include "model/ExportedFile.h"
#include "model/UploadContext.h"

#include <nubrix/RequestDocuments.h>

#include <string>
#include <vector>

// Relies on the exporter's order: the first file is the parent (assembly file or accelerator).
// Throws std::out_of_range ("invalid vector subscript") for a list too short for the kind.
nubrix::NubrixUploadPayload buildUploadPayload(const UploadContext& context, const std::vector<ExportedFile>& files);
// The upload name, else the last element of the local path as UTF-8.
std::string uploadFileName(const ExportedFile& file);
