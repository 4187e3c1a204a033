#include "MOXAsyncTasksServices_NG.h"
#include <cctype>
#include <memory>
#include <string>
#include <string_view>
#include "MOXAsyncTaskRegistry.h"
#include "MOXHttpCurlTransport.h"
#include "MOXHttpExchangeDetail.h"

namespace {

// Request type 1 is a PUT; every other type a POST.
const char* MethodOf(std::int32_t iRequestType) { return iRequestType == 1 ? "PUT" : "POST"; }

bool StartsWithNoCase(std::string_view iText, std::string_view iPrefix) {
  if (iText.size() < iPrefix.size()) return false;
  for (std::size_t i = 0; i < iPrefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(iText[i])) != iPrefix[i]) return false;
  return true;
}

// One search for each byte: find_first_of looks for both at every byte of the text.
bool HoldsLineBreak(std::string_view iText) noexcept {
  return iText.find('\r') != std::string_view::npos || iText.find('\n') != std::string_view::npos;
}

// Why the request must not be sent, or empty when it may be.
std::string Refusal(const MOXAsyncHttpRequest::Params& iParams) {
  if (!StartsWithNoCase(iParams._URL, "http://") && !StartsWithNoCase(iParams._URL, "https://"))
    return "only http and https addresses are used";
  if (HoldsLineBreak(iParams._URL)) return "the address holds a line break";
  for (const MOXUnicodeString& line : iParams._RequestHeaders)
    if (HoldsLineBreak(line.View())) return "a header line holds a line break";
  return {};
}

// Runs the exchange of iParams, or refuses it; what came of it goes into ioDetail. The result is
// made in its caller's place, not copied there (its texts would be copied again).
MOXAsyncHttpRequest::Result Run(const MOXAsyncHttpRequest::Params& iParams, bool iKeepBody,
                                MOXHttpExchangeDetail& ioDetail) {
  const std::string refusal = Refusal(iParams);
  if (!refusal.empty()) {
    ioDetail.Code = MOX_E_HTTP_REFUSED;
    ioDetail.Error = refusal;
    return MOXAsyncHttpRequest::Result(ioDetail.Code, 0, nullptr, {}, {});
  }
  MOXHttpCurlTransport::Exchange exchange;
  exchange.Method = ioDetail.Method.c_str();
  exchange.URL = iParams._URL;
  exchange.Headers = iParams._RequestHeaders;
  exchange.Body = iParams._PostArgument;
  exchange.KeepBody = iKeepBody;
  exchange.Options = MOXHttpOptions::FromHostArguments();
  MOXHttpCurlTransport::Perform(exchange);

  ioDetail.Sent = exchange.Code != MOX_E_HTTP_REFUSED || exchange.HTTPStatus != 0;
  ioDetail.Code = exchange.Code;
  ioDetail.HTTPStatus = exchange.HTTPStatus;
  ioDetail.Error = exchange.Error;
  if (exchange.HTTPStatus >= 400) ioDetail.Refusal = exchange.Answer.substr(0, MOXHttpExchangeDetail::kRefusalBytes);
  MOXSysMultiBuffer* body = nullptr;
  if (!exchange.Answer.empty()) body = new MOXSysMultiBuffer(std::move(exchange.Answer));
  if (!body && !exchange.Answer.empty() && MOXSucceeded(ioDetail.Code)) ioDetail.Code = MOX_E_OUTOFMEMORY;
  // The result holds its own reference: this one goes once the result is made.
  const std::unique_ptr<MOXSysMultiBuffer, void (*)(MOXSysMultiBuffer*)> held(body, [](MOXSysMultiBuffer* iBody) {
    if (iBody) iBody->Release();
  });
  return MOXAsyncHttpRequest::Result(ioDetail.Code, exchange.HTTPStatus, body, std::move(exchange.ContentType),
                                     std::move(exchange.EffectiveURL));
}

}  // namespace

MOXResult MOXAsyncTasksServices_NG::StartAsyncTaskAndWait(const MOXUuid& iTaskId) {
  MOXAsyncTaskRegistry::Task task;
  if (!MOXAsyncTaskRegistry::OfThisThread().Take(iTaskId, task)) return MOX_E_FAIL;
  const MOXAsyncHttpRequest::Params& params = task.request->GetParams();

  MOXHttpExchangeDetail detail;
  detail.Method = MethodOf(params._RequestType);

  MOXAsyncTaskContext_NG::Extension extension{Run(params, task.request->_KeepFullAnswer, detail)};
  const MOXResult code = detail.Code;
  MOXHttpExchangeDetail::Record(std::move(detail), params._URL);

  MOXAsyncTaskContext_NG context;
  context.RequestType = MOXAsyncRequest_HTTP;
  context._CtxExtension = &extension;
  context.TaskId = &iTaskId;
  if (task.callBack) {
    task.callBack->OnTaskCompleted(context);
    task.callBack->Release();
  }
  task.request->Release();
  return code;
}
