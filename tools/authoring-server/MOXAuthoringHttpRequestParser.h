#pragma once
// One request read from the bytes of a connection, within the server's limits: Beast's parser does
// the framing, and what it hands over is kept here, each byte held from the budget as it arrives
// (never as announced). The header (request line, fields and, once the body is read, its chunk
// extensions and trailers) may take maxHeaderBytes in all. Framing that two readers could take
// differently (a Transfer-Encoding other than chunked alone, one beside a Content-Length, folded
// header lines, lines ended by a bare LF) is refused; after any refusal the connection ends, so
// that nothing after it is read as a request.
#include <boost/beast/http/basic_parser.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MOXAuthoringByteBudget.h"
#include "MOXAuthoringHttpExchange.h"

class MOXAuthoringHttpRequestParser : public boost::beast::http::basic_parser<true> {
 public:
  using ErrorCode = boost::system::error_code;
  struct Refusal {
    int status = 0;  // 0: none
    std::string_view message;
    int retryAfterSeconds = 0;
  };

  MOXAuthoringHttpRequestParser(std::size_t iMaxHeaderBytes, std::size_t iMaxBodyBytes,
                                MOXAuthoringByteBudget* iBudget);

  // Parses what iBytes holds and gives how many bytes of it are taken; oError: need_more, or why
  // the request cannot be read on (then Refused says how to answer).
  std::size_t Feed(std::string_view iBytes, ErrorCode& oError);
  // How to answer a request that Feed (or the connection's reading) ended with iError.
  Refusal Refused(const ErrorCode& iError) const;

  std::string_view Method() const { return mMethod; }
  std::string_view Target() const { return mTarget; }
  unsigned Version() const { return mVersion; }
  // HTTP/1.0 with a Transfer-Encoding: answered, then the connection ends.
  bool EndsConnection() const { return mEndsConnection; }
  // The first header field named iName (case-insensitive); null when none.
  const std::string* Field(std::string_view iName) const;
  // The request as the handler sees it; valid while this parser lives.
  MOXAuthoringHttpRequest Request();

 private:
  using View = boost::beast::string_view;
  void on_request_impl(boost::beast::http::verb, View iMethod, View iTarget, int iVersion, ErrorCode& oError) override;
  void on_response_impl(int, View, int, ErrorCode&) override {}
  void on_field_impl(boost::beast::http::field, View iName, View iValue, ErrorCode& oError) override;
  void on_header_impl(ErrorCode& oError) override;
  void on_body_init_impl(const boost::optional<std::uint64_t>& iLength, ErrorCode& oError) override;
  std::size_t on_body_impl(View iBytes, ErrorCode& oError) override;
  void on_chunk_header_impl(std::uint64_t iSize, View iExtensions, ErrorCode& oError) override;
  std::size_t on_chunk_body_impl(std::uint64_t iLeft, View iBytes, ErrorCode& oError) override;
  void on_finish_impl(ErrorCode&) override {}

  // Counts iBytes more of the header; false, with the refusal set, past the limit or the budget.
  bool TakeHeaderBytes(std::size_t iBytes, ErrorCode& oError);
  // Appends to the body, holding what it grows by; false, with the refusal set, past the budget.
  bool Append(std::string_view iBytes, ErrorCode& oError);
  void Refuse(int iStatus, std::string_view iMessage, ErrorCode& oError, int iRetryAfter = 0);
  // A chunk line or trailer line among iPending ends in a bare LF.
  bool BareLineFeed(std::string_view iPending);

  std::size_t mMaxHeaderBytes;
  std::size_t mMaxBodyBytes;
  MOXAuthoringByteBudget::Hold mHold;
  std::size_t mHeaderBytes = 0;  // the header's bytes so far, then its chunk extensions and trailers
  char mLastHeaderByte = 0;
  std::string mMethod;
  std::string mTarget;
  unsigned mVersion = 0;
  std::vector<std::pair<std::string, std::string>> mFields;
  std::optional<std::uint64_t> mLength;
  std::uint64_t mChunkLeft = 0;  // of the chunk being read; 0 between chunks
  std::size_t mTaken = 0;        // bytes parsed so far
  std::size_t mScannedTo = 0;    // bytes looked at for a bare LF so far
  std::string mBody;
  std::size_t mBodyHeld = 0;  // what the body's buffer holds of the budget
  bool mEndsConnection = false;
  Refusal mRefusal;
};
