/*
 * Turns one request into one complete answer. Handle splits the target, then refuses in a fixed
 * order: a foreign host, a method other than GET, an address that cannot be decoded. What passes
 * is matched by the number and text of its segments, static files first as they need no results.
 * For a page, one model is built from the shared data source and written either as HTML or as
 * JSON, so the two cannot disagree. Failures while building or writing a model arrive as
 * exceptions and become problem answers in the form the client asked for.
 */
#include "MOXDqUiSite.h"

#include <sstream>

#include "MOXDqReportFormat.h"
#include "MOXDqUiHtml.h"
#include "MOXDqUiJson.h"
#include "MOXDqUiPages.h"
#include "MOXDqUiStatic.h"
#include "MOXDqUiText.h"

namespace {

using Answer = MOXDqUiSite::Answer;

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kJson = "application/json";

// Handle's answers all start here, so the headers below also go out with problems, static files
// and downloads. A caller that needs one more, such as Allow, appends it to the result.
Answer Made(int iStatus, std::string iContentType, std::string iBody) {
  Answer answer;
  answer.status = iStatus;
  answer.contentType = std::move(iContentType);
  answer.body = std::move(iBody);
  answer.headers = {{"Content-Security-Policy", MOXDqUiSite::kPolicy},
                    {"X-Content-Type-Options", "nosniff"},
                    {"Referrer-Policy", "no-referrer"},
                    // Every answer is read anew: a result deleted elsewhere must not live on in a cache.
                    {"Cache-Control", "no-store"}};
  return answer;
}

// A page or its JSON twin, from the one model.
template <typename Model>
Answer Serve(bool iJson, const Model& iModel, std::string (*iTwin)(const Model&),
             std::string (*iPage)(const Model&, const MOXDqUiHtml::Frame&), MOXDqUiHtml::Frame iFrame) {
  // The JSON twin gets no frame. The page carries the model's stamp in its frame, and the script
  // compares that with the stamp of later twins to see whether anything changed.
  if (iJson) return Made(200, kJson, iTwin(iModel));
  iFrame.stamp = iModel.stamp;
  return Made(200, kHtml, iPage(iModel, iFrame));
}

// A name fit for a downloaded file: letters, digits, '-', '_' and '.' kept, anything else '_'.
std::string FileName(const std::string& iName, const std::string& iRevision, std::string_view iSuffix) {
  std::string file = "moxdq-";
  for (const char c : iName + "-" + iRevision) {
    // The test is per byte, so a letter that takes two bytes in UTF-8 becomes two underscores. No
    // quote or line break gets through, which matters because the result is put inside a quoted
    // header value.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    file += plain ? c : '_';
  }
  return file.append(iSuffix);
}

// The path's segments, each decoded; nothing when one cannot be.
std::optional<std::vector<std::string>> Segments(std::string_view iPath) {
  std::vector<std::string> segments;
  while (!iPath.empty()) {
    // Slashes are skipped one at a time, so empty segments vanish: "/object//42/" gives "object"
    // and "42".
    if (iPath.front() == '/') {
      iPath.remove_prefix(1);
      continue;
    }
    const std::size_t end = iPath.find('/');
    // Decoding comes after the split, so a name sent as "a%2Fb" stays one segment, "a/b". A '+' is
    // left as it is, since only form queries use it for a space.
    auto segment = MOXDqUiText::Decode(iPath.substr(0, end), false);
    if (!segment) return std::nullopt;
    segments.push_back(std::move(*segment));
    iPath = end == std::string_view::npos ? std::string_view() : iPath.substr(end);
  }
  return segments;
}

bool WantsJson(std::string_view iAccept) {
  const std::size_t json = iAccept.find("application/json");
  const std::size_t html = iAccept.find("text/html");
  // The type named first wins and q weights are not read. With neither named the answer is HTML.
  return json != std::string_view::npos && (html == std::string_view::npos || json < html);
}

}  // namespace

// ioData is kept by reference, so it must outlive the site.
MOXDqUiSite::MOXDqUiSite(MOXDqUiData& ioData, Settings iSettings) : mData(ioData), mSettings(std::move(iSettings)) {}

