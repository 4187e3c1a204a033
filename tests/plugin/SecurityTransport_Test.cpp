// What the plugin's requests will not do, whatever the host's settings: go out over another scheme
// than http or https, trust a certificate nobody vouches for, or let the security context reach a
// trace line.
#include <string>

#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXAuthoringServerFixture.h"
#include "MOXScriptedHttpServer.h"
#include "MOXSelfSignedServer.h"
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

TEST_F(SecurityTest, RefusesAServerWithASelfSignedCertificate) {
  MOXSelfSignedServer server;
  if (!server.IsRunning()) GTEST_SKIP() << "no https server could be made (is openssl installed?)";
  HLMSysTSSetArg("Url", server.Url().c_str());
  EXPECT_MOXRC(Create(), MOX_E_HTTP_TRANSPORT);
  EXPECT_EQ(server.Requests(), 0);

  // The same server is reached once its certificate is named as trusted: the refusal was the check.
  HLMSysTSSetArg("HttpCAFile", server.CertificateFile().c_str());
  EXPECT_MOXRC(Create(), MOX_S_OK);
  EXPECT_EQ(server.Requests(), 1);

  // And refused again once it is no longer named: the trust went with the setting.
  HLMSysTSSetArg("HttpCAFile", "");
  EXPECT_MOXRC(Create(), MOX_E_HTTP_TRANSPORT);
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
