#include "model/design_parameters.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

namespace kestrel {
namespace {

TEST(DeriveValues, DefaultsGiveTheCountsOfAFiftyBaseProbe) {
    const DerivedValues derived = DeriveValues(DesignParameters{}, 12);
    EXPECT_EQ(derived.iFirstGene, 0);
    EXPECT_EQ(derived.iEndGene, 12);
    EXPECT_DOUBLE_EQ(derived.dMinMismatches, 7.5);
    EXPECT_EQ(derived.dMinProbeDistance, 8.0);
    EXPECT_EQ(derived.iMaxSingleBaseCount, 25);
    EXPECT_EQ(derived.iGcMaxCount, 40);
    EXPECT_EQ(derived.iGcMinCount, 10);
}

TEST(DeriveValues, TargetRange) {
    struct Case {
        bool bAllSequences;
        int iSeqFrom, iSeqTo, nGenes;
        int iFirstGene, iEndGene;
    };
    const Case cases[] = {
        {true, 5, 3, 10, 0, 10},    // the range boxes count only in range mode
        {false, 0, 4, 10, 0, 4},    // a first gene below 1 acts as 1
        {false, 3, 20, 10, 2, 10},  // a last gene beyond the file acts as the last one
        {false, 0, 0, 10, 0, 0},    // empty range
        {false, 7, 7, 10, 6, 7},
        {false, INT_MIN, INT_MAX, 10, 0, 10},            // no overflow at either end
        {false, INT_MAX, INT_MAX, 10, INT_MAX - 1, 10},  // empty: first beyond end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bAllSequences << " " << c.iSeqFrom << ".." << c.iSeqTo);
        DesignParameters params;
        params.bAllSequences = c.bAllSequences;
        params.iSeqFrom = c.iSeqFrom;
        params.iSeqTo = c.iSeqTo;
        const DerivedValues derived = DeriveValues(params, c.nGenes);
        EXPECT_EQ(derived.iFirstGene, c.iFirstGene);
        EXPECT_EQ(derived.iEndGene, c.iEndGene);
    }
}

TEST(DeriveValues, CountsTruncateTowardZero) {
    DesignParameters params;
    params.iProbeLength = 37;
    params.dMaxSingleBase = 0.3;  // 11.1
    params.dGcMin = 0.25;         // 9.25
    params.dGcMax = 0.99;         // 36.63
    params.iMaxProbeSimilarity = 90;
    params.dMaxSimilarity = 80.0;
    const DerivedValues derived = DeriveValues(params, 1);
    EXPECT_EQ(derived.iMaxSingleBaseCount, 11);
    EXPECT_EQ(derived.iGcMinCount, 9);
    EXPECT_EQ(derived.iGcMaxCount, 36);
    EXPECT_EQ(derived.dMinProbeDistance, 4.0);  // 37 - 3330 / 100 in whole numbers
    EXPECT_DOUBLE_EQ(derived.dMinMismatches, 7.4);
}

TEST(DeriveValues, LargestStoredValuesGiveExactProducts) {
    DesignParameters params;
    params.iProbeLength = INT_MAX;
    params.iMaxProbeSimilarity = 100;
    params.dMaxSingleBase = 2.0;
    const DerivedValues derived = DeriveValues(params, 1);
    EXPECT_EQ(derived.dMinProbeDistance, 0.0);
    EXPECT_EQ(derived.iMaxSingleBaseCount, INT_MAX);
}

// Converts to any field type: an aggregate takes as many of these as it has fields.
struct AnyField {
    template <class T>
    operator T() const {
        return T{};
    }
};

template <class T, class... Given>
constexpr std::size_t FieldCount() {
    if constexpr (requires { T{Given{}..., AnyField{}}; })
        return FieldCount<T, Given..., AnyField>();
    else
        return sizeof...(Given);
}

TEST(ParameterFields, NameEveryFieldOnce) {
    ASSERT_EQ(ParameterFields().size(), FieldCount<DesignParameters>());
    std::set<std::string> names;
    DesignParameters changed;
    for (const ParameterField& field : ParameterFields()) {
        SCOPED_TRACE(field.pszName);
        EXPECT_TRUE(names.insert(field.pszName).second);
        // Each entry reaches a field of its own: changing it changes the set.
        DesignParameters before = changed;
        std::visit([&](auto pMember) { changed.*pMember = changed.*pMember == 0 ? 1 : 0; }, field.member);
        EXPECT_FALSE(changed == before);
    }
}

}  // namespace
}  // namespace kestrel
