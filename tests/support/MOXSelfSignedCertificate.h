#pragma once
// A self-signed certificate for 127.0.0.1 and its key, made for a test with openssl.
#include <string>

struct MOXSelfSignedCertificate {
  std::string certificateFile;  // also the CA file that a client trusts it with
  std::string keyFile;
};

// Makes cert.pem and key.pem in iFolder. False, with openssl's words in oError, when it failed.
bool MOXMakeSelfSignedCertificate(const std::string& iFolder, MOXSelfSignedCertificate& oMade, std::string& oError);
