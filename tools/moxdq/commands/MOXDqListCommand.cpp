// list: the results attached to an object.
#include "MOXDqCommand.h"
#include "MOXDqContext.h"
#include "MOXDqQuery.h"

namespace {
int Run(const MOXDqQuery::Options& iOptions, MOXDqContext& ioContext) { return MOXDqQuery::Run(iOptions, ioContext, false); }
}  // namespace

MOXDQ_DEFINE_COMMAND(List, "list", "list the results attached to an object", &MOXDqQuery::Declare, &Run)
