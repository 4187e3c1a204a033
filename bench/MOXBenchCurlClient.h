#pragma once
// The limit for calls to the authoring service: libcurl POSTs on one kept-alive connection.
#include <string>

class MOXBenchCurlClient {
 public:
  MOXBenchCurlClient(std::string iServiceUrl, const std::string& iSecurityHeader);
  ~MOXBenchCurlClient();
  MOXBenchCurlClient(const MOXBenchCurlClient&) = delete;
  MOXBenchCurlClient& operator=(const MOXBenchCurlClient&) = delete;

  // The answer's body; throws std::runtime_error when the call fails or the status is not 200.
  const std::string& Post(const std::string& iBody);

 private:
  static unsigned long Append(char* iData, unsigned long iSize, unsigned long iCount, void* ioAnswer);

  void* mCurl;
  void* mHeaders;
  std::string mUrl;
  std::string mAnswer;
};
