#pragma once
#include <string>
#include <string_view>
#include "MOXHostExport.h"
#include "MOXResult.h"

// What the last HTTP exchange of the calling thread came to, for a host program's messages to its
// user. Request headers are never kept (they carry the security context), and the address is kept
// without any user information.
class MOXHOST_API MOXHttpExchangeDetail {
 public:
  MOXResult Code = MOX_S_OK;
  bool Sent = false;        // false when the request was refused before anything was sent
  long HTTPStatus = 0;      // 0 when no answer came
  std::string Method;       // "POST" or "PUT"
  std::string URL;
  std::string Error;        // the transport's own words, or why the request was refused
  std::string Refusal;      // the start of the answer body when the server refused (HTTP 400 or above)

  static constexpr std::size_t kRefusalBytes = 512;

  // The calling thread's last exchange; empty (Code 0, no URL) before the first one.
  static const MOXHttpExchangeDetail& Last() noexcept;
  static void Record(MOXHttpExchangeDetail iDetail);
  // The same with the address given apart (iDetail's is not read), written into the room the
  // thread's record already has: one string fewer made and freed per exchange.
  static void Record(MOXHttpExchangeDetail iDetail, std::string_view iURL);
  static void Clear() noexcept;

  // One line for a person, as the result code table words it: "cannot reach URL: Connection
  // refused", "the server refused the request (HTTP 404) at URL"... Empty for a success.
  std::string Describe() const;
  // The same, with what the server said of its refusal in place of the address ("" keeps it).
  std::string Describe(std::string_view iServerWords) const;
  // The address without "user:password@".
  static std::string WithoutUserInfo(const std::string& iURL);
};
