#include "MOXAuthoringHttpRequestParser.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>

#include <algorithm>
#include <limits>

#include "MOXAuthoringRequestBody.h"

namespace http = boost::beast::http;

namespace {
// What a kept field costs beside its text: the strings and their place in the list.
constexpr std::size_t kFieldCost = 2 * sizeof(std::string) + 16;
// A body's buffer starts at this and doubles as bytes arrive, never beyond the announced length.
constexpr std::size_t kFirstBodyBytes = 4096;
constexpr std::string_view kBusy = "the server holds as many requests and answers as it may; ask again shortly";

std::string_view Trimmed(std::string_view iText) {
  while (!iText.empty() && (iText.front() == ' ' || iText.front() == '\t')) iText.remove_prefix(1);
  while (!iText.empty() && (iText.back() == ' ' || iText.back() == '\t')) iText.remove_suffix(1);
  return iText;
}
}  // namespace

MOXAuthoringHttpRequestParser::MOXAuthoringHttpRequestParser(std::size_t iMaxHeaderBytes, std::size_t iMaxBodyBytes,
                                                             MOXAuthoringByteBudget* iBudget)
    : mMaxHeaderBytes(iMaxHeaderBytes), mMaxBodyBytes(iMaxBodyBytes), mHold(iBudget) {
  header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(iMaxHeaderBytes, std::numeric_limits<std::uint32_t>::max())));
  body_limit(iMaxBodyBytes);
  // The header is parsed alone, so that its bytes are counted exactly; the body as it comes.
  eager(false);
}

std::size_t MOXAuthoringHttpRequestParser::Feed(std::string_view iBytes, ErrorCode& oError) {
  const bool inHeader = !is_header_done();
  const std::size_t taken = put(boost::asio::buffer(iBytes.data(), iBytes.size()), oError);
  mTaken += taken;
  if (oError && oError != http::error::need_more) return taken;
  if (inHeader) {
    // A folded line (a line that starts with a blank) is read as part of the line before by some
    // readers and as a field of its own by others: refused.
    for (std::size_t i = 0; i < taken; ++i) {
      if (mLastHeaderByte == '\n' && (iBytes[i] == ' ' || iBytes[i] == '\t')) {
        Refuse(400, "the request's header has a folded line", oError);
        return taken;
      }
      mLastHeaderByte = iBytes[i];
    }
    mHeaderBytes += taken;
    const std::size_t pending = iBytes.size() - taken;
    if ((is_header_done() && mHeaderBytes > mMaxHeaderBytes) ||
        (!is_header_done() && mHeaderBytes + pending >= mMaxHeaderBytes)) {
      Refuse(431, "the request's header is larger than the server accepts", oError);
      return taken;
    }
    if (is_header_done()) {
      eager(true);
      return taken;
    }
  }
  // Beast waits for a CR LF: a line ended by a bare LF would wait for the deadline instead.
  if (oError == http::error::need_more && mChunkLeft == 0 && BareLineFeed(iBytes.substr(taken))) {
    Refuse(400, "a line of the request ends in a bare line feed", oError);
  }
  return taken;
}

bool MOXAuthoringHttpRequestParser::BareLineFeed(std::string_view iPending) {
  // Bytes parsed end at a line's end: a line feed first in iPending has no CR before it.
  std::size_t from = mScannedTo > mTaken ? mScannedTo - mTaken : 0;
  for (std::size_t i = from; i < iPending.size(); ++i) {
    if (iPending[i] == '\n' && (i == 0 || iPending[i - 1] != '\r')) return true;
  }
  mScannedTo = mTaken + iPending.size();
  return false;
}

MOXAuthoringHttpRequestParser::Refusal MOXAuthoringHttpRequestParser::Refused(const ErrorCode& iError) const {
  if (mRefusal.status != 0) return mRefusal;
  if (iError == http::error::header_limit) {
    return {431, is_header_done() ? "the request's chunk lines or trailer are larger than the server accepts"
                                  : "the request's header is larger than the server accepts"};
  }
  if (iError == http::error::body_limit) return {413, "the body is larger than the server accepts"};
  if (!is_header_done()) return {400, "the request is not HTTP/1.1 that the server can read"};
  return {400, "the request's body cannot be read"};
}

void MOXAuthoringHttpRequestParser::Refuse(int iStatus, std::string_view iMessage, ErrorCode& oError,
                                           int iRetryAfter) {
  mRefusal = {iStatus, iMessage, iRetryAfter};
  oError = http::error::bad_value;
}

bool MOXAuthoringHttpRequestParser::TakeHeaderBytes(std::size_t iBytes, ErrorCode& oError) {
  if (iBytes > mMaxHeaderBytes || mHeaderBytes > mMaxHeaderBytes - iBytes) {
    Refuse(431, "the request's header, chunk extensions and trailer are larger than the server accepts", oError);
    return false;
  }
  mHeaderBytes += iBytes;
  return true;
}

