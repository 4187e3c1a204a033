#pragma once

class MOXDqReport;
class MOXDqReportWeights;

// Which check of the content made each outcome of a rebuilt tree, so that each outcome carries the
// weight the content records for that very check: the tree holds the outcomes but not where they came
// from. The rebuild walks the content in order; each element's checks go to the node its key's walk
// ends on (the last id it could place: an id the session does not hold leaves the checks on the node
// before it, a key that places none on the node the key before it ended on), and a check key met again
// in an element takes the check found for it before, whatever its own title says. So a node's outcomes
// are, in order, the checks of the elements that end on it whose titles the profile names. An outcome
// that cannot be told so (a tree the walk's reading does not foresee) is weighed by its element's id
// and title, in content order.
class MOXDqReportOrigins {
 public:
  // Gives every check of ioReport (every node closed) its weight and tallies the report again.
  static void Weigh(MOXDqReportWeights& ioWeights, MOXDqReport& ioReport);
};
