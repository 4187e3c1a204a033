/*
 * Keeps the table of report formats and derives the lookup by name, the list of names and the
 * phrase for people from it, so a new row reaches all three.
 */
#include "MOXDqReportFormat.h"

#include "MOXDqReportHtml.h"
#include "MOXDqReportJson.h"
#include "MOXDqReportJunit.h"
#include "MOXDqReportSarif.h"
#include "MOXDqReportText.h"

const std::vector<MOXDqReportFormat>& MOXDqReportFormat::All() {
  static const std::vector<MOXDqReportFormat> formats = {
      {"text", false, &MOXDqReportText::Write},
      {"json", false, &MOXDqReportJson::Write},
      {"sarif", false, &MOXDqReportSarif::Write},
      {"junit", false, &MOXDqReportJunit::Write},
      {"html", true, &MOXDqReportHtml::Write},
  };
  return formats;
}

const MOXDqReportFormat* MOXDqReportFormat::Find(std::string_view iName) {
  for (const MOXDqReportFormat& format : All())
    if (iName == format.name) return &format;
  return nullptr;
}

std::vector<std::string> MOXDqReportFormat::Names() {
  std::vector<std::string> names;
  for (const MOXDqReportFormat& format : All()) names.emplace_back(format.name);
  return names;
}

std::string MOXDqReportFormat::Listed() {
  const std::vector<std::string> names = Names();
  std::string listed;
  // With five names, i = 1 to 3 put ", " in front and i = 4 puts " or "; two names give "a or b",
  // and one name stands alone.
  for (std::size_t i = 0; i < names.size(); ++i)
    listed += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return listed;
}
