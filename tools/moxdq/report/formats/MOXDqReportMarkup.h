#pragma once
// Markup gathered in a MOXDqReportOutput: raw markup as it is, every outside text escaped. The core of
// the HTML report's page, the JUnit document and the dashboard's pages; Self is the writer built on
// it, so that a chain of calls keeps the writer's own operations.
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "MOXDqReportOutput.h"
#include "MOXDqReportParts.h"
#include "MOXTextEscape.h"

template <class Self>
class MOXDqReportMarkup {
 public:
  // Null: the bytes stay in Bytes().
  explicit MOXDqReportMarkup(std::ostream* oOut) : mOut(oOut) {}

  Self& operator<<(std::string_view iRaw) {
    mOut << iRaw;
    return Me();
  }
  Self& operator<<(char iByte) {
    mOut << iByte;
    return Me();
  }
  // Character data or an attribute value (always written between double quotes).
  Self& Text(std::string_view iText) {
    MOXTextEscape::Markup(mOut.Text(), iText);
    mOut.FlushIfLarge();
    return Me();
  }
  Self& Number(long long iValue) {
    mOut.Integer(iValue);
    return Me();
  }
  // iValue with one digit after the point.
  Self& Fixed(double iValue) {
    mOut.Fixed(iValue, 1);
    return Me();
  }
  // The parts between iCuts (MOXDqReportParts::Cuts) as iLay(markup, part) writes them: here when
  // there is one, else each into a markup of its own on a few threads, handed on in order.
  template <typename Lay>
  Self& InParts(const std::vector<int>& iCuts, Lay&& iLay) {
    if (iCuts.size() <= 2) {
      if (iCuts.size() == 2) iLay(Me(), std::size_t{0});
      return Me();
    }
    MOXDqReportParts::Run(
        iCuts.size() - 1,
        [&](std::size_t iPart) {
          Self part(nullptr);
          iLay(part, iPart);
          return part.Take();
        },
        [&](const std::string& iLaid) { mOut.Hand(iLaid); });
    return Me();
  }
  const std::string& Bytes() noexcept { return mOut.Text(); }
  void Flush() { mOut.Flush(); }

 protected:
  // The bytes written so far, taken out (only without a stream).
  std::string Take() noexcept { return std::move(mOut.Text()); }

 private:
  Self& Me() noexcept { return static_cast<Self&>(*this); }

  MOXDqReportOutput mOut;
};
