#pragma once
// HAProxy in front of authoring server instances, run as a child process on a free loopback port
// with the balancer configuration that ships in deploy/haproxy/: its bind line moved to 127.0.0.1
// with a certificate made for the test, its server lines the instances given. Everything else in
// that file (timeouts, retries, health checks, error answers) is used as it is.
#include <memory>
#include <string>
#include <vector>

#include "MOXChildProcess.h"
#include "MOXTestScratch.h"

// The configuration that the balancer runs with: iShipped with each "bind" line listening on
// 127.0.0.1:iPort with iPemFile as its certificate, and its "server" lines replaced by one for each
// of iInstances ("127.0.0.1:PORT"), each with the options of the first shipped server line.
std::string MOXHaproxyConfiguration(const std::string& iShipped, int iPort, const std::string& iPemFile,
                                    const std::vector<std::string>& iInstances);

class MOXHaproxyProcess {
 public:
  // iInstances: "127.0.0.1:PORT" of each instance behind the balancer. iProcessors: where it runs
  // (it starts a thread for each); empty: anywhere. Nothing runs until Start.
  explicit MOXHaproxyProcess(std::vector<std::string> iInstances, std::vector<int> iProcessors = {});
  ~MOXHaproxyProcess();  // stops a child still running and removes its folder
  MOXHaproxyProcess(const MOXHaproxyProcess&) = delete;
  MOXHaproxyProcess& operator=(const MOXHaproxyProcess&) = delete;

  // Writes the configuration, checks it with `haproxy -c` and starts the balancer; waits
  // (boundedly) until it accepts connections. False, with a reason, when it did not come up.
  bool Start(std::string& oError);
  // "https://127.0.0.1:PORT": the value for the host argument "Url".
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(mPort); }
  // The certificate that clients trust the balancer with (the host argument "HttpCAFile").
  const std::string& CertificateFile() const { return mCertificateFile; }
  // Sends SIGTERM and waits (boundedly) for the end.
  void Stop();

  // The configuration file in the source tree.
  static std::string ShippedConfiguration();

 private:
  bool StartOnce(std::string& oError);

  std::vector<std::string> mInstances;
  std::vector<int> mProcessors;
  MOXTestScratch mFolder;  // made at the first start
  std::string mCertificateFile;
  int mPort = 0;
  std::unique_ptr<MOXRunningChild> mChild;
};
