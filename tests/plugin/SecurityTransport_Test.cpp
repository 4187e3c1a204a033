// What the plugin's requests will not do, whatever the host's settings: go out over another scheme
// than http or https, trust a certificate nobody vouches for, or let the security context reach a
// trace line.
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXAuthoringServerFixture.h"
#include "MOXScriptedHttpServer.h"
#include "MOXServicesTest.h"
#include "MOXSessionFixture.h"
#include "MOXTestSupport.h"

namespace {

class SecurityTest : public MOXSessionServicesTest {
 protected:

  MOXResult Create() {
    MOXUnicodeString title;
    MOXIDesignQualityResult_var result;
    return mServices->CreateDesignQualityResult(title, MOXUnicodeString("W"), MOXUnicodeString("{}"), result);
  }

};

// Schemes that libcurl knows but the plugin must never use, in front of a listening server.
const char* const kForeignSchemes[] = {"ftp", "gopher", "dict", "telnet", "tftp", "smtp", "imap", "ldap", "scp",
                                       "file"};

class SecuritySchemes : public SecurityTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SecuritySchemes, AreRefusedBeforeAnyConnection) {
  MOXScriptedHttpServer server([](const MOXScriptedHttpServer::Incoming&) {
    return MOXScriptedHttpServer::Step{MOXScriptedHttpServer::Answer(200, "{}"), false, false};
  });
  const std::string url = std::string(GetParam()) + "://127.0.0.1:" + std::to_string(server.Port());
  HLMSysTSSetArg("Url", url.c_str());
  EXPECT_MOXRC(Create(), MOX_E_HTTP_REFUSED);
  EXPECT_EQ(server.Connections(), 0);
}

INSTANTIATE_TEST_SUITE_P(Security, SecuritySchemes, ::testing::ValuesIn(kForeignSchemes),
                         [](const auto& iInfo) { return std::string(iInfo.param); });

// An https server on 127.0.0.1 whose certificate is self-signed, made for the test with openssl.
class SelfSignedServer {
 public:
  SelfSignedServer() {
    std::string pattern = (std::filesystem::temp_directory_path() / "moxdq-tls-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    mFolder = pattern;
    const std::string command = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
                                " -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                KeyFile() + "' -out '" + CertificateFile() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    mServer = std::make_unique<httplib::SSLServer>(CertificateFile().c_str(), KeyFile().c_str());
    if (!mServer->is_valid()) return;
    mServer->Post(".*", [this](const httplib::Request&, httplib::Response& oResponse) {
      ++mRequests;
      oResponse.set_content("{}", "application/json");
    });
    mServer->set_keep_alive_timeout(1);  // a kept connection holds up the stop no longer than that
    mPort = mServer->bind_to_any_port("127.0.0.1");
    if (mPort <= 0) return;
    mThread = std::thread([this] { mServer->listen_after_bind(); });
    // A stop before the loop runs would be lost: wait (boundedly) until it runs.
    for (int i = 0; i < 5000 && !mServer->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~SelfSignedServer() {
    if (mThread.joinable()) {
      mServer->stop();
      mThread.join();
    }
    std::error_code ignored;
    if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
  }
  bool IsRunning() const { return mThread.joinable(); }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(mPort); }
  std::string CertificateFile() const { return mFolder + "/cert.pem"; }
  std::string KeyFile() const { return mFolder + "/key.pem"; }
  int Requests() const { return mRequests; }

 private:
  std::string mFolder;
  std::unique_ptr<httplib::SSLServer> mServer;
  int mPort = 0;
  std::atomic<int> mRequests{0};
  std::thread mThread;
};

TEST_F(SecurityTest, RefusesAServerWithASelfSignedCertificate) {
  SelfSignedServer server;
  if (!server.IsRunning()) GTEST_SKIP() << "no https server could be made (is openssl installed?)";
  HLMSysTSSetArg("Url", server.Url().c_str());
  EXPECT_MOXRC(Create(), MOX_E_HTTP_TRANSPORT);
  EXPECT_EQ(server.Requests(), 0);

  // The same server is reached once its certificate is named as trusted: the refusal was the check.
  HLMSysTSSetArg("HttpCAFile", server.CertificateFile().c_str());
  EXPECT_MOXRC(Create(), MOX_S_OK);
  EXPECT_EQ(server.Requests(), 1);
}

TEST_F(SecurityTest, NoTraceLineCarriesTheSecurityContext) {
  MOXAuthoringServerFixture server;
  ASSERT_TRUE(server.IsRunning());
  HLMSysTSSetArg("Url", server.Url().c_str());
  ASSERT_GE(MOXAdpPublicSecurityServices::SetSecurityContext("RoleZq7.OrgXk3.SpaceWv9", "UserJp4"), 0);
  MOXPluginTrace trace;

  MOXUnicodeString title;
  MOXIDesignQualityResult_var result;
  const MOXBaseUnknown_var reference(Object("T"));
  ASSERT_MOXRC(mServices->CreateAndAttachDesignQualityResult(title, MOXUnicodeString("W"),
                                                             MOXUnicodeString(R"({"T":{"physicalid":"T"}})"),
                                                             reference, result),
               MOX_S_OK);
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_GE(mServices->GetListOfAttachedDesignQualityResult(reference, nullptr, MOXUnicodeString(""), list), 0);
  EXPECT_EQ(list.Size(), 1);
  MOXIDesignQualityResult_var latest;
  EXPECT_GE(mServices->GetLatestAttachedDesignQualityResult(reference, nullptr, MOXUnicodeString(""), latest), 0);
  EXPECT_MOXRC(mServices->DeleteDesignQualityResult(result), MOX_S_OK);

  const auto lines = trace.Lines();
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    for (const char* secret : {"RoleZq7", "OrgXk3", "SpaceWv9", "UserJp4", "SecurityContext"}) {
      EXPECT_EQ(line.find(secret), std::string::npos) << secret << " in: " << line;
    }
  }
}

}  // namespace
