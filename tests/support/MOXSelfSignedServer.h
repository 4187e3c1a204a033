#pragma once
// An https server on 127.0.0.1 whose certificate is self-signed, made for the test with openssl.
// It answers every POST with "{}" and counts the requests that reached it.
#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "MOXTestScratch.h"

namespace httplib {
class SSLServer;
}

class MOXSelfSignedServer {
 public:
  MOXSelfSignedServer();  // not running (IsRunning false) when openssl or the server failed
  ~MOXSelfSignedServer();
  MOXSelfSignedServer(const MOXSelfSignedServer&) = delete;
  MOXSelfSignedServer& operator=(const MOXSelfSignedServer&) = delete;

  bool IsRunning() const { return mThread.joinable(); }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(mPort); }
  std::string CertificateFile() const { return (mFolder.Path() / "cert.pem").string(); }
  std::string KeyFile() const { return (mFolder.Path() / "key.pem").string(); }
  int Requests() const { return mRequests; }

 private:
  MOXTestScratch mFolder{"moxdq-tls"};
  std::unique_ptr<httplib::SSLServer> mServer;
  int mPort = 0;
  std::atomic<int> mRequests{0};
  std::thread mThread;
};
