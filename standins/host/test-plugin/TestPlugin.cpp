// A tiny toolkit application that proves creo-host end to end: its command shows the "Start"
// dialog, whose LoginButton sends the current window's browser to a sign-in address. Every
// path out of a showing destroys the dialog and deletes its listeners, whatever call failed,
// unless CREO_HOST_TEST_PLUGIN_FLAW asks for a flaw the host's checks must catch:
//   keep-dialog-on-failure  a failed showing leaves the dialog and its listeners behind
//   keep-toolkit-object     each press keeps one more toolkit object
//   quiet-start-failure     a failed start leaves no ERROR line in pelorin-integration.log
// With CREO_HOST_TEST_PLUGIN_SIGN_IN=core the address is the sign-in address of the service
// core beside the plug-in (loaded on first use), as a real sign-in would get it.
#include <nubrix/SorvakAbi.h>
#include <pfcExceptions.h>
#include <pfcGlobal.h>
#include <uifc.h>
#include <wfcSession.h>

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr char kCommand[] = "pelorinRibbonButton";
constexpr char kDialog[] = "Start";
constexpr char kSignInAddress[] = "https://signin.example.test/authorize?client_id=creo-host-test&state=4711";

bool setting(const char* variable, const char* value) {
  char text[64] = {};
  const DWORD length = GetEnvironmentVariableA(variable, text, sizeof(text));
  return length > 0 && length < sizeof(text) && std::strcmp(text, value) == 0;
}

bool flaw(const char* name) {
  return setting("CREO_HOST_TEST_PLUGIN_FLAW", name);
}

template <class Fn>
Fn bind(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string coreSignInAddress() {
  static const char anchor = 0;
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&anchor), &self);
  std::wstring path(4096, L'\0');
  path.resize(GetModuleFileNameW(self, &path[0], static_cast<DWORD>(path.size())));
  path.erase(path.find_last_of(L"\\/") + 1);
  HMODULE core = LoadLibraryW((path + L"sorvak-windows-amd64.dll").c_str());
  auto initialize = bind<SorvakInitializeFn>(core, "Initialize");
  auto authorize = bind<SorvakLocalAuthFlowAuthorizeFn>(core, "LocalAuthFlowAuthorize");
  auto release = bind<SorvakFreeAllocatedStringFn>(core, "FreeAllocatedString");
  if (initialize == nullptr || authorize == nullptr || release == nullptr) {
    throw std::runtime_error("no service core beside the plug-in");
  }
  const auto text = [release](const SorvakStringReturnHolder& reply) {
    const std::string payload = reply.payload != nullptr ? reply.payload : "";
    for (char* owned : {reply.payload, reply.error}) {
      if (owned != nullptr) {
        release(owned);
      }
    }
    return payload;
  };
  static const char options[] =
      R"({"externalServer":{"Audience":"creo-host-test","ClientID":"creo-host-test",)"
      R"("LoginURL":"https://signin.example.test/authorize","ServerURL":"https://api.example.test"}})";
  text(initialize(SorvakString{options, static_cast<int64_t>(sizeof(options) - 1)}));
  return text(authorize());
}

void say(const char* text) {
  std::printf("[test-plugin] %s\n", text);
  std::fflush(stdout);
}

// Ends the showing; the toolkit's own guard ends it when this fails.
void exitStart() {
  try {
    uifcExitDialog(kDialog, 0);
  } catch (...) {
    say("exit failed");
  }
}

void navigate() {
  wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
  pfcWindow_ptr window = session->GetCurrentWindow();
  if (!window) {
    say("no current window");
    return;
  }
  window->SetBrowserSize(50.0);
  window->SetURL(setting("CREO_HOST_TEST_PLUGIN_SIGN_IN", "core") ? coreSignInAddress() : kSignInAddress);
}

class LoginAction : public uifcDefaultPushButtonListener {
 public:
  void OnActivate(uifcPushButton_ptr) override {
    try {
      navigate();
    } catch (...) {
      say("navigation failed");
    }
    exitStart();
  }
};

class CloseAction : public uifcDefaultDialogListener {
 public:
  void OnClose(uifcDialog_ptr) override { exitStart(); }
};

void destroyStart() {
  // A dialog that failed to go would stay on screen: try once more.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      uifcDestroyDialog(kDialog);
      return;
    } catch (...) {
      say("destroy failed");
    }
  }
}

void showStart() {
  uifcCreateDialog(kDialog, kDialog);
  std::unique_ptr<CloseAction> close(new CloseAction());
  std::unique_ptr<LoginAction> login(new LoginAction());
  try {
    uifcDialogFind(kDialog, kDialog)->AddActionListener(close.get());
    uifcPushButtonFind(kDialog, "LoginButton")->AddActionListener(login.get());
    uifcActivateDialog(kDialog);
  } catch (...) {
    say("showing failed");
    if (flaw("keep-dialog-on-failure")) {
      // Still reachable, so a leak checker leaves the verdict to creo-host.
      static auto* forgotten = new std::vector<xobject*>();
      forgotten->push_back(close.release());
      forgotten->push_back(login.release());
      return;
    }
  }
  destroyStart();
}

class StartAction : public pfcUICommandActionListener {
 public:
  void OnCommand() override {
    if (flaw("keep-toolkit-object")) {
      static std::vector<xstringsequence_ptr> kept;
      kept.push_back(xstringsequence::create());
    }
    try {
      showStart();
    } catch (...) {
      say("the Start dialog could not be created");
    }
  }
};

}  // namespace

extern "C" int initializePlugin(int, char*[], char*, char*, wchar_t[80]) {
  try {
    wfcWSession_ptr session = wfcWSession::cast(pfcGetCurrentSessionWithCompatibility(pfcC4Compatible));
    session->RibbonDefinitionfileLoad("toolkitribbonui.rbn");
    session->UICreateCommand(kCommand, new StartAction());
    say("started");
    return 0;
  } catch (...) {
    say("start failed");
    // As an application should, it leaves the failure in its log (the one creo-host reads).
    std::FILE* log = flaw("quiet-start-failure") ? nullptr : std::fopen("pelorin-integration.log", "a");
    if (log != nullptr) {
      std::fputs("[test-plugin] [ERROR] start failed\n", log);
      std::fclose(log);
    }
    return 1;
  }
}

extern "C" void terminatePlugin() {
  say("stopped");
}
