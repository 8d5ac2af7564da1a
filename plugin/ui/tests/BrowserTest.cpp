// Opening pages in Creo's embedded browser: which window, the browser size, and the addresses
// that are refused before anything is opened.
#include "UiTestSupport.h"

#include "ui/BrowserAddress.h"
#include "ui/BrowserOpener.h"

#include <stdexcept>

namespace uitest {
namespace {

struct AddressCase {
  const char* address;
  bool accepted;
  const char* origin;  // describeAddressOrigin
};

class BrowserAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(BrowserAddresses, OnlyAbsoluteHttpsIsAccepted) {
  const AddressCase& c = GetParam();
  EXPECT_EQ(isAbsoluteHttpsAddress(c.address), c.accepted) << c.address;
  EXPECT_EQ(describeAddressOrigin(c.address), c.origin) << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrowserAddresses,
    ::testing::Values(
        AddressCase{"https://login.pelorin.example/authorize?state=abc#frag", true,
                    "scheme=https, host=login.pelorin.example"},
        AddressCase{"HTTPS://Login.Example:8443/x", true, "scheme=HTTPS, host=Login.Example"},
        AddressCase{"https://[2001:db8::1]:443/", true, "scheme=https, host=[2001:db8::1]"},
        // A user part opens the host after the '@', whatever comes before it.
        AddressCase{"https://app.pelorin.example@evil.example/workspace/8c1f/files/7", false,
                    "scheme=https, host=evil.example"},
        AddressCase{"https://user:secret@host.example/p", false, "scheme=https, host=host.example"},
        AddressCase{"https://@host.example/", false, "scheme=https, host=host.example"},
        AddressCase{"https://a@b@host.example:443/", false, "scheme=https, host=host.example"},
        AddressCase{"https://:443/x", false, "scheme=https, host=(none)"},
        // After the authority an '@' is part of the page's address.
        AddressCase{"https://host.example/users/@dana?by=dana@harrow.example#@top", true,
                    "scheme=https, host=host.example"},
        AddressCase{"https://host.example?next=a@b", true, "scheme=https, host=host.example"},
        AddressCase{"https://host.example#a@b", true, "scheme=https, host=host.example"},
        AddressCase{"https://host.example/files/a%40b.prt", true, "scheme=https, host=host.example"},
        AddressCase{"http://login.pelorin.example/authorize?code=123", false,
                    "scheme=http, host=login.pelorin.example"},
        AddressCase{"file:///C:/Users/dana/secret.txt", false, "scheme=file, host=(none)"},
        AddressCase{"javascript:alert(document.cookie)", false, "scheme=javascript, host=(none)"},
        AddressCase{"https:/login.example/x", false, "scheme=https, host=(none)"},
        AddressCase{"https://", false, "scheme=https, host=(none)"},
        AddressCase{"https://token@/x", false, "scheme=https, host=(none)"},
        AddressCase{"//login.example/x", false, "scheme=(none), host=(none)"},
        AddressCase{"/relative/path?token=1", false, "scheme=(none), host=(none)"},
        AddressCase{"", false, "scheme=(none), host=(none)"},
        AddressCase{" https://login.example/", false, "scheme=(none), host=(none)"},
        AddressCase{"https://login.example/a b", false, "scheme=https, host=login.example"},
        AddressCase{"https://login.example\r\n[ERROR] forged", false, "scheme=https, host=login.example??[ERROR]?forged"},
        AddressCase{"https:\\\\evil.example\\x", false, "scheme=https, host=(none)"}),
    [](const ::testing::TestParamInfo<AddressCase>& info) { return "Case" + std::to_string(info.index); });

class Browser : public UiTest {
 protected:
  std::vector<creostandin::Navigation> navigations() const { return creostandin::navigations(); }
};

TEST_F(Browser, OpensInTheCurrentModelsWindowAndMakesItCurrent) {
  const auto scratch = workDirectory() / "models";
  std::filesystem::create_directories(scratch);
  auto gear = creostandin::part("gear").saveIn(scratch.u8string());
  const int gearWindow = gear.openWindow();
  creostandin::setCurrentModel(gear);
  ASSERT_NE(gearWindow, creostandin::currentWindow());

  CreoAuthBrowserOpener().open("https://help.pelorin.example/creo");
  ASSERT_EQ(navigations().size(), 1u);
  EXPECT_EQ(navigations()[0].windowId, gearWindow);
  EXPECT_EQ(navigations()[0].browserSize, 50.0);
  EXPECT_EQ(creostandin::currentWindowChanges(), std::vector<int>{gearWindow});
  EXPECT_TRUE(logged("Resolved browser target from current model window."));
  EXPECT_TRUE(logged("Opening embedded browser for authentication. window_id=" + std::to_string(gearWindow)));
}

TEST_F(Browser, WithoutAModelOpensInTheCurrentWindow) {
  CreoAuthBrowserOpener().open("https://help.pelorin.example/creo");
  ASSERT_EQ(navigations().size(), 1u);
  EXPECT_EQ(navigations()[0].windowId, window);
  EXPECT_EQ(navigations()[0].url, "https://help.pelorin.example/creo");
}

TEST_F(Browser, SideStepsThatFailStillNavigate) {
  creostandin::injectFault("pfcWindow::SetBrowserSize", creostandin::toolkitFault("pfcXToolkitGeneralError"));
  creostandin::injectFault("pfcWindow::GetId", creostandin::processorFault());
  creostandin::injectFault("pfcBaseSession::SetCurrentWindow", creostandin::toolkitFault("pfcXToolkitNotFound"));
  CreoAuthBrowserOpener().open("https://help.pelorin.example/creo");
  EXPECT_EQ(navigations().size(), 1u);
  EXPECT_TRUE(logged("Unable to set embedded browser size; continuing with URL navigation."));
  EXPECT_TRUE(logged("Opening embedded browser for authentication."));
}

TEST_F(Browser, AFailedNavigationReachesTheCallerAfterTheErrorLine) {
  creostandin::injectFault("pfcWindow::SetURL", creostandin::toolkitFault("pfcXToolkitCantAccess"));
  EXPECT_THROW(CreoAuthBrowserOpener().open("https://help.pelorin.example/creo"), pfcXToolkitCantAccess);
  EXPECT_TRUE(logged("Failed to navigate the embedded browser to the requested URL."));
}

TEST_F(Browser, WithoutAWindowNothingOpensAndNothingFails) {
  creostandin::resetWorld();
  CreoAuthBrowserOpener().open("https://help.pelorin.example/creo");
  EXPECT_TRUE(navigations().empty());
  EXPECT_TRUE(logged("Creo window unavailable while opening embedded browser."));
}

TEST_F(Browser, WithoutASessionNothingOpens) {
  creostandin::setSessionMode(creostandin::SessionMode::Absent);
  CreoAuthBrowserOpener().open("https://help.pelorin.example/creo");
  EXPECT_TRUE(navigations().empty());
  EXPECT_TRUE(logged("Creo session unavailable while opening embedded browser."));
}

TEST_F(Browser, RefusesOtherAddressesAndLogsOnlySchemeAndHost) {
  creostandin::clearCallLog();
  for (const char* address : {"http://login.pelorin.example/authorize?code=c0de-123&state=st4te",
                              "file:///C:/Users/dana/token-file.txt", "javascript:steal('t0ken')",
                              "https://dana:t0ken@evil.example/workspace/7"}) {
    EXPECT_THROW(CreoAuthBrowserOpener().open(address), std::invalid_argument) << address;
  }
  EXPECT_TRUE(navigations().empty());
  EXPECT_EQ(creostandin::callCount(), 0u) << "refused before any toolkit call";
  EXPECT_TRUE(logged("Refused to open an address that is not absolute https in the embedded browser: "
                     "scheme=http, host=login.pelorin.example"));
  EXPECT_TRUE(logged("Refused to open an address that is not absolute https in the embedded browser: "
                     "scheme=file, host=(none)"));
  EXPECT_TRUE(logged("Refused to open an address that is not absolute https in the embedded browser: "
                     "scheme=https, host=evil.example"));
  const std::string text = coretest::readTextFile(logFile());
  for (const char* secret : {"c0de-123", "st4te", "token-file", "t0ken", "/authorize", "dana"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace uitest
