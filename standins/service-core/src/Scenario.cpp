/*
 * Builds a Scenario from its JSON text: the world from "accounts", sign-in settings, sign-out
 * behaviour, supported file types, the web address and fault rules. Each part is checked through
 * JsonReader, so any error names its path under "scenario". Sign-in settings are read after the
 * world because the chosen user must exist in it. builtInScenario supplies a ready document in the
 * same format.
 */
#include "Scenario.h"

#include "Documents.h"
#include "JsonReader.h"
#include "TokenMask.h"
#include "WorldJson.h"


namespace sorvakstandin {
namespace {

using nlohmann::json;

// fail is [[noreturn]], so an unknown mode throws and needs no return after it.
SignInMode modeByName(const std::string& name, const JsonReader& in) {
  if (name == "browser") return SignInMode::Browser;
  if (name == "immediate") return SignInMode::Immediate;
  if (name == "delay") return SignInMode::Delay;
  if (name == "manual") return SignInMode::Manual;
  in.fail("mode", "browser, immediate, delay or manual");
}

SignInSettings readSignIn(const JsonReader& in, const World& world) {
  SignInSettings settings;
  settings.mode = modeByName(in.text("mode", "browser"), in);
  settings.userId = in.optionalInteger("user").value_or(0);
  settings.delayMs = in.optionalInteger("delayMs").value_or(0);
  // When "minuteMs" is absent, the default comes from SignInSettings itself.
  settings.minuteMs = in.optionalInteger("minuteMs").value_or(settings.minuteMs);
  settings.defaultTimeoutMinutes = in.optionalInteger("defaultTimeoutMinutes").value_or(5);
  settings.error = in.optionalText("error");
  if (settings.delayMs < 0) in.fail("delayMs", "a number of milliseconds from 0");
  if (settings.minuteMs < 1) in.fail("minuteMs", "a number of milliseconds from 1");
  if (settings.defaultTimeoutMinutes < 1) in.fail("defaultTimeoutMinutes", "a number of minutes from 1");
  // A user of 0, given or absent, picks the first user of the first account that has users. If no
  // account has users, 0 stays and the check below fails.
  if (settings.userId == 0) {
    for (const Account& account : world.accounts) {
      if (!account.users.empty()) {
        settings.userId = account.users.front().id;
        break;
      }
    }
  }
  if (world.user(settings.userId) == nullptr) in.fail("user", "the id of a user of an account");
  return settings;
}

}  // namespace

Scenario readScenario(const std::string& text) {
  json document;
  try {
    // nlohmann's parse errors are rethrown as DocumentError so callers catch one error type.
    document = json::parse(text);
  } catch (const std::exception& e) {
    throw DocumentError(std::string("scenario is not JSON: ") + e.what());
  }
  JsonReader in(document, "scenario");
  Scenario scenario;
  scenario.world = readWorld(in.member("accounts"), "scenario.accounts");
  // The digest is taken over the compact accounts text, so whitespace and layout in the document
  // do not change it.
  scenario.worldDigest = digest(compact(in.member("accounts")));

  // An absent or null "signIn" is read as an empty object, so every sign-in default applies,
  // including the user check.
  static const json noSettings = json::object();
  scenario.signIn = readSignIn(JsonReader(in.has("signIn") ? in.member("signIn") : noSettings, "scenario.signIn"),
                               scenario.world);
  // Without "signOut", revocationFails keeps the Scenario default.
  if (in.has("signOut")) scenario.revocationFails = in.child("signOut").boolean("revocationFails", false);

  const json& types = in.array("supportedFileTypes");
  for (std::size_t i = 0; i < types.size(); ++i) {
    if (!types[i].is_string()) throw DocumentError(in.at("supportedFileTypes", i) + ": expected a text");
    scenario.supportedFileTypes.push_back(types[i].get<std::string>());
  }
  // Only an absent or null list gets the defaults; an explicit empty array leaves no supported
  // types.
  if (!in.has("supportedFileTypes")) scenario.supportedFileTypes = {"prt", "asm", "drw", "pdf", "xpr", "xas"};
  scenario.webAddress = in.text("webAddress");

  const json& faults = in.array("faults");
  for (std::size_t i = 0; i < faults.size(); ++i) {
    // Paths such as scenario.faults[2] identify which fault entry failed.
    scenario.faults.push_back(readFaultRule(faults[i], in.at("faults", i)));
  }
  return scenario;
}

const std::string& builtInScenario() {
  // Static, so the reference returned stays valid for the whole program; the text is parsed by
  // readScenario like any other scenario.
  static const std::string text = R"({
  "accounts": [
    {
      "id": 1,
      "name": "Harrow Instruments",
      "users": [
        {"id": 42, "email": "dana.ortiz@harrow.example", "username": "dortiz", "first_name": "Dana",
         "last_name": "Ortiz", "job_title": "Design Engineer", "created_time": "2023-11-02T08:15:00.000Z"}
      ],
      "workspaces": [
        {"id": 101, "name": "Gearbox", "uuid": "8c1f2a10-5b6e-4d2a-9f11-000000000101", "color": "#2F80ED",
         "created_by_user_id": 42, "project_id": 7, "root": {"id": 1001, "name": "Gearbox"},
         "directories": [{"id": 1002, "name": "Fixtures"}]},
        {"id": 102, "name": "Test Rigs", "uuid": "8c1f2a10-5b6e-4d2a-9f11-000000000102", "color": "#27AE60",
         "root": {"id": 2001, "name": "Test Rigs"}},
        {"id": 103, "name": "Entwürfe Müller", "uuid": "8c1f2a10-5b6e-4d2a-9f11-000000000103",
         "color": "#EB5757", "downloading_allowed": false, "root": {"id": 3001, "name": "Entwürfe Müller"}}
      ]
    }
  ],
  "signIn": {"mode": "browser"},
  "supportedFileTypes": ["prt", "asm", "drw", "pdf", "xpr", "xas"]
})";
  return text;
}

}  // namespace sorvakstandin
