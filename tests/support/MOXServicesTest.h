#pragma once
// Fixture of tests that call the services component against a test HTTP server on 127.0.0.1: the
// host argument "Url" names the server and a security context is set; both, and any creation fault a
// test asked for, are cleared afterwards.
#include "HLMSysTSGetArg.h"
#include "MOXAdpPublicSecurityServices.h"
#include "MOXHostFaults.h"
#include "MOXPluginSupport.h"
#include "MOXTestHttpServer.h"

class MOXServicesTest : public MOXPluginTest {
 protected:
  void SetUp() override {
    MOXPluginTest::SetUp();
    HLMSysTSSetArg("Url", server.BaseURL().c_str());
    MOXAdpPublicSecurityServices::SetSecurityContext("Designer.Acme.Standard", "alice");
    services = MOXMakeServices();
    ASSERT_TRUE(services);
  }
  void TearDown() override {
    MOXHostFaults::ClearAll();
    HLMSysTSClearAllArgs();
    MOXAdpPublicSecurityServices::ClearSecurityParameters();
  }

  MOXTestHttpServer server;
  MOXIDesignQualityResultServices_var services;
};

#include "MOXSessionFixture.h"

// The same for tests that need the shared session's objects: the services component over the current
// session and a security context; every host argument a test set is cleared afterwards.
class MOXSessionServicesTest : public MOXSessionFixture {
 protected:
  void SetUp() override {
    MOXSessionFixture::SetUp();
    ASSERT_TRUE(MOXLoadPlugin());
    mServices = MOXMakeServices();
    ASSERT_TRUE(!!mServices);
    ASSERT_GE(MOXAdpPublicSecurityServices::SetSecurityContext("Designer.Org.Space", "user"), 0);
  }
  void TearDown() override {
    HLMSysTSClearAllArgs();
    MOXAdpPublicSecurityServices::ClearSecurityParameters();
    MOXSessionFixture::TearDown();
  }

  MOXIDesignQualityResultServices_var mServices;
};
