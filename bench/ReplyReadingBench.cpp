// Reading a large reply into records costs little beyond parsing it: each benchmark pair reads
// the same text once with the JSON library alone and once through the client's operation.

#include <nubrix/NubrixClient.h>

#include "PreparedReplyBridge.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

// Both generated replies hold this many objects, so each benchmark pair reads texts of about the
// same weight.
constexpr int kEntries = 20000;

// Builds one JSON array by appending objects, putting a comma before every element except the
// first. For example, with two entries the text is "[{"id":0,...},{"id":1,...}]".
// created_by_user_id cycles through 1000 to 1049 (i % 50), and project_id cycles through 0 to 96
// (i % 97).
std::string workspacesReply() {
  std::string text = "[";
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    text += (i == 0 ? "" : ",");
    text += R"({"id":)" + n + R"(,"name":"Workspace )" + n + R"(","color":"#3366ff","created_by_user_id":)" +
            std::to_string(1000 + i % 50) +
            R"(,"created_time":"2024-03-01T10:00:00Z","modified_time":"2024-03-02T11:30:00Z",)"
            R"("downloading_allowed":true,"project_id":)" + std::to_string(i % 97) +
            R"(,"source_state":"In Work","uuid":"6f1c2a3b-0000-4000-8000-)" + std::to_string(100000000000 + i) +
            R"("})";
  }
  // The closing bracket; with zero entries the loop adds nothing and the text would be "[]".
  return text + "]";
}

// Revision objects mix integers, strings, a boolean-free nested "review" object and fields that
// cycle: directory_id uses i % 300, unresolved_feedback_count uses i % 5, source_version uses "A."
// plus i % 9.
std::string revisionsReply() {
  std::string text = "[";
  for (int i = 0; i < kEntries; ++i) {
    const std::string n = std::to_string(i);
    text += (i == 0 ? "" : ",");
    text += R"({"asset_id":)" + n + R"(,"bom_asset_id":)" + std::to_string(i + 1) + R"(,"directory_id":)" +
            std::to_string(i % 300) + R"(,"link":"https://app.example.com/workspace/7/session_page/)" + n +
            R"(?revisionId=)" + n + R"(","revision_link_id":)" + n + R"(,"workspace_id":7,"bom_revision_id":"b-)" +
            n + R"(","unresolved_feedback_count":)" + std::to_string(i % 5) + R"(,"review":{"id":)" + n +
            R"(,"status":"open"},"message":"ok","source_version":"A.)" + std::to_string(i % 9) +
            R"(","source_revision_id":"OR:wt.epm.EPMDocument:)" + n + R"("})";
  }
  return text + "]";
}

// A function-local static, built on first call. The benchmark functions call this as an argument
// before their timed loop begins, so text generation is never timed, and both members of a pair
// read the very same bytes.
const std::string& workspacesText() {
  static const std::string text = workspacesReply();
  return text;
}

const std::string& revisionsText() {
  static const std::string text = revisionsReply();
  return text;
}

// The arguments after the text are: no parser callback, exceptions enabled, and comments not
// ignored, so malformed text would throw out of the benchmark.
void bareParse(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, true, false);
    // Keeps the compiler from discarding the parsed document as unused.
    benchmark::DoNotOptimize(document);
  }
  // Reports throughput as iterations times text size; for example, 10 iterations over a
  // 5,000,000-byte text count as 50,000,000 bytes.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

// The same text read through one of the client's operations over a bridge that returns it.
template <typename Read>
void readThroughClient(benchmark::State& state, const std::string& text, Read read) {
  // The client and bridge are built once, outside the timed loop, with a null logger, so
  // construction cost is not measured.
  const nubrix::NubrixClient client(std::make_shared<PreparedReplyBridge>(text), nullptr);
  for (auto _ : state) {
    // Each iteration runs the client operation, which asks the bridge (one copy of the text) and
    // returns records. The time over bareParse is therefore the copy plus whatever the operation
    // does with the reply.
    auto records = read(client);
    benchmark::DoNotOptimize(records);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void BM_BareParse_Workspaces(benchmark::State& state) {
  bareParse(state, workspacesText());
}

void BM_ListWorkspaces(benchmark::State& state) {
  // The token and empty extra text reach only the bridge, which ignores them.
  readThroughClient(state, workspacesText(),
                    [](const nubrix::NubrixClient& client) { return client.listWorkspaces("token", ""); });
}

void BM_BareParse_Revisions(benchmark::State& state) {
  bareParse(state, revisionsText());
}

void BM_FindRevision(benchmark::State& state) {
  readThroughClient(state, revisionsText(), [](const nubrix::NubrixClient& client) {
    // None of these arguments affect the reply; only the prepared revisions text matters.
    return client.findRevision("token", 7, "model", "A.1", "r", "", false, true, false, true);
  });
}

// Registered in pairs, bare parse before client read for each text, in milliseconds since each
// iteration handles 20,000 entries.
BENCHMARK(BM_BareParse_Workspaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListWorkspaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse_Revisions)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRevision)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
