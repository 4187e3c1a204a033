#include "MOXSelfSignedServer.h"

#include <httplib.h>

#include <chrono>

#include "MOXSelfSignedCertificate.h"

MOXSelfSignedServer::MOXSelfSignedServer() {
  if (mFolder.Path().empty()) return;
  MOXSelfSignedCertificate made;
  std::string ignored;
  if (!MOXMakeSelfSignedCertificate(mFolder.Path().string(), made, ignored)) return;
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

MOXSelfSignedServer::~MOXSelfSignedServer() {
  if (mThread.joinable()) {
    mServer->stop();
    mThread.join();
  }
}