MOXDqUiSite::Answer MOXDqUiSite::Handle(const Request& iRequest) {
  const std::string_view target = iRequest.target;
  const std::string_view path = target.substr(0, target.find('?'));
  // Without a '?', path is the whole target and the query is empty. For "/checks?x=1", path takes
  // 7 characters and the query starts at index 8.
  const std::string_view query = path.size() < target.size() ? target.substr(path.size() + 1) : std::string_view();
  std::optional<std::vector<std::string>> segments = Segments(path);
  bool json = WantsJson(iRequest.accept);
  // The prefix asks for JSON whatever the Accept header says. Once it is dropped, both forms of an
  // address run through the same matching below.
  if (segments && !segments->empty() && segments->front() == "api") {
    json = true;
    segments->erase(segments->begin());
  }
  // The twin's address: what the page's script polls.
  std::string api = "/api";
  // Both "/checks" and "/api/checks" give "/api/checks". The path is used undecoded, so its
  // escapes stay valid when the script requests it.
  api += path.substr(0, 4) == "/api" ? path.substr(4) : path;
  if (!query.empty()) api.append("?").append(query);
  // The JSON form carries the message alone. Only a problem that may pass by itself hands the page
  // an address to poll, and its stamp is left empty.
  const auto problem = [&](int iStatus, const std::string& iHeading, const std::string& iMessage, bool iPoll) {
    if (json) return Made(iStatus, kJson, MOXDqUiJson::Problem(iMessage));
    return Made(iStatus, kHtml, MOXDqUiHtml::Problem(iHeading, iMessage, {iPoll ? api : std::string(), std::string(), iHeading}));
  };

  // The comparison is exact, so a port or a difference in case counts. It comes before everything
  // else, so a refused host does not even get the static files.
  if (!mSettings.hosts.empty()) {
    bool known = false;
    for (const std::string& host : mSettings.hosts) known = known || host == iRequest.host;
    if (!known) return problem(403, "Not this dashboard", "this dashboard answers requests for " + mSettings.hosts.front() + " only", false);
  }
  if (iRequest.method != "GET") {
    Answer answer = problem(405, "Pages only read", "the dashboard only reads: GET is the one method it answers", false);
    answer.headers.emplace_back("Allow", "GET");
    return answer;
  }
  if (!segments) return problem(400, "Not an address", "the address holds a % that is not followed by two hex digits", false);
  // Segments holds a value from here on, as the line above has returned otherwise.
  const std::vector<std::string>& at = *segments;
  const std::map<std::string, std::string> pairs = MOXDqUiText::Query(query);

  if (at.size() == 2 && at[0] == "static" && at[1] == "ui.css") return Made(200, "text/css; charset=utf-8", std::string(MOXDqUiStatic::Style()));
  if (at.size() == 2 && at[0] == "static" && at[1] == "ui.js")
    return Made(200, "text/javascript; charset=utf-8", std::string(MOXDqUiStatic::Script()));

  // Handlers are tried from the top, so the two specific ones must stay ahead of std::exception,
  // which would turn a missing object or a bad query into a 502.
  try {
    if (at.empty()) {
      const MOXDqUiPages::Overview model = MOXDqUiPages::BuildOverview(mData, pairs);
      // The empty second value is the stamp, which Serve fills in. The third is the subject, which
      // the script puts in front of "is gone" when the twin answers 404.
      return Serve(json, model, &MOXDqUiJson::Overview, &MOXDqUiHtml::Overview, {api, {}, "the overview"});
    }
    if (at.size() == 1 && at[0] == "checks") {
      const MOXDqUiPages::ChecksPage model = MOXDqUiPages::BuildChecks(mData);
      return Serve(json, model, &MOXDqUiJson::Checks, &MOXDqUiHtml::Checks, {api, {}, "the checks page"});
    }
    if (at.size() == 2 && at[0] == "object") {
      const MOXDqUiPages::ObjectPage model = MOXDqUiPages::BuildObject(mData, at[1]);
      return Serve(json, model, &MOXDqUiJson::Object, &MOXDqUiHtml::Object, {api, {}, model.object.label});
    }
    if (at.size() == 3 && at[0] == "object" && at[2] == "compare") {
      const MOXDqUiPages::ComparePage model = MOXDqUiPages::BuildCompare(mData, at[1], pairs);
      return Serve(json, model, &MOXDqUiJson::Compare, &MOXDqUiHtml::Compare,
                   {api, {}, "the comparison on " + model.object.label});
    }
    if (at.size() == 5 && at[0] == "object" && at[2] == "result") {
      // For "/object/42/result/Wing/B", the arguments are "42", "Wing" and "B".
      const MOXDqUiPages::ResultPage model = MOXDqUiPages::BuildResult(mData, at[1], at[3], at[4], pairs);
      const std::string& shown = model.result.title.empty() ? model.result.name : model.result.title;
      return Serve(json, model, &MOXDqUiJson::Result, &MOXDqUiHtml::Result, {api, {}, "result “" + shown + "”"});
    }
    if (at.size() == 6 && at[0] == "object" && at[2] == "result") {
      // The downloads: moxdq report's own writers, from the same model.
      struct Download {
        const char* file;
        const char* format;
        const char* contentType;
      };
      static constexpr Download kDownloads[] = {{"report.sarif", "sarif", "application/sarif+json"},
                                                {"report.junit.xml", "junit", "application/xml"},
                                                {"report.json", "json", "application/json"},
                                                {"report.html", "html", "text/html; charset=utf-8"}};
      for (const Download& download : kDownloads) {
        if (at[5] != download.file) continue;
        const MOXDqReportFormat* format = MOXDqReportFormat::Find(download.format);
        // Leaving the loop ends at the 404 below, as does a file name that is not in the table.
        if (!format) break;
        const MOXDqUiPages::ResultPage model = MOXDqUiPages::BuildResult(mData, at[1], at[3], at[4], {});
        // A copy for each request: history is appended to it, and on the shared settings the
        // points would pile up from one download to the next.
        MOXDqReportOptions options = mSettings.reportOptions;
        if (format->showsHistory)
          for (const MOXDqUiPages::Point& point : model.history)
            options.history.push_back({point.result.name, point.result.revision, point.result.created, point.figures.Score()});
        std::ostringstream out;
        format->write(model.report, options, out);
        Answer answer = Made(200, download.contentType, std::move(out).str());
        const std::string_view file = download.file;
        // Dropping the 6 characters of "report" leaves the suffix: "report.junit.xml" for Wing,
        // revision B, is saved as "moxdq-Wing-B.junit.xml".
        answer.headers.emplace_back("Content-Disposition", "attachment; filename=\"" +
                                                               FileName(model.result.name, model.result.revision, file.substr(6)) + "\"");
        return answer;
      }
    }
    return problem(404, "Not found", "the dashboard has no page at " + std::string(path), false);
  } catch (const MOXDqUiPages::NotFound& e) {
    return problem(404, "Not found", e.what(), false);
  } catch (const MOXDqUiPages::BadQuery& e) {
    return problem(400, "Cannot show this", e.what(), false);
  } catch (const std::exception& e) {
    // The server (or the plugin) failed: said on a page that keeps polling, and the dashboard stays up.
    return problem(502, "The results cannot be read", "the PLM server at " + mData.Server() + " cannot be read: " + e.what(), true);
  }
}
