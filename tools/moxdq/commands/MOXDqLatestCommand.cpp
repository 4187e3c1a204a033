// latest: the newest of the results attached to an object, as the library chooses it (of equal
// dates, the first the server lists: the first attached).
#include "MOXDqCommand.h"
#include "MOXDqContext.h"
#include "MOXDqQuery.h"

namespace {
int Run(const MOXDqQuery::Options& iOptions, MOXDqContext& ioContext) { return MOXDqQuery::Run(iOptions, ioContext, true); }
}  // namespace

MOXDQ_DEFINE_COMMAND(Latest, "latest", "show the newest result attached to an object", &MOXDqQuery::Declare, &Run)
