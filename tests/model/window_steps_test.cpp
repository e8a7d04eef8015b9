#include "model/window_steps.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace {

// With common probes the windows missing from another sequence are removed after the composition
// steps and before the 3' limit: they are the last removed only when no later step removed any.
TEST(NotInEverySequenceLast, FollowsTheOrderOfTheSteps) {
    const struct {
        const char* pszCase;
        WindowStep step;  // a step that removed a window too, or Kept for none
        int nNotInEvery;
        bool bLast;
        int nSelected = 0;
    } cases[] = {
        {"only that step", WindowStep::Kept, 5, true},
        {"after a composition step", WindowStep::SingleBase, 5, true},
        {"before the 3' limit", WindowStep::ThreePrime, 5, false},
        {"before the contiguous match", WindowStep::ContigMatch, 5, false},
        {"not used", WindowStep::SingleBase, 0, false},
        {"a gene with probes", WindowStep::SingleBase, 5, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        GeneWindowCounts counts;
        counts.iNotInEverySequence = c.nNotInEvery;
        if (c.step != WindowStep::Kept) counts[c.step] = 3;
        counts[WindowStep::Kept] = c.nSelected;
        EXPECT_EQ(NotInEverySequenceLast(counts), c.bLast);
    }
}

}  // namespace
}  // namespace kestrel
