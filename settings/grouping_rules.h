#pragma once
#include <optional>
#include <string>

#include "model/gene_groups.h"

namespace kestrel {

// What keeps a grouping choice from a design: common probes take one target per group, so
// they need a grouping; a grouping from a file needs the file.
enum class GroupingFault { CommonProbesWithoutGroups, NoGroupFile };

// The first fault of the choice; none when a design can run with it. The Settings dialog's OK
// and kestrel-design both check it.
std::optional<GroupingFault> GroupingFaultOf(const GroupingChoice& choice);

// The fault as the Settings dialog tells it.
std::string GroupingFaultMessage(GroupingFault fault);

}  // namespace kestrel
