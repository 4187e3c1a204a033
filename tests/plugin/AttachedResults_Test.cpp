// The attached results query: the "print" request, the answer read line by line into results, and
// what happens when the answer is empty, cut short or the call fails.
#include "AttachedResultsFixture.h"
#include "MOXNullHandleError.h"

using AttachedResults = AttachedResultsTest;

// Both the element and its reference are passed, and the body must carry "REF" and not "EL-7":
// when a reference is given, it is the object that is queried. The answer is empty because only
// the request and the first traces matter here, so the return code is left to
// ReturnsOneForAnEmptyAnswerOnlyWhenTheCallSucceeded.
TEST_F(AttachedResults, SendsThePrintBodyForTheReferenceAndTracesIt) {
  Serve("");
  MOXListValMOXIDesignQualityResult_var list;
  List(mElement, mReference, "", list);

  const auto requests = mHttp.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& request = requests[0];
  EXPECT_EQ(request.Method, "POST");
  EXPECT_EQ(request.Path, "/kpi/designquality/authoring");
  EXPECT_EQ(request.Header("SecurityContext"), "Leader.OrgA.SpaceA");
  // The loop leaves a comma after the last select, which expected.back() then turns into the
  // closing bracket. The bodies are compared as text, so the order of the selects and of the keys
  // counts.
  std::string expected = R"({"action":"print","delimiter":"default","id":"REF","type":"PLMCoreReference","select":[)";
  for (const std::string& select : AttachedSelects()) expected += "\"" + select + "\",";
  expected.back() = ']';
  expected += "}";
  EXPECT_EQ(request.Body, expected);
  // Ends the test before the indexing below if fewer than three lines were traced. The first trace
  // is the bare prefix, which QueryTraces cuts down to an empty string.
  ASSERT_GE(QueryTraces().size(), 3u);
  EXPECT_EQ(QueryTraces()[0], "");
  EXPECT_EQ(QueryTraces()[1], " Sending request" + expected);
  EXPECT_EQ(QueryTraces()[2], " result : ");
}

// Lines come grouped by select, eight groups with one line per result in each: of sixteen lines, 0
// and 1 are the names, 2 and 3 the revisions, and so on to 14 and 15, the titles. The number of
// results is the line count divided by eight, rounded down: 17 lines give 2 and 9 give 1, with one
// line left over in both cases.
TEST_F(AttachedResults, ReadsEachResultFromItsLineInEveryGroup) {
  AttachedRecord first{"n1", "A", "12/22/2026 1:05:09 PM", "jdoe", "{\"a\":1}", "w1", "First"};
  AttachedRecord second{"n2", "B", "1/5/2026 11:00:00 AM", "mmax", "{}", "w2", "Second"};
  const struct {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::vector<std::string>> results;  // name, revision, date, owner, content, weak ref, title
  } cases[] = {
      {"eight lines", LinesOf({first}),
       {{"n1", "A", "2026-12-22 13:05:09", "jdoe", "{\"a\":1}", "w1", "First"}}},
      {"sixteen lines: only the last title loses its final character", LinesOf({first, second}),
       {{"n1", "A", "2026-12-22 13:05:09", "jdoe", "{\"a\":1}", "w1", "First"},
        {"n2", "B", "2026-01-05 11:00:00", "mmax", "{}", "w2", "Second"}}},
      {"seventeen lines: the last is passed over",
       [&] {
         // The extra line must not widen the groups. If 17 lines were taken as groups of three,
         // the first revision line would be read as a third name and the values after it would
         // shift.
         auto lines = LinesOf({first, second});
         lines.push_back(ValueLine(1, "n3"));
         return lines;
       }(),
       {{"n1", "A", "2026-12-22 13:05:09", "jdoe", "{\"a\":1}", "w1", "First"},
        {"n2", "B", "2026-01-05 11:00:00", "mmax", "{}", "w2", "Second"}}},
      {"a final separator: the empty piece after it is a ninth line, traced and passed over",
       [&] {
         auto lines = LinesOf({first});
         lines.push_back("");
         return lines;
       }(),
       {{"n1", "A", "2026-12-22 13:05:09", "jdoe", "{\"a\":1}", "w1", "First"}}},
      {"empty values", {ValueLine(1, ""), ValueLine(2, ""), ValueLine(3, ""), ValueLine(4, ""), ValueLine(5, ""),
                        ValueLine(6, ""), ValueLine(7, ""), ValueLine(8, "")},
       {{"", "", "default", "", "", "", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The trace gathers lines across calls, so without this the line traces of earlier cases would
    // be compared with this case's lines too.
    mTrace.Clear();
    Serve(AnswerOfLines(c.lines));
    MOXListValMOXIDesignQualityResult_var list;
    EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
    ASSERT_EQ(list.Size(), static_cast<int>(c.results.size()));
    for (int i = 1; i <= list.Size(); ++i) {
      // The list counts from 1 and the expected vector from 0.
      const auto& want = c.results[static_cast<std::size_t>(i - 1)];
      EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetName), want[0]);
      EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetRevision), want[1]);
      EXPECT_EQ(Date(list[i]), want[2]);
      EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetOwnerName), want[3]);
      EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetDesignQualityResultContent), want[4]);
      EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetPLMProfileWeakRef), want[5]);
      EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetTitle), want[6]);
      // Neither the profile name nor the context comes from the answer.
      EXPECT_EQ(Get(list[i], &MOXIDesignQualityResult::GetProfileName), "");
    }
    // One trace per line, used or not, then the count.
    const auto traces = QueryTraces();
    std::vector<std::string> lineTraces;
    // Keeps what follows " line : ", which is eight characters long. The first three traces and
    // the count do not begin with it and drop out.
    for (const std::string& line : traces) {
      if (line.rfind(" line : ", 0) == 0) lineTraces.push_back(line.substr(8));
    }
    std::vector<std::string> sent = c.lines;
    // Comparing whole vectors checks the order of the lines and their number as well as their
    // text, so a leftover line that gives no result must still be traced.
    EXPECT_EQ(lineTraces, sent);
    ASSERT_FALSE(traces.empty());
    EXPECT_EQ(traces.back(), " - Number of results " + std::to_string(c.results.size()));
  }
}

