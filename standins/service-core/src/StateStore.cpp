/*
 * Keeps the world in state.json inside the state directory. open reuses a saved world only when
 * its recorded scenario digest matches the seed's; otherwise it saves the seed and returns it.
 * save writes the whole document to a per-process temporary file and renames it over state.json,
 * so readers see either the old or the new file. open must run first, because save uses the root
 * and digest it sets.
 */
#include "StateStore.h"

#include "Documents.h"
#include "JsonReader.h"
#include "Platform.h"
#include "WorldJson.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sorvakstandin {
namespace {

using nlohmann::json;

std::optional<World> readSaved(const std::filesystem::path& file, const std::string& digest) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // With exceptions off, bad JSON gives a discarded value, which the object check below rejects.
  json document = json::parse(text, nullptr, false);
  // A file saved from other scenario accounts has a different digest and is ignored.
  if (!document.is_object() || document.value("scenarioDigest", std::string()) != digest) return std::nullopt;
  try {
    World world = readWorld(document.at("accounts"), "state.accounts");
    readSavedRevisions(document.at("revisions"), world);
    return world;
  } catch (const std::exception&) {
    return std::nullopt;  // a damaged state is replaced by the scenario's
  }
}

}  // namespace

World StateStore::open(const std::filesystem::path& directory, const World& seed, const std::string& seedDigest) {
  root = directory;
  digest = seedDigest;
  std::error_code error;
  // A creation error is ignored here; the directory check below decides.
  std::filesystem::create_directories(root, error);
  if (!std::filesystem::is_directory(root)) {
    throw std::runtime_error("state directory cannot be made: " + pathToUtf8(root));
  }
  // Otherwise the seed is written at once, so the next start finds a matching state.
  if (std::optional<World> saved = readSaved(root / "state.json", digest)) return *saved;
  save(seed);
  return seed;
}

void StateStore::save(const World& world) const {
  const json document = {{"scenarioDigest", digest},
                         {"accounts", writeAccounts(world)},
                         {"revisions", writeRevisions(world)}};
  const std::filesystem::path target = root / "state.json";
  const std::filesystem::path temporary = root / ("state.json." + std::to_string(currentProcessId()) + ".tmp");
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // With the replace handler, invalid UTF-8 in any text is written as U+FFFD instead of
    // throwing.
    out << document.dump(2, ' ', false, json::error_handler_t::replace);
    if (!out) throw std::runtime_error("state cannot be written: " + pathToUtf8(temporary));
  }
  std::error_code error;
  // The rename replaces an existing state.json.
  std::filesystem::rename(temporary, target, error);
  if (error) throw std::runtime_error("state cannot be written: " + pathToUtf8(target) + ": " + error.message());
}

}  // namespace sorvakstandin
