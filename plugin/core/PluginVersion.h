// The integration's version, as the log and the dialogs show it.
#pragma once

inline constexpr char kPluginVersion[] = "1.0.0";