// One line divided by eight gives no result, yet the call succeeds and empties the list. An empty
// answer differs: it returns MOX_S_FALSE and leaves the list as it was. The five traces are the
// entry, the request, the answer, the single line and the count.
TEST_F(AttachedResults, TakesAnAnswerWithoutSeparatorAsOneLineAndFindsNothing) {
  Serve("\"no separator here\"");
  MOXListValMOXIDesignQualityResult_var list;
  list.Append(Named("earlier"));
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  EXPECT_EQ(list.Size(), 0);  // no filter: the list is replaced
  const auto traces = QueryTraces();
  ASSERT_EQ(traces.size(), 5u);
  EXPECT_EQ(traces[3], " line : \"no separator here\"");
  EXPECT_EQ(traces[4], " - Number of results 0");
}

TEST_F(AttachedResults, SplitsOnlyAtBackslashAndNNotAtLineFeeds) {
  // A line feed is ordinary text; so is a backslash before anything but n.
  AttachedRecord record{"n1", "A", "1/5/2026 1:00:00 PM", "jdoe", "{\n  \"a\": \"x\\ty\"\n}", "w", "T"};
  Serve(AnswerOf({record}));
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  ASSERT_EQ(list.Size(), 1);
  EXPECT_EQ(Get(list[1], &MOXIDesignQualityResult::GetDesignQualityResultContent), record.content);
  EXPECT_EQ(Get(list[1], &MOXIDesignQualityResult::GetTitle), "T");
}

