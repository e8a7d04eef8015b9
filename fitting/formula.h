#pragma once

#include <array>
#include <string>
#include <vector>

#include "fitting/dataset.h"

namespace fitting {

struct Criterion {
    const char* szName;
    float fFrom;
    float fTo;
    float fStep;
    bool bNegate;  // free energy is read as measured and fitted as its strength
};

inline constexpr std::array<Criterion, kCriterionCount> kCriteria = {{
    {"Sim", 0.5f, 0.96f, 0.01f, false},
    {"Str", 10.0f, 40.0f, 1.0f, false},
    {"-Erg", 0.0f, 70.0f, 1.0f, true},
}};

// From, From + Step, ... added up in single precision while the sum stays at most To.
std::vector<float> BuildGrid(const Criterion& criterion);

struct FormulaTerm {
    int iCriterion;
    float fCutoff;
};

struct FormulaStats {
    int iTotal = 0;
    int iTrueNeg = 0;
    int iTruePos = 0;
    int iPredictedNeg = 0;
    float fOneMinusNpv = 0.0f;
    float fOneMinusFpv = 0.0f;
    float fCoverage = 0.0f;
};

struct Formula {
    int iId = 0;
    std::vector<FormulaTerm> vTerms;
    FormulaStats training;
    FormulaStats testing;
    int iSolvedFolds = 0;
    int iTestedFolds = 0;

    bool IsSolved() const { return training.iTrueNeg > 0; }
};

// The seven combinations of criteria, ids 0..6, every cut-off at the smallest normal float.
std::vector<Formula> BuildFormulas();

// "Sim<=0.85,Str<=15.00," for the formula's terms and cut-offs.
std::string FormulaText(const Formula& formula);

}  // namespace fitting
