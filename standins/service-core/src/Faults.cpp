/*
 * Keeps per-function fault rules and applies them to replies. readFaultRule checks one scenario or
 * test entry and builds a FaultRule. FaultTable stores the rules under a mutex. For each call of a
 * function, take picks at most one rule. FaultRule::apply then overrides the error and payload and
 * optionally damages the payload, using the helpers above to build malformed, empty, wrongly
 * typed, oversized or non-UTF-8 texts.
 */
#include "Faults.h"

#include "Documents.h"
#include "JsonReader.h"

namespace sorvakstandin {
namespace {

using nlohmann::json;

// Upper limit for hugeBytes, 256 << 20 = 268435456 bytes (256 MiB), checked in readFaultRule.
constexpr std::int64_t kLargestHuge = std::int64_t{256} << 20;

// Maps the scenario's damage name to its enum; fail is [[noreturn]], so an unknown name throws
// DocumentError and no return is needed after it.
Damage damageByName(const std::string& name, const JsonReader& in) {
  if (name == "malformed") return Damage::Malformed;
  if (name == "empty") return Damage::Empty;
  if (name == "wrong_types") return Damage::WrongTypes;
  if (name == "huge") return Damage::Huge;
  if (name == "non_utf8") return Damage::NonUtf8;
  in.fail("damage", "malformed, empty, wrong_types, huge or non_utf8");
}

// A document of the shape the function answers with, every field of the wrong type.
std::string wrongTypes(Function function) {
  // Functions without a case of their own, including the auth authorize calls, get a lone "url"
  // member of the wrong type.
  switch (function) {
    case Function::LocalAuthFlowComplete:
    case Function::LocalAuthFlowGenerateAccessToken:
      return R"({"access_token":12345,"refresh_token":true,"expires_at":[]})";
    case Function::GetCurrentUser:
    case Function::GetWorkspaceUser:
      return R"({"id":true,"email":7,"first_name":{"x":1}})";
    case Function::GetAllWorkspaces:
      return R"([{"id":true,"name":5}])";
    case Function::GetWorkspace:
      return R"({"id":"abc","name":5})";
    case Function::GetRootDirectory:
    case Function::GetDirectory:
    case Function::CreateDirectory:
      return R"({"id":[],"name":false})";
    case Function::GetSubDirectories:
      return R"([{"id":null,"name":1}])";
    case Function::FindRevision:
      return R"([{"link":5,"review":{"id":"x","status":3}}])";
    case Function::ListSupportedFileTypes:
      return R"([1,true,null])";
    case Function::Upload:
      return R"([{"model.prt":1}])";
    default:
      return R"({"url":5})";
  }
}

// The normal reply blown up to at least `bytes` while keeping its shape.
std::string huge(const std::optional<std::string>& normal, std::int64_t bytes) {
  // The padding is sized from the target alone, so arrays end slightly above `bytes` and objects
  // and texts end at `bytes` plus their own length.
  const auto target = static_cast<std::size_t>(bytes);
  const std::string base = normal.value_or("");
  // With exceptions off, a payload that is not JSON (or is absent, giving "") parses to a
  // discarded value, which is neither array nor object and falls through to the text cases below.
  json document = json::parse(base, nullptr, false);
  // Repeats the first element until the text reaches the target. For example, target 10 with
  // element {"a":1} (7 chars) gives "[" + element = 8, then 16 after one more, then "]" for 17
  // bytes. An empty array falls through and gets raw padding after "[]".
  if (document.is_array() && !document.empty()) {
    const std::string element = compact(document.front());
    std::string text = "[" + element;
    text.reserve(target + element.size() + 2);
    while (text.size() < target) text += "," + element;
    return text + "]";
  }
  if (document.is_object()) {
    std::string text = compact(document);
    // Drops the closing brace so a "padding" member can be appended. The comma is omitted for an
    // empty object, so {} becomes {"padding":"xx…"}.
    text.pop_back();
    text += std::string(document.empty() ? "" : ",") + "\"padding\":\"" + std::string(target, 'x') + "\"}";
    return text;
  }
  // A non-JSON text holding "://" is treated as an address, and the padding goes in as a query
  // parameter so the text keeps that form.
  if (base.find("://") != std::string::npos) {
    return base + (base.find('?') == std::string::npos ? "?" : "&") + "padding=" + std::string(target, 'x');
  }
  return base + std::string(target, 'x');
}

// Bytes that are no UTF-8, inside the first JSON text when there is one.
std::string nonUtf8(const std::optional<std::string>& normal) {
  std::string text = normal.value_or("");
  const std::size_t quote = text.find('"');
  // Without any quote, the bytes go at the end; otherwise they go right after the first quote,
  // inside the first JSON string.
  if (quote == std::string::npos) return text + "\xFF\xFE";
  text.insert(quote + 1, "\xC3\x28\xFF");
  return text;
}

}  // namespace

// The error and payload overrides come first, so Huge and NonUtf8 damage the replaced payload.
// Malformed, Empty and WrongTypes discard it.
Reply FaultRule::apply(Reply reply) const {
  if (setsError) reply.error = error;
  if (setsPayload) reply.payload = payload;
  switch (damage) {
    case Damage::None:
      break;
    case Damage::Malformed:
      reply.payload = R"({"id": 1, "name": "unterminated)";
      break;
    case Damage::Empty:
      reply.payload = "";
      break;
    case Damage::WrongTypes:
      reply.payload = wrongTypes(function);
      break;
    case Damage::Huge:
      reply.payload = huge(reply.payload, hugeBytes);
      break;
    case Damage::NonUtf8:
      reply.payload = nonUtf8(reply.payload);
      break;
  }
  return reply;
}