// The date is read as month, day, year. PM adds twelve to hours 1 to 11, so 1:02:03 PM is
// 13:02:03, while 12 PM stays 12 and 12 AM becomes 0. A date that cannot be read does not fail the
// query: the result is still listed and the call returns MOX_S_OK. Among the impossible dates,
// 2/29/2027 falls in a year that is not a leap year, and 99999999999 does not fit in 32 bits.
TEST_F(AttachedResults, ReadsTheModificationDateOnATwelveHourClock) {
  const struct {
    const char* text;
    const char* date;
  } cases[] = {
      {"1/5/2026 1:02:03 PM", "2026-01-05 13:02:03"},
      {"1/5/2026 11:59:59 PM", "2026-01-05 23:59:59"},
      {"1/5/2026 12:30:00 PM", "2026-01-05 12:30:00"},
      {"1/5/2026 11:00:00 AM", "2026-01-05 11:00:00"},
      {"1/5/2026 12:00:00 AM", "2026-01-05 00:00:00"},  // midnight, not noon
      {"1/5/2026 12:45:10 AM", "2026-01-05 00:45:10"},
      {"1/5/2026 7:08:09", "2026-01-05 07:08:09"},       // no marker: the hour as read
      {"1/5/2026 7:08:09 pm", "2026-01-05 07:08:09"},    // the marker in lower case is not one
      {"12-31-1999 23.59.58 XM", "1999-12-31 23:59:58"}, // any separator; an unknown word
      {"  2/3/2027   4:05:06   PM  ", "2027-02-03 16:05:06"},
      // Unreadable or impossible: the result keeps its default creation date.
      {"", "default"},
      {"yesterday", "default"},
      {"1/5/2026", "default"},
      {"1/5/2026 7:08", "default"},
      {"13/5/2026 1:00:00 AM", "default"},
      {"2/29/2027 1:00:00 AM", "default"},
      {"1/5/2026 13:00:00 PM", "default"},
      {"1/5/2026 1:60:00 AM", "default"},
      {"99999999999/5/2026 1:00:00 AM", "default"},
  };
  for (const auto& c : cases) {
    AttachedRecord record;
    record.modified = c.text;
    Serve(AnswerOf({record}));
    MOXListValMOXIDesignQualityResult_var list;
    EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK) << c.text;
    ASSERT_EQ(list.Size(), 1) << c.text;
    EXPECT_EQ(Date(list[1]), c.date) << "[" << c.text << "]";
  }
}

// With no text to read, the return code tells an empty answer from a refusal and from a lost
// connection, and the list is left alone in the three cases. The case that stops the server has to
// come last, because the others need it to answer.
TEST_F(AttachedResults, ReturnsOneForAnEmptyAnswerOnlyWhenTheCallSucceeded) {
  const struct {
    const char* what;
    int status;  // 0: nothing listens
    MOXResult expected;
  } cases[] = {
      {"empty answer", 200, MOX_S_FALSE},
      {"refused with an empty body", 500, MOX_E_HTTP_STATUS},
      {"server gone", 0, MOX_E_HTTP_TRANSPORT},
  };
  for (const auto& c : cases) {
    if (c.status == 0) mHttp.Stop();
    else Serve("", c.status);
    mTrace.Clear();
    MOXListValMOXIDesignQualityResult_var list;
    list.Append(Named("earlier"));
    // Counted after the earlier result is in the list, so that an equal count afterwards means the
    // call left no object behind.
    const std::int64_t liveBefore = MOXBaseUnknown::LiveObjectCount();
    EXPECT_MOXRC(List(mReference, nullptr, "", list), c.expected) << c.what;
    EXPECT_EQ(Names(list), std::vector<std::string>{"earlier"}) << c.what;
    EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), liveBefore) << c.what;
    // The answer is traced, and nothing after it.
    ASSERT_EQ(QueryTraces().size(), 3u) << c.what;
    EXPECT_EQ(QueryTraces()[2], " result : ") << c.what;
  }
}

// A failing status does not stop the answer from being read: with status 500 and a body, the list
// is filled and the failure is still returned. A caller therefore cannot take a failure code to
// mean that the list is unchanged.
TEST_F(AttachedResults, ReadsAnAnswerOfAFailedCallAndReturnsTheFailure) {
  AttachedRecord record;
  record.name = "n1";
  Serve(AnswerOf({record}), 500);
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_E_HTTP_STATUS);
  EXPECT_EQ(Names(list), std::vector<std::string>{"n1"});
}

