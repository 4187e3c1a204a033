/*
 * Holds one request's parameters and the outcome of its exchange. Copies of a Result share one
 * body buffer by reference count: a constructor given a body and an assignment each add a
 * reference, and the destructor gives it back.
 */
#include "MOXAsyncHttpRequest.h"
#include <utility>

MOXAsyncHttpRequest::Params::Params() = default;

MOXAsyncHttpRequest::Result::Result(MOXResult iCode, long iHTTPStatus, MOXSysMultiBuffer* iBody,
                                    std::string iContentType, std::string iEffectiveURL) noexcept
    : mCode(iCode),
      mHTTPStatus(iHTTPStatus),
      mBody(iBody),
      mContentType(std::move(iContentType)),
      mEffectiveURL(std::move(iEffectiveURL)) {
  // The result adds its own reference; the caller keeps the one it had and must still release it.
  if (mBody) mBody->AddRef();
}

MOXAsyncHttpRequest::Result::Result(const Result& iOther) noexcept
    : mCode(iOther.mCode),
      mHTTPStatus(iOther.mHTTPStatus),
      mBody(iOther.mBody),
      mContentType(iOther.mContentType),
      mEffectiveURL(iOther.mEffectiveURL) {
  if (mBody) mBody->AddRef();
}

MOXAsyncHttpRequest::Result& MOXAsyncHttpRequest::Result::operator=(const Result& iOther) noexcept {
  if (this == &iOther) return *this;
  // Counted up before the old body is released: when the two results are the only holders of one
  // buffer, its count goes 2, 3, 2.
  if (iOther.mBody) iOther.mBody->AddRef();
  if (mBody) mBody->Release();
  mCode = iOther.mCode;
  mHTTPStatus = iOther.mHTTPStatus;
  mBody = iOther.mBody;
  mContentType = iOther.mContentType;
  mEffectiveURL = iOther.mEffectiveURL;
  return *this;
}

MOXAsyncHttpRequest::Result::~Result() {
  if (mBody) mBody->Release();
}

MOXResult MOXAsyncHttpRequest::Result::GetHTTPFullAnswer(MOXSysTSUnicodeString& oContentType,
                                                         MOXSysTSUnicodeString& oEffectiveURL,
                                                         MOXSysMultiBuffer*& oBody) const noexcept {
  oContentType = mContentType.c_str();
  oEffectiveURL = mEffectiveURL.c_str();
  oBody = mBody;
  // Both texts are already set by now, even when there is no body.
  if (!oBody) return MOX_S_FALSE;
  oBody->AddRef();
  return MOX_S_OK;
}

MOXAsyncHttpRequest::MOXAsyncHttpRequest(const Params& iParams) : mParams(iParams) {}

MOXAsyncHttpRequest::MOXAsyncHttpRequest(Params&& iParams) noexcept : mParams(std::move(iParams)) {}

MOXAsyncHttpRequest::~MOXAsyncHttpRequest() = default;
