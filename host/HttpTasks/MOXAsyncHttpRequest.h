#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "MOXHostExport.h"
#include "MOXOmxSharable.h"
#include "MOXResult.h"
#include "MOXSysMultiBuffer.h"
#include "MOXSysTSUnicodeString.h"
#include "MOXUnicodeString.h"

// One HTTP request for the asynchronous task framework. Request type 0 is a POST and 1 a PUT, both
// carrying the post argument as an application/json body; any other type is sent as type 0.
class MOXHOST_API MOXAsyncHttpRequest : public MOXOmxSharable {
 public:
  struct MOXHOST_API Params {
    Params();
    std::int32_t _RequestType = 0;
    std::string _URL;  // http or https only
    // Sent as they stand; a line holding CR or LF is refused before anything is sent.
    std::vector<MOXUnicodeString> _RequestHeaders;
    std::string _PostArgument;
  };

  // What came back: the result code of the exchange, the HTTP status (0 when none was received)
  // and the answer body, shared between copies.
  class MOXHOST_API Result {
   public:
    Result() noexcept = default;
    Result(MOXResult iCode, long iHTTPStatus, MOXSysMultiBuffer* iBody, std::string iContentType,
           std::string iEffectiveURL) noexcept;
    Result(const Result& iOther) noexcept;
    Result& operator=(const Result& iOther) noexcept;
    ~Result();

    // oBody receives the answer body with one reference for the caller, or null when no body bytes
    // arrived; oContentType and oEffectiveURL receive the answer's type and the address that answered.
    MOXResult GetHTTPFullAnswer(MOXSysTSUnicodeString& oContentType, MOXSysTSUnicodeString& oEffectiveURL,
                                MOXSysMultiBuffer*& oBody) const noexcept;
    MOXResult GetResultCode() const noexcept { return mCode; }
    long GetHTTPStatus() const noexcept { return mHTTPStatus; }

   private:
    MOXResult mCode = MOX_S_OK;
    long mHTTPStatus = 0;
    MOXSysMultiBuffer* mBody = nullptr;
    std::string mContentType;
    std::string mEffectiveURL;
  };

  explicit MOXAsyncHttpRequest(const Params& iParams);
  // The same, taking the record's texts over: a request's body is not copied a second time.
  explicit MOXAsyncHttpRequest(Params&& iParams) noexcept;

  const Params& GetParams() const noexcept { return mParams; }

  // When false the answer body is read and dropped (only the status is kept); when true it is kept
  // and handed to the completion call-back.
  bool _KeepFullAnswer = false;

 protected:
  ~MOXAsyncHttpRequest() override;

 private:
  Params mParams;
};
