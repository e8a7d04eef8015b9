/*
 * Pins OligoTm to hand-worked values, including lowercase letters and N, and checks that ProbeTm
 * on a window of a gene's codes gives the Tm of the same letters. It also compares OligoTm on 300
 * seeded random oligos with the oligotm program, run through a shell pipe. That last test fails,
 * rather than skips, when oligotm is missing.
 */
#include "engine/internal/melting_temperature.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "model/nucleotide.h"

namespace kestrel {
namespace {

TEST(OligoTmTest, WorkedExamples) {
    struct Case {
        const char* szText;
        double dTm;
    };
    // Expected values have two decimals and are compared within 0.005; lowercase letters give the
    // same Tm as uppercase.
    const Case cases[] = {
        {"ATGCATGC", 32.84},  {"atgcatgc", 32.84}, {"GCGCGCGCGC", 68.92}, {"AAAAAAAAAAAAAAAAAAAA", 54.69},
        {"ATGCNATGC", 23.36},                  // the N drops the pairs CN and NA
        {"NATGC", -20.44},                     // an N at an end drops that end's term
        {"ATGCN", -25.31},    {"A", -482.16},  // one letter counts as both ends
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.szText);
        EXPECT_NEAR(OligoTm(tc.szText), tc.dTm, 0.005);
    }
}

TEST(ProbeTmTest, ReadsTheWindowAsLetters) {
    Gene gene;
    for (const char c : std::string("NNATGCATGCNN")) gene.vSeq.push_back(EncodeBase(c));
    // Start 2 and length 8 take ATGCATGC out of the N padding, so the result equals the first
    // worked example.
    EXPECT_NEAR(ProbeTm(gene, 2, 8), 32.84, 0.005);
    // A window that takes in one N must equal OligoTm on the same letters exactly.
    EXPECT_DOUBLE_EQ(ProbeTm(gene, 1, 9), OligoTm("NATGCATGC"));
}

std::string ReverseComplement(const std::string& str) {
    std::string strRc(str.rbegin(), str.rend());
    for (char& c : strRc) c = "TACG"[EncodeBase(c)];
    return strRc;
}

// primer3's oligotm with the same table, 1 M monovalent salt, 1 uM strands, no divalent salt.
TEST(OligoTmTest, AgreesWithPrimer3OnRandomOligos) {
    std::mt19937 rng(7321);
    std::vector<std::string> vOligos;
    while (vOligos.size() < 300) {
        // Lengths run from 8 to 36 bases, since rng() % 29 is 0 to 28.
        std::string str(8 + rng() % 29, 'A');
        for (char& c : str) c = "ACGT"[rng() % 4];
        // Strings equal to their ReverseComplement are skipped, and drawing goes on until 300
        // remain.
        if (str != ReverseComplement(str)) vOligos.push_back(str);
    }
    std::string strCommand = "command -v oligotm >/dev/null || { echo 'oligotm missing' >&2; exit 1; }; for s in";
    for (const std::string& str : vOligos) strCommand += " " + str;
    // The shell stops with status 1 at the first failing run; each run prints one Tm, read back in
    // the order of vOligos.
    strCommand += "; do oligotm -tp 1 -sc 1 -mv 1000 -dv 0 -n 0 -d 1000 $s || exit 1; done";

    FILE* pipe = popen(strCommand.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<double> vReference;
    double dTm = 0.0;
    while (std::fscanf(pipe, "%lf", &dTm) == 1) vReference.push_back(dTm);
    ASSERT_EQ(pclose(pipe), 0) << "oligotm (package primer3) failed or is not installed";
    ASSERT_EQ(vReference.size(), vOligos.size());
    for (std::size_t i = 0; i < vOligos.size(); ++i)
        EXPECT_NEAR(OligoTm(vOligos[i]), vReference[i], 0.02) << vOligos[i];
}

}  // namespace
}  // namespace kestrel
