// A mock of the plug-in's client interface, for the tests that drive the account look-ups and
// the dialogs' service calls.
#pragma once

#include "core/INubrixClient.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <string>
#include <vector>

namespace coretest {

// Stands in for the service client: a test sets each answer with EXPECT_CALL, and gMock checks the
// arguments the look-ups and dialogs pass. Wrapped in StrictMock, as the account tests do, any
// call that was not expected fails the test.
class FakeClient : public INubrixClient {
 public:
  MOCK_METHOD(std::string, localAuthFlowAuthorize, (), (override));
  MOCK_METHOD(NubrixLocalAuthTokens, localAuthFlowComplete, (), (override));
  MOCK_METHOD(std::string, localAuthFlowLogout, (), (override));
  MOCK_METHOD(std::vector<NubrixWorkspace>, listWorkspaces, (const std::string&, const std::string&), (override));
  MOCK_METHOD(NubrixUser, getCurrentUser, (const std::string&), (override));
  MOCK_METHOD(NubrixDirectory, getRootDirectory, (const std::string&, std::int64_t), (override));
  // Ten parameters; matchers in an EXPECT_CALL for it must be given in this same order.
  MOCK_METHOD(std::vector<NubrixFindRevisionResult>, findRevision,
              (const std::string&, std::int64_t, const std::string&, const std::string&, const std::string&,
               const std::string&, bool, bool, bool, bool),
              (override));
  MOCK_METHOD(NubrixUploadResult, upload, (const std::string&, const NubrixUploadPayload&, bool), (override));
  MOCK_METHOD(void, setLogFile, (const std::string&), (override));
  MOCK_METHOD(void, setLogLevel, (const std::string&), (override));
};

}  // namespace coretest
