#pragma once
// The JSON writer the report formats share: pretty-printed to the stream in pieces, every text made
// valid UTF-8 first and each piece passed through the caller's filter (moxdq's escaping of texts that
// could steer a terminal) before it goes out.
#include <rapidjson/prettywriter.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "MOXDqReport.h"
#include "MOXDqReportEscape.h"
#include "MOXDqReportJson.h"

class MOXDqReportJsonWriter {
 public:
  // The output stream RapidJSON writes to: pieces of about 64 KiB, each cut before an ASCII byte so
  // that no UTF-8 sequence is split between two.
  class Pieces {
   public:
    using Ch = char;
    Pieces(std::ostream& oOut, const MOXDqReportJson::Filter& iFilter) : mOut(oOut), mFilter(iFilter) {}
    void Put(char iByte) {
      if (mPiece.size() >= kPiece && static_cast<unsigned char>(iByte) < 0x80) Flush();
      mPiece += iByte;
    }
    void Flush() {
      if (mFilter) mOut << mFilter(mPiece);
      else mOut << mPiece;
      mPiece.clear();
    }

   private:
    static constexpr std::size_t kPiece = 64 * 1024;
    std::ostream& mOut;
    const MOXDqReportJson::Filter& mFilter;
    std::string mPiece;
  };

  MOXDqReportJsonWriter(std::ostream& oOut, const MOXDqReportJson::Filter& iFilter)
      : mStream(oOut, iFilter), mWriter(mStream) {
    mWriter.SetIndent(' ', 2);
  }

  rapidjson::PrettyWriter<Pieces>& Raw() { return mWriter; }

  void Key(const char* iName) { mWriter.Key(iName); }
  void Text(std::string_view iText) {
    if (MOXDqReportEscape::IsUtf8(iText)) {
      mWriter.String(iText.data(), static_cast<rapidjson::SizeType>(iText.size()));
      return;
    }
    const std::string valid = MOXDqReportEscape::Utf8(iText);
    mWriter.String(valid.data(), static_cast<rapidjson::SizeType>(valid.size()));
  }
  void Text(const char* iName, std::string_view iText) {
    Key(iName);
    Text(iText);
  }
  void Number(const char* iName, long long iValue) {
    Key(iName);
    mWriter.Int64(iValue);
  }
  // Null when there is no value.
  void Score(const char* iName, const std::optional<double>& iScore) {
    Key(iName);
    if (iScore) mWriter.Double(*iScore);
    else mWriter.Null();
  }
  // The counts of a tally as members of the open object.
  void Counts(const MOXDqReport::Tally& iTally) {
    Number("passed", iTally.passed);
    Number("failed", iTally.failed);
    Number("other", iTally.other);
    Number("passedWeight", iTally.passedWeight);
    Number("failedWeight", iTally.failedWeight);
    Number("otherWeight", iTally.otherWeight);
    Number("judgedWeight", iTally.JudgedWeight());
  }
  void Flush() { mStream.Flush(); }

 private:
  Pieces mStream;
  rapidjson::PrettyWriter<Pieces> mWriter;
};