TEST_F(AttachedResults, FailsWithoutChangingAnythingWhenAValueLineIsShorterThanItsPrefix) {
  const auto lines = LinesOf({AttachedRecord{}, AttachedRecord{}});
  for (std::size_t cut = 0; cut < lines.size(); ++cut) {
    auto shortened = lines;
    // One character short of its prefix: there is no value to cut out.
    const std::size_t group = cut / 2;
    if (group == 2) continue;  // the physical ids, which are not read
    // A prefix is seven characters longer than its select, so six more than the select is the
    // longest line that must still fail.
    shortened[cut] = shortened[cut].substr(0, AttachedSelects()[group].size() + 6);
    Serve(AnswerOfLines(shortened));
    MOXListValMOXIDesignQualityResult_var list;
    list.Append(Named("earlier"));
    const std::int64_t liveBefore = MOXBaseUnknown::LiveObjectCount();
    EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_E_FAIL) << "line " << cut + 1;
    EXPECT_EQ(Names(list), std::vector<std::string>{"earlier"}) << "line " << cut + 1;
    EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), liveBefore) << "line " << cut + 1;
  }
  // A line exactly as long as its prefix holds an empty value; a short extra line is not read.
  auto exact = LinesOf({AttachedRecord{}});
  exact[0] = ValueLine(1, "");
  // This ninth line is shorter than its prefix, but nine lines divided by eight make one result,
  // so it lies beyond the lines that are read and cannot fail the call.
  exact.push_back("x");
  Serve(AnswerOfLines(exact));
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  EXPECT_EQ(Names(list), std::vector<std::string>{""});
}

// A physical id line may hold anything, but it still takes up its place. The owner and title
// checked at the end come from groups after it, so they would be wrong if an empty line were
// dropped when the answer is cut.
TEST_F(AttachedResults, PassesOverShortOrEmptyPhysicalIdLines) {
  AttachedRecord first;
  first.name = "n1";
  first.title = "First";
  AttachedRecord second;
  second.name = "n2";
  second.owner = "o2";
  second.title = "Second";
  const struct {
    const char* what;
    std::string line;
  } cases[] = {{"empty", ""}, {"short", "    to[Design"}, {"one short of its prefix", ValueLine(3, "").substr(1)}};
  for (const auto& c : cases) {
    auto lines = LinesOf({first, second});
    lines[4] = c.line;  // the first result's physical id
    lines[5] = c.line;
    Serve(AnswerOfLines(lines));
    MOXListValMOXIDesignQualityResult_var list;
    ASSERT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK) << c.what;
    EXPECT_EQ(Names(list), (std::vector<std::string>{"n1", "n2"})) << c.what;
    ASSERT_EQ(list.Size(), 2) << c.what;
    EXPECT_EQ(Get(list[2], &MOXIDesignQualityResult::GetOwnerName), "o2") << c.what;
    EXPECT_EQ(Get(list[2], &MOXIDesignQualityResult::GetTitle), "Second") << c.what;
  }
}

// The second case passes a valid element with a reference that is not an instance, and must fail:
// the query does not fall back to the object when the given reference is of no use.
TEST_F(AttachedResults, SendsNothingWhenTheQueriedObjectHasNoPhysicalId) {
  MOXIDesignQualityResult_var notAnInstance = MOXMakeResult();
  auto stray = MOXPLMObject::Make(MOXPLMObject::Kind::Reference, "");
  ASSERT_TRUE(stray);
  const struct {
    const char* what;
    MOXBaseUnknown_var object;
    MOXBaseUnknown_var reference;
  } cases[] = {
      {"object not an instance, no reference", MOXBaseUnknown_var(notAnInstance.get()), nullptr},
      {"reference not an instance", mElement, MOXBaseUnknown_var(notAnInstance.get())},
      {"null object, no reference", nullptr, nullptr},
      {"empty physical id", MOXBaseUnknown_var(MOXIInstance_var(stray.get())), nullptr},
  };
  for (const auto& c : cases) {
    MOXListValMOXIDesignQualityResult_var list;
    list.Append(Named("earlier"));
    EXPECT_MOXRC(List(c.object, c.reference, "", list), MOX_E_FAIL) << c.what;
    EXPECT_EQ(Names(list), std::vector<std::string>{"earlier"}) << c.what;
  }
  // Checked once after the loop, as the server was given no request by any of the cases.
  EXPECT_TRUE(mHttp.Requests().empty());
}