FaultRule readFaultRule(const json& value, const std::string& where) {
  JsonReader in(value, where);
  FaultRule rule;
  const std::string name = in.text("function");
  std::optional<Function> function = functionByName(name);
  // Rejects names that are not listed in Functions.cpp, so the dereference below always has a
  // value.
  if (!function) in.fail("function", "the name of one of the core's functions");
  rule.function = *function;

  const json& on = in.member("on");
  // An absent or null "on" means every call. Only integers of 1 or more are accepted for Nth, so
  // nth 0 is left to Every and Next.
  if (on.is_null() || on == "every") {
    rule.when = FaultRule::When::Every;
  } else if (on == "next") {
    rule.when = FaultRule::When::Next;
  } else if (on.is_number_integer() && on.get<std::int64_t>() >= 1) {
    rule.when = FaultRule::When::Nth;
    rule.nth = on.get<std::int64_t>();
  } else {
    in.fail("on", "\"every\", \"next\" or a call number from 1");
  }

  rule.delayMs = in.optionalInteger("delayMs").value_or(0);
  if (rule.delayMs < 0) in.fail("delayMs", "a number of milliseconds from 0");
  // contains, unlike in.has, counts an explicit null: "error": null sets setsError with no text,
  // which makes the reply's error null instead of leaving it untouched.
  if (value.contains("error")) {
    rule.setsError = true;
    rule.error = in.optionalText("error");
  }
  if (value.contains("payload")) {
    rule.setsPayload = true;
    rule.payload = in.optionalText("payload");
  }
  if (in.has("damage")) rule.damage = damageByName(in.text("damage"), in);
  // Keeps the header default of 4 << 20 bytes (4 MiB) when absent, then checks the range 1 to
  // kLargestHuge.
  rule.hugeBytes = in.optionalInteger("hugeBytes").value_or(rule.hugeBytes);
  if (rule.hugeBytes < 1 || rule.hugeBytes > kLargestHuge) in.fail("hugeBytes", "a size from 1 byte to 256 MiB");
  // Functions for which returnsText is false have no reply to alter, so rules for them may only
  // carry delayMs.
  if (!returnsText(rule.function) && (rule.setsError || rule.setsPayload || rule.damage != Damage::None)) {
    in.fail("function", "a function with a reply for anything but a delay");
  }
  return rule;
}

void FaultTable::add(FaultRule rule) {
  std::lock_guard<std::mutex> lock(mutex);
  entries.push_back(Entry{std::move(rule), 0, false});
}

void FaultTable::clear() {
  std::lock_guard<std::mutex> lock(mutex);
  entries.clear();
}

// Scans rules in the order they were added, holding the lock for the whole pass.
std::optional<FaultRule> FaultTable::take(Function function) {
  std::lock_guard<std::mutex> lock(mutex);
  std::optional<FaultRule> chosen;
  for (Entry& entry : entries) {
    // Spent rules and rules for other functions are skipped without counting; each other matching
    // rule counts this call, even after an earlier rule was already chosen.
    if (entry.rule.function != function || entry.spent) continue;
    ++entry.calls;
    bool fires = entry.rule.when == FaultRule::When::Every || entry.rule.when == FaultRule::When::Next ||
                 entry.calls == entry.rule.nth;
    // Only the first firing rule is returned. A later rule that also fires this call is not marked
    // spent.
    if (!fires || chosen) continue;
    chosen = entry.rule;
    // Next and Nth rules fire once; Every rules stay live until clear.
    if (entry.rule.when != FaultRule::When::Every) entry.spent = true;
  }
  return chosen;
}

}  // namespace sorvakstandin
