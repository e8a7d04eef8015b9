/*
 * Checks a grouping choice for the faults that keep a design from running and words each fault for
 * the Settings dialog.
 */
#include "settings/grouping_rules.h"

namespace kestrel {

std::optional<GroupingFault> GroupingFaultOf(const GroupingChoice& choice) {
    // The common-probes fault is checked first, so a choice with both faults reports that one.
    if (choice.bCommonProbes && choice.source == GroupSource::None) return GroupingFault::CommonProbesWithoutGroups;
    if (choice.source == GroupSource::File && choice.strGroupFile.empty()) return GroupingFault::NoGroupFile;
    return std::nullopt;
}

std::string GroupingFaultMessage(GroupingFault fault) {
    switch (fault) {
        case GroupingFault::CommonProbesWithoutGroups:
            return "Common probes need genes of several sequences: choose how the sequences group into genes.";
        case GroupingFault::NoGroupFile: return "Please choose the file that groups the sequences into genes.";
    }
    // Reached only by a value outside the enum, and then gives an empty message.
    return {};
}

}  // namespace kestrel
