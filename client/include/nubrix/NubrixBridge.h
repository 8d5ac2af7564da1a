// The lowest layer of the client: one typed, text-based slot per function of the service core.
#pragma once

#include <nubrix/Export.h>
#include <nubrix/SorvakAbi.h>

#include <cstdint>
#include <string>

namespace nubrix {

// One reply from the core: payload holds the returned text and error its error text. The client
// treats a non-empty error as failure.
struct BridgeResponse {
  std::string payload;
  std::string error;
};

// The seam the client talks to; tests put a fake in its place.
class NubrixBridgeInterface {
 public:
  // Lets a derived bridge, such as a fake or the dynamic one, be destroyed through a pointer to
  // this interface.
  virtual ~NubrixBridgeInterface() = default;
  // Options arrive as JSON text; the typed form belongs to NubrixClient::initialize.
  virtual BridgeResponse initialize(const std::string& optionsJson) = 0;
  virtual BridgeResponse localAuthFlowAuthorize() = 0;
  virtual BridgeResponse localAuthFlowAuthorizeWithTimeout(std::int64_t timeout) = 0;
  virtual BridgeResponse localAuthFlowComplete() = 0;
  virtual BridgeResponse localAuthFlowGenerateAccessToken(const std::string& text) = 0;
  virtual BridgeResponse localAuthFlowLogout() = 0;
  virtual BridgeResponse getAllWorkspaces(const std::string& accessToken, const std::string& extraText) = 0;
  virtual BridgeResponse getWorkspace(const std::string& text, std::int64_t id) = 0;
  virtual BridgeResponse getWorkspaceUser(const std::string& text, std::int64_t id, const std::string& second) = 0;
  virtual BridgeResponse getCurrentUser(const std::string& accessToken) = 0;
  virtual BridgeResponse getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) = 0;
  virtual BridgeResponse getDirectory(const std::string& text, std::int64_t id, const std::string& second) = 0;
  virtual BridgeResponse getSubDirectories(const std::string& text, std::int64_t id, const std::string& second) = 0;
  // The ten arguments form one flat, ordered list. Callers must keep the same order as the core
  // function expects, since nothing here checks names.
  virtual BridgeResponse findRevision(const std::string& first, const std::string& second, const std::string& third,
                                      const std::string& fourth, const std::string& fifth, std::int64_t id,
                                      bool option1, bool option2, bool option3, bool option4) = 0;
  virtual BridgeResponse listSupportedFileTypes(const std::string& text) = 0;
  virtual BridgeResponse upload(const std::string& accessToken, const std::string& payloadJson, bool flag) = 0;
  virtual BridgeResponse createDirectory(const std::string& text, std::int64_t first, std::int64_t second,
                                         const std::string& name) = 0;
  // The void slots return nothing, so these settings cannot report a failure back to the client.
  // setExternalServer is the one setting that returns a BridgeResponse.
  virtual void setDebugMode(bool on) = 0;
  virtual void setUSRegion(bool on) = 0;
  virtual BridgeResponse setExternalServer(const std::string& text) = 0;
  virtual void setLogFile(const std::string& path) = 0;
  virtual void setLogLevel(const std::string& level) = 0;
  virtual void closeLogFile() = 0;
  virtual void addServiceInfo(const std::string& name, const std::string& version) = 0;
};

// Loads the service core once per process (from this library's own directory unless a path is
// given) and binds its 25 functions. The core is never unloaded.
class NUBRIX_API DynamicNubrixBridge : public NubrixBridgeInterface {
 public:
  using SorvakString = ::SorvakString;
  using SorvakStringReturnHolder = ::SorvakStringReturnHolder;

  // Only the declaration is shown here; the path text is kept in libraryPath.
  explicit DynamicNubrixBridge(std::string libraryPath);
  // Inline so the caller's copy destroys the path text; nothing else is released.
  ~DynamicNubrixBridge() override = default;

  BridgeResponse initialize(const std::string& optionsJson) override;
  BridgeResponse localAuthFlowAuthorize() override;
  BridgeResponse localAuthFlowAuthorizeWithTimeout(std::int64_t timeout) override;
  BridgeResponse localAuthFlowComplete() override;
  BridgeResponse localAuthFlowGenerateAccessToken(const std::string& text) override;
  BridgeResponse localAuthFlowLogout() override;
  BridgeResponse getAllWorkspaces(const std::string& accessToken, const std::string& extraText) override;
  BridgeResponse getWorkspace(const std::string& text, std::int64_t id) override;
  BridgeResponse getWorkspaceUser(const std::string& text, std::int64_t id, const std::string& second) override;
  BridgeResponse getCurrentUser(const std::string& accessToken) override;
  BridgeResponse getRootDirectory(const std::string& accessToken, std::int64_t workspaceId) override;
  BridgeResponse getDirectory(const std::string& text, std::int64_t id, const std::string& second) override;
  BridgeResponse getSubDirectories(const std::string& text, std::int64_t id, const std::string& second) override;
  BridgeResponse findRevision(const std::string& first, const std::string& second, const std::string& third,
                              const std::string& fourth, const std::string& fifth, std::int64_t id, bool option1,
                              bool option2, bool option3, bool option4) override;
  BridgeResponse listSupportedFileTypes(const std::string& text) override;
  BridgeResponse upload(const std::string& accessToken, const std::string& payloadJson, bool flag) override;
  BridgeResponse createDirectory(const std::string& text, std::int64_t first, std::int64_t second,
                                 const std::string& name) override;
  void setDebugMode(bool on) override;
  void setUSRegion(bool on) override;
  BridgeResponse setExternalServer(const std::string& text) override;
  void setLogFile(const std::string& path) override;
  void setLogLevel(const std::string& level) override;
  void closeLogFile() override;
  void addServiceInfo(const std::string& name, const std::string& version) override;

