#include "MOXBenchCurlClient.h"

#include <curl/curl.h>

#include <stdexcept>

MOXBenchCurlClient::MOXBenchCurlClient(std::string iServiceUrl, const std::string& iSecurityHeader)
    : mCurl(curl_easy_init()), mHeaders(nullptr), mUrl(std::move(iServiceUrl)) {
  if (!mCurl) throw std::runtime_error("no curl handle");
  curl_slist* headers = curl_slist_append(nullptr, iSecurityHeader.c_str());
  headers = curl_slist_append(headers, "Content-Type: application/json");
  mHeaders = headers;
  CURL* curl = static_cast<CURL*>(mCurl);
  curl_easy_setopt(curl, CURLOPT_URL, mUrl.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &MOXBenchCurlClient::Append);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &mAnswer);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
}

MOXBenchCurlClient::~MOXBenchCurlClient() {
  curl_easy_cleanup(static_cast<CURL*>(mCurl));
  curl_slist_free_all(static_cast<curl_slist*>(mHeaders));
}

unsigned long MOXBenchCurlClient::Append(char* iData, unsigned long iSize, unsigned long iCount, void* ioAnswer) {
  static_cast<std::string*>(ioAnswer)->append(iData, iSize * iCount);
  return iSize * iCount;
}

const std::string& MOXBenchCurlClient::Post(const std::string& iBody) {
  CURL* curl = static_cast<CURL*>(mCurl);
  mAnswer.clear();
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, iBody.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(iBody.size()));
  if (curl_easy_perform(curl) != CURLE_OK) throw std::runtime_error("a curl POST failed");
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status != 200) throw std::runtime_error("a curl POST was answered " + std::to_string(status));
  return mAnswer;
}
