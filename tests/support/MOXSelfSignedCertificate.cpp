#include "MOXSelfSignedCertificate.h"

#include "MOXChildProcess.h"

bool MOXMakeSelfSignedCertificate(const std::string& iFolder, MOXSelfSignedCertificate& oMade, std::string& oError) {
  oMade = {iFolder + "/cert.pem", iFolder + "/key.pem"};
  // Clients match an IP address against subjectAltName; -nodes leaves the key unencrypted, so
  // nothing asks for a passphrase.
  const MOXChildRun made =
      MOXChildProcess("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                                  "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                  "-keyout", oMade.keyFile, "-out", oMade.certificateFile})
          .Input(MOXChildProcess::Stream::Null)
          .Run();
  if (made.exitCode == 0) return true;
  oError = "openssl req exited " + std::to_string(made.exitCode) + ": " + made.err;
  return false;
}