 private:
  // Private overloads chosen by the type of fn. Each overload takes the arguments in the shape of
  // one core function pointer type, so a slot reaches the core through the overload matching its
  // bound pointer.
  BridgeResponse invoke(SorvakFindRevisionFn fn, const std::string& a, const std::string& b, const std::string& c,
                        const std::string& d, const std::string& e, std::int64_t id, bool o1, bool o2, bool o3,
                        bool o4);
  BridgeResponse invoke(SorvakGetAllWorkspacesFn fn, const std::string& a, const std::string& b);
  BridgeResponse invoke(SorvakUploadFn fn, const std::string& a, const std::string& b, bool flag);
  BridgeResponse invoke(SorvakInitializeFn fn, const std::string& a);
  BridgeResponse invoke(SorvakGetWorkspaceUserFn fn, const std::string& a, std::int64_t id, const std::string& b);
  BridgeResponse invoke(SorvakCreateDirectoryFn fn, const std::string& a, std::int64_t first, std::int64_t second,
                        const std::string& b);
  BridgeResponse invoke(SorvakGetWorkspaceFn fn, const std::string& a, std::int64_t id);
  BridgeResponse invoke(SorvakLocalAuthFlowAuthorizeFn fn);
  BridgeResponse invoke(SorvakLocalAuthFlowAuthorizeWithTimeoutFn fn, std::int64_t timeout);
  // The overloads for core functions without a text result return void, mirroring the void
  // interface slots.
  void invoke(SorvakSetDebugModeFn fn, bool on);
  void invoke(SorvakAddServiceInfoFn fn, const std::string& a, const std::string& b);
  void invoke(SorvakSetLogFileFn fn, const std::string& a);
  void invoke(SorvakCloseLogFileFn fn);

  // Convert client-side values to the forms the core's interface takes: text to SorvakString,
  // signed 64-bit to unsigned 64-bit, and bool to an 8-bit value.
  static SorvakString makeSorvakString(const std::string& text);
  static std::uint64_t makeSorvakUint64(std::int64_t value);
  static std::uint8_t makeSorvakBool(bool value);
  // Turns the holder returned by a core function into a BridgeResponse. freeAllocatedStringFn is
  // the only release function bound alongside the 24 slot pointers.
  BridgeResponse makeResponse(SorvakStringReturnHolder holder) const;

  // The loaded core's handle, null until loading; per the class comment it is never released.
  void* module = nullptr;
  // One pointer per interface slot, 24 in all, each null until bound from the core.
  SorvakInitializeFn initializeFn = nullptr;
  SorvakLocalAuthFlowAuthorizeFn localAuthFlowAuthorizeFn = nullptr;
  SorvakLocalAuthFlowAuthorizeWithTimeoutFn localAuthFlowAuthorizeWithTimeoutFn = nullptr;
  SorvakLocalAuthFlowCompleteFn localAuthFlowCompleteFn = nullptr;
  SorvakLocalAuthFlowGenerateAccessTokenFn localAuthFlowGenerateAccessTokenFn = nullptr;
  SorvakLocalAuthFlowLogoutFn localAuthFlowLogoutFn = nullptr;
  SorvakGetAllWorkspacesFn getAllWorkspacesFn = nullptr;
  SorvakGetWorkspaceFn getWorkspaceFn = nullptr;
  SorvakGetWorkspaceUserFn getWorkspaceUserFn = nullptr;
  SorvakGetCurrentUserFn getCurrentUserFn = nullptr;
  SorvakGetRootDirectoryFn getRootDirectoryFn = nullptr;
  SorvakGetDirectoryFn getDirectoryFn = nullptr;
  SorvakGetSubDirectoriesFn getSubDirectoriesFn = nullptr;
  SorvakFindRevisionFn findRevisionFn = nullptr;
  SorvakListSupportedFileTypesFn listSupportedFileTypesFn = nullptr;
  SorvakUploadFn uploadFn = nullptr;
  SorvakCreateDirectoryFn createDirectoryFn = nullptr;
  SorvakSetDebugModeFn setDebugModeFn = nullptr;
  SorvakSetUSRegionFn setUSRegionFn = nullptr;
  SorvakSetExternalServerFn setExternalServerFn = nullptr;
  SorvakSetLogFileFn setLogFileFn = nullptr;
  SorvakSetLogLevelFn setLogLevelFn = nullptr;
  SorvakCloseLogFileFn closeLogFileFn = nullptr;
  SorvakAddServiceInfoFn addServiceInfoFn = nullptr;
  // The 25th bound function, separate from the slots, used for releasing text the core allocated.
  SorvakFreeAllocatedStringFn freeAllocatedStringFn = nullptr;
  // The library path given to the constructor.
  std::string libraryPath;
};

}  // namespace nubrix
