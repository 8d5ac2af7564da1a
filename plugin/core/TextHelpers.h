// Small text and path helpers shared by every part of the plug-in.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A to Z lower-cased; every other byte kept (no locale, no UTF-8 awareness).
std::string toLowerAscii(std::string text);

// The name without Creo's trailing version number (".12" in "bracket.prt.12").
std::string stripVersionSuffix(const std::string& name);

// Whether `path` is in `paths`, compared lexically element by element, "\" and "/" alike.
bool containsPath(const std::vector<std::filesystem::path>& paths, const std::filesystem::path& path);
