// The four built-in service environments and the one chosen by the properties file.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

// Each: {"LoginURL", "ServerURL", "ClientID", "Audience"}.
nlohmann::json productionEnvironment();
nlohmann::json usProductionEnvironment();
nlohmann::json stagingEnvironment();
nlohmann::json usStagingEnvironment();

// The environment named by pelorin_creo_server, with the members the properties override.
nlohmann::json makeEnvironmentConfig();

// The host of an absolute https:// address; none for anything else.
std::optional<std::string> httpsAddressHost(const std::string& address);
