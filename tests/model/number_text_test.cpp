/*
 * Tests the number text helpers. These are the fixed-place, significant-digit, shortest and
 * hex-byte formatters, and IntegerFromText and RealFromText with the fault each reports. The
 * checks are plain functions so the locale test can run the fixed tables again under a
 * comma-decimal locale. The random comparison against snprintf is left out there, because printf
 * follows LC_NUMERIC and would print commas. Random doubles are compared with snprintf in the C
 * locale, and each shortest text must read back to the same bits.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>

namespace kestrel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kMax = std::numeric_limits<double>::max();
// The smallest positive subnormal double, whose shortest text is 5e-324.
constexpr double kTiny = std::numeric_limits<double>::denorm_min();

// The texts the outputs have always printed, one formatter per row.
void ExpectTheOutputsTexts() {
    // The rows follow printf's rounding of the binary value. 2.5 at no places gives 2, -0.001
    // keeps its minus sign as -0.00, and 1e20 prints every digit in fixed form.
    const struct {
        std::string strText;
        const char* pszExpected;
    } cases[] = {
        {FormatFixed(-12.3, 2), "-12.30"},
        {FormatFixed(0.785, 2), "0.79"},
        {FormatFixed(2.5, 0), "2"},
        {FormatFixed(-0.001, 2), "-0.00"},
        {FormatFixed(1e20, 1), "100000000000000000000.0"},
        {FormatSignificant(85, 6), "85"},
        {FormatSignificant(-30.25, 6), "-30.25"},
        {FormatSignificant(1234567, 6), "1.23457e+06"},
        {FormatSignificant(0.0001, 6), "0.0001"},
        {FormatSignificant(0.00001, 6), "1e-05"},
        {FormatSignificant(0.1 + 0.2, 15), "0.3"},
        {FormatSignificant(kMax, 15), "1.79769313486232e+308"},
        {FormatSignificant(-kInf, 6), "-inf"},
        {FormatShortest(0.1 + 0.2), "0.30000000000000004"},
        {FormatShortest(0.78), "0.78"},
        {FormatShortest(-0.0), "-0"},
        {FormatShortest(50), "50"},
        {FormatShortest(kTiny), "5e-324"},
        {FormatShortest(kMax), "1.7976931348623157e+308"},
        {FormatHexByte(0x07), "0x07"},
        {FormatHexByte(0xAB), "0xAB"},
        {FormatHexByte(0xFF), "0xFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.strText, c.pszExpected);
}

// Each formatter beside printf of the C locale on seeded random doubles, and the shortest text
// read back bit for bit.
void ExpectPrintfAndRoundTrips() {
    // The fixed seed 7 gives the same 2000 values on every run.
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-30, 30);
    for (int i = 0; i < 2000; ++i) {
        // Ten to a uniform power between -30 and 30, with either sign, spreads the magnitudes from
        // about 1e-30 to 1e30. That range makes %g switch between plain and exponent form.
        const double d = (rng() % 2 ? -1 : 1) * std::pow(10.0, exponent(rng));
        char sz[512];
        SCOPED_TRACE(d);
        std::snprintf(sz, sizeof sz, "%.2f", d);
        EXPECT_EQ(FormatFixed(d, 2), sz);
        std::snprintf(sz, sizeof sz, "%g", d);
        EXPECT_EQ(FormatSignificant(d, 6), sz);
        std::snprintf(sz, sizeof sz, "%.15g", d);
        EXPECT_EQ(FormatSignificant(d, 15), sz);
        const std::string strShortest = FormatShortest(d);
        std::snprintf(sz, sizeof sz, "%.17g", d);
        // The %.17g text always reads back exactly, so the shortest form must never be longer than
        // it.
        EXPECT_LE(strShortest.size(), std::strlen(sz));
        const NumberRead<double> read = RealFromText(strShortest);
        ASSERT_TRUE(read);
        // memcmp compares the bits, so a sign lost on a zero or a last-bit difference fails where
        // == might pass.
        EXPECT_EQ(std::memcmp(&read.value, &d, sizeof d), 0) << strShortest;
    }
}

void ExpectTheReadsAndTheirFaults() {
    using F = NumberFault;
    // Integers are read within -100 to 100. 101 and a value beyond long long are both OutOfRange,
    // and a leading plus or space is NotANumber rather than being skipped.
    const struct {
        const char* pszText;
        long long llValue;
        F fault;
    } integers[] = {
        {"42", 42, F::None},
        {"-7", -7, F::None},
        {"0", 0, F::None},
        {"", 0, F::NotANumber},
        {"-", 0, F::NotANumber},
        {"+4", 0, F::NotANumber},
        {" 4", 0, F::NotANumber},
        {"x", 0, F::NotANumber},
        {"4 ", 0, F::TrailingText},
        {"1.5", 0, F::TrailingText},
        {"12abc", 0, F::TrailingText},
        {"101", 0, F::OutOfRange},
        {"-101", 0, F::OutOfRange},
        {"99999999999999999999", 0, F::OutOfRange},
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.pszText);
        const NumberRead<long long> read = IntegerFromText(c.pszText, -100, 100);
        EXPECT_EQ(read.fault, c.fault);
        // A fault-free read converts to true, and only then is its value compared.
        if (read) {
            EXPECT_EQ(read.value, c.llValue);
        }
    }
    // The reals show that a read stops at the first unaccepted character. "0x10" reads 0 and
    // leaves text, "1,5" leaves ",5", and infinities and NaN in any spelling are refused as
    // NotFinite.
    const struct {
        const char* pszText;
        double dValue;
        F fault;
    } reals[] = {
        {"1.5", 1.5, F::None},        {"-30", -30, F::None},         {"1e5", 1e5, F::None},
        {"-0", -0.0, F::None},        {"5e-324", kTiny, F::None},    {"1.7976931348623157e+308", kMax, F::None},
        {"", 0, F::NotANumber},       {".", 0, F::NotANumber},       {"+1", 0, F::NotANumber},
        {"e5", 0, F::NotANumber},     {"1,5", 0, F::TrailingText},   {"1.5x", 0, F::TrailingText},
        {"0x10", 0, F::TrailingText}, {"1e400", 0, F::OutOfRange},   {"-1e400", 0, F::OutOfRange},
        {"inf", 0, F::NotFinite},     {"-inf", 0, F::NotFinite},     {"nan", 0, F::NotFinite},
        {"-nan", 0, F::NotFinite},    {"infinity", 0, F::NotFinite},
    };
    for (const auto& c : reals) {
        SCOPED_TRACE(c.pszText);
        const NumberRead<double> read = RealFromText(c.pszText);
        EXPECT_EQ(read.fault, c.fault);
        if (read) {
            // Comparing bits makes "-0" prove a negative zero, which == would not tell from 0.
            EXPECT_EQ(std::memcmp(&read.value, &c.dValue, sizeof c.dValue), 0);
        }
    }
}

TEST(NumberText, FormatsAsTheOutputsPrint) {
    ExpectTheOutputsTexts();
    ExpectPrintfAndRoundTrips();
}

TEST(NumberText, ReadsOneWholeNumberAndNamesWhatIsWrong) {
    ExpectTheReadsAndTheirFaults();
}

// Under a comma-decimal locale the texts keep their point, and a comma is text after the number.
TEST(NumberText, TheLocaleChangesNothing) {
    // The locale name is copied into a string because the next setlocale call may overwrite the
    // text it returned.
    const std::string strOld = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
        << "the de_DE.UTF-8 locale is missing; scripts/install-deps.sh generates it";
    // Without a comma decimal point the test would show nothing, so this is asserted first.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    // Both the C locale and the C++ global locale are switched, since formatting or reading could
    // follow either.
    const std::locale oldGlobal = std::locale::global(std::locale("de_DE.UTF-8"));
    ExpectTheOutputsTexts();
    ExpectTheReadsAndTheirFaults();
    // Both locales are restored so later tests run as before.
    std::locale::global(oldGlobal);
    std::setlocale(LC_ALL, strOld.c_str());
}

}  // namespace
}  // namespace kestrel