const std::string* MOXAuthoringHttpRequestParser::Field(std::string_view iName) const {
  for (const auto& [name, value] : mFields) {
    if (MOXAuthoringHttpRequest::SameName(name, iName)) return &value;
  }
  return nullptr;
}

MOXAuthoringHttpRequest MOXAuthoringHttpRequestParser::Request() {
  MOXAuthoringHttpRequest request{mMethod, mTarget, {}, mBody};
  request.headers.reserve(mFields.size());
  for (const auto& [name, value] : mFields) request.headers.emplace_back(name, value);
  return request;
}

void MOXAuthoringHttpRequestParser::on_request_impl(http::verb, View iMethod, View iTarget, int iVersion,
                                                    ErrorCode& oError) {
  if (!mHold.Grow(iMethod.size() + iTarget.size())) {
    return Refuse(503, kBusy, oError, 1);
  }
  mMethod.assign(iMethod.data(), iMethod.size());
  mTarget.assign(iTarget.data(), iTarget.size());
  mVersion = static_cast<unsigned>(iVersion);
}

void MOXAuthoringHttpRequestParser::on_field_impl(http::field, View iName, View iValue, ErrorCode& oError) {
  // A trailer: counted with the header and dropped, as nothing reads one.
  if (is_header_done()) {
    TakeHeaderBytes(iName.size() + iValue.size() + 4, oError);
    return;
  }
  if (!mHold.Grow(iName.size() + iValue.size() + kFieldCost)) {
    return Refuse(503, kBusy, oError, 1);
  }
  mFields.emplace_back(std::string(iName.data(), iName.size()), std::string(iValue.data(), iValue.size()));
}

void MOXAuthoringHttpRequestParser::on_header_impl(ErrorCode& oError) {
  std::vector<std::string_view> codings;
  bool hasLength = false;
  for (const auto& [name, value] : mFields) {
    if (MOXAuthoringHttpRequest::SameName(name, "content-length")) hasLength = true;
    if (!MOXAuthoringHttpRequest::SameName(name, "transfer-encoding")) continue;
    std::string_view list = value;
    while (!list.empty()) {
      const std::size_t comma = list.find(',');
      const std::string_view coding = Trimmed(list.substr(0, comma));
      if (!coding.empty()) codings.push_back(coding);
      list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
  }
  if (codings.empty()) return;
  // A body framed by anything but chunked alone would be framed by its length, or not at all, here
  // and otherwise by whoever passed it on: the rest of it would be read as another request.
  if (!MOXAuthoringHttpRequest::SameName(codings.back(), "chunked")) {
    return Refuse(400, "the request's Transfer-Encoding does not end in chunked", oError);
  }
  if (codings.size() > 1 || !chunked()) {
    return Refuse(501, "the server reads no transfer coding but chunked", oError);
  }
  if (hasLength) return Refuse(400, "the request has both a Transfer-Encoding and a Content-Length", oError);
  // HTTP/1.0 knows no Transfer-Encoding: whoever sent it may frame the rest otherwise.
  if (mVersion < 11) mEndsConnection = true;
}

void MOXAuthoringHttpRequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& iLength, ErrorCode&) {
  if (iLength) mLength = *iLength;
}

std::size_t MOXAuthoringHttpRequestParser::on_body_impl(View iBytes, ErrorCode& oError) {
  return Append({iBytes.data(), iBytes.size()}, oError) ? iBytes.size() : 0;
}

void MOXAuthoringHttpRequestParser::on_chunk_header_impl(std::uint64_t iSize, View iExtensions, ErrorCode& oError) {
  mChunkLeft = iSize;
  TakeHeaderBytes(iExtensions.size(), oError);
}

std::size_t MOXAuthoringHttpRequestParser::on_chunk_body_impl(std::uint64_t, View iBytes, ErrorCode& oError) {
  if (!Append({iBytes.data(), iBytes.size()}, oError)) return 0;
  mChunkLeft -= iBytes.size();
  return iBytes.size();
}

bool MOXAuthoringHttpRequestParser::Append(std::string_view iBytes, ErrorCode& oError) {
  const std::size_t needed = mBody.size() + iBytes.size();
  if (needed > mBodyHeld) {
    std::size_t wanted = std::max({needed, 2 * mBody.size(), kFirstBodyBytes});
    wanted = std::min<std::size_t>(wanted, mLength ? static_cast<std::size_t>(*mLength) : mMaxBodyBytes);
    wanted = std::max(wanted, needed);
    if (!mHold.Grow(wanted - mBodyHeld)) {
      Refuse(503, kBusy, oError, 1);
      return false;
    }
    mBody.reserve(wanted + MOXAuthoringRequestBody::kReadPaddingBytes);  // the reader pads in place
    mBodyHeld = wanted;
  }
  mBody.append(iBytes);
  return true;
}
