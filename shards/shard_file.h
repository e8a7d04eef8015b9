#pragma once

// A design split into n shards: shard k searches the k-th share of the targets and writes what it
// found, with everything that ties it to its run, to a shard file; the merge takes the records of
// all n shards and finishes the design as one run would. The share plan, the file format and the
// merge checks each have a file of their own.
#include "shards/shard_format.h"
#include "shards/shard_merge.h"
#include "shards/shard_share.h"
