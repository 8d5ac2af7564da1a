// The addresses an upload result leads to: the uploaded file's, without its revision parameters,
// and its workspace's, derived from an address of the result.
#pragma once

#include "core/INubrixClient.h"

#include <string>

// The parent file, else the first file's name, else the last element of its local path.
std::string primaryUploadFileKey(const NubrixUploadPayload& payload);
// The address keyed by `key` (exactly, else ignoring A-Z case); the only one when no key matches.
std::string findUploadedFileUrl(const NubrixUploadResult& result, const std::string& key);
// Trimmed, without the "revisionId" and "revision_id" parameters.
std::string cleanUploadedUrl(const std::string& address);
// Every "name=..." piece of the query dropped (case-sensitive); the fragment kept.
std::string removeQueryParameter(const std::string& address, const std::string& name);
// origin + path up to "/workspace/" (or "/session_page/") + "workspace/" + uuid; else empty.
std::string workspaceUrlFallback(const std::string& address, const NubrixWorkspace& workspace);
// Without leading and trailing C-locale white space.
std::string trimUrl(const std::string& text);