TEST_F(AttachedResults, FailsWithoutAServerAddress) {
  // Overwrites the address that SetUp stored. The server itself keeps running, so an empty request
  // list shows that the query gave up before sending. TearDown clears the argument for the next
  // test.
  HLMSysTSSetArg("Url", "");
  MOXListValMOXIDesignQualityResult_var list;
  list.Append(Named("earlier"));
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_E_FAIL);
  EXPECT_EQ(Names(list), std::vector<std::string>{"earlier"});
  EXPECT_TRUE(mHttp.Requests().empty());
}

// Here the query ends with an exception and not a return code, so a caller that only checks the
// code does not catch it. The list and the object count must still be as before the call.
TEST_F(AttachedResults, EndsWithTheNullHandleErrorWhenAResultCannotBeMade) {
  Serve(AnswerOf({AttachedRecord{}, AttachedRecord{}}));
  MOXListValMOXIDesignQualityResult_var list;
  // Named makes a result of its own, so it runs before the creation fault is set.
  list.Append(Named("earlier"));
  const std::int64_t liveBefore = MOXBaseUnknown::LiveObjectCount();
  MOXHostFaults::SetCreationFault("MOXDesignQualityResult", MOXCreationFault::NoObject);
  EXPECT_THROW(List(mReference, nullptr, "", list), MOXNullHandleError);
  MOXHostFaults::ClearAll();
  EXPECT_EQ(Names(list), std::vector<std::string>{"earlier"});
  EXPECT_EQ(MOXBaseUnknown::LiveObjectCount(), liveBefore);
}

TEST_F(AttachedResults, ReadsAThousandResultsInAnswerOrder) {
  std::vector<AttachedRecord> records(1000);
  const std::string content(10000, 'c');
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].name = "n" + std::to_string(i + 1);
    // The number at the end makes each content differ, so a result that got its neighbour's
    // content shows up. The contents alone come to about ten million characters.
    records[i].content = content + std::to_string(i + 1);
  }
  Serve(AnswerOf(records));
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  ASSERT_EQ(list.Size(), 1000);
  for (int i = 1; i <= list.Size(); ++i) {
    // ASSERT ends the test at the first mismatch, where EXPECT could print up to a thousand
    // contents of ten thousand characters.
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetName), "n" + std::to_string(i));
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetDesignQualityResultContent), content + std::to_string(i));
  }
}

// An answer of many megabytes: every value of every group, the ones after the contents included,
// and every traced line arrive whole.
TEST_F(AttachedResults, ReadsEveryValueOfALargeAnswerWhole) {
  std::vector<AttachedRecord> records(300);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    records[i].name = "n" + n;
    records[i].revision = "R" + n;
    records[i].owner = "owner" + n;
    // Lengths that are no multiple of a page, so that lines begin and end anywhere in one.
    records[i].content = "{\"k\":\"" + std::string(20000 + 37 * i, static_cast<char>('a' + i % 26)) + "\"}" + n;
    records[i].weakRef = "profile" + n;
    records[i].title = "title " + n;
  }
  // Kept in a variable because the same lines are served and later compared with the traces: 300
  // records of eight lines make 2400.
  const std::vector<std::string> lines = LinesOf(records);
  Serve(AnswerOfLines(lines));
  MOXListValMOXIDesignQualityResult_var list;
  EXPECT_MOXRC(List(mReference, nullptr, "", list), MOX_S_OK);
  ASSERT_EQ(list.Size(), 300);
  for (int i = 1; i <= list.Size(); ++i) {
    const AttachedRecord& want = records[static_cast<std::size_t>(i - 1)];
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetName), want.name);
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetRevision), want.revision);
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetOwnerName), want.owner);
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetDesignQualityResultContent), want.content);
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetPLMProfileWeakRef), want.weakRef);
    ASSERT_EQ(Get(list[i], &MOXIDesignQualityResult::GetTitle), want.title);
  }
  std::vector<std::string> lineTraces;
  for (const std::string& line : QueryTraces()) {
    if (line.rfind(" line : ", 0) == 0) lineTraces.push_back(line.substr(8));
  }
  EXPECT_EQ(lineTraces, lines);
}
