#include "launcher/LauncherCalculator.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/TemporaryFolder.h"

namespace nuvek {
namespace {

using LauncherCalculator::evaluate;
using LauncherCalculator::format;

struct Calculation {
    const char* query;
    const char* result;
    const char* subtitle = nullptr;  // "<normalised expression> = <result>" when given
};

TEST(LauncherCalculatorTest, EvaluatesArithmeticWithPrecedencePercentAndSigns) {
    const Calculation cases[] = {
        {"1+2*3", "7"},
        {"(1+2)*3", "9"},
        {"7/2", "3.5"},
        {"1/3", "0.3333333333"},
        {"0.1+0.2", "0.3"},
        {"-(-2)", "2"},
        {"2 * -3", "-6"},
        {"-2*3", "-6"},
        {"--2", "2"},
        {"+-+2", "-2"},
        {"10-4-3", "3"},
        {"8/4/2", "1"},
        {"50%", "0.5"},
        {"10%%", "0.001"},
        {"10 % %", "0.001"},
        {"2*(3+4)%", "0.14"},
        {"200*10%", "20"},
        {"5.", "5"},
        {".5", "0.5"},
        {"1.5", "1.5"},
        {"6×7", "42", "6*7 = 42"},
        {"8÷2", "4", "8/2 = 4"},
        {"（1＋2）×3", "9", "(1+2)*3 = 9"},
        {"9－1＊2／4", "8.5", "9-1*2/4 = 8.5"},
        {"1 + 2", "3", "1 + 2 = 3"},
        {"  ( 1 + 2 ) * 3  ", "9", "( 1 + 2 ) * 3 = 9"},
        {"42", "42", "42 = 42"},
        {"\n12\n", "12", "12 = 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const auto item = evaluate(c.query);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->title, c.result);
        EXPECT_EQ(item->value, c.result);
        if (c.subtitle != nullptr) {
            EXPECT_EQ(item->subtitle, c.subtitle);
        }
    }
}

TEST(LauncherCalculatorTest, TheItemNamesTheExpressionAndCopiesTheResult) {
    const auto item = evaluate(" 6×7 ");
    ASSERT_TRUE(item);
    EXPECT_EQ(*item, (LauncherUtilityItem{.id = "calculator-6*7",
                                          .kind = LauncherUtilityKind::calculator,
                                          .title = "42",
                                          .subtitle = "6*7 = 42",
                                          .actionTitle = "Return 复制结果",
                                          .value = "42",
                                          .url = std::nullopt}));
    EXPECT_EQ(std::hash<LauncherUtilityItem>{}(*item), std::hash<LauncherUtilityItem>{}(*item));
    auto other = *item;
    other.url = "";
    EXPECT_NE(other, *item);
    EXPECT_EQ(rawValue(LauncherUtilityKind::calculator), "calculator");
    EXPECT_EQ(launcherUtilityKindFromRaw("web"), LauncherUtilityKind::web);
    EXPECT_FALSE(launcherUtilityKindFromRaw("Web"));
}

TEST(LauncherCalculatorTest, RefusesWhatIsNoExpression) {
    for (const char* query : {
             "",      "   ",  "1/0",   "1/(2-2)", "1/0.0000000000000001",
             "2^3",   "3x4",  "1,5",   "(1+2",    "1+2)",
             "3 4",   "2(3)", "(2)3",  ".",       "1.2.3",
             "1\t+2", "abc",  "+",     "()",      "%5",
             "5%%x",  "１+2", "1＋２", "50％",    "1。5",
             "1　+2", "1 +",  "*2",    "1e5",     "-",
             "(((",   "1//2",
         }) {
        EXPECT_FALSE(evaluate(query)) << query;
    }
}

TEST(LauncherCalculatorTest, NearZeroDivisorsFailButSmallOnesDivide) {
    // The bound is 2^-52: a divisor of that magnitude fails, a larger one divides.
    EXPECT_FALSE(evaluate("1/0.0000000000000002220446049250313"));
    EXPECT_FALSE(evaluate("1/-0.0000000000000002"));
    EXPECT_FALSE(evaluate("1/(0.1+0.2-0.3)"));  // 5.6e-17 left over from binary fractions
    ASSERT_TRUE(evaluate("1/0.0000000000000003"));
    EXPECT_EQ(evaluate("1/0.0000000000000003")->title, "3333333333333333.5");
    // Zero as the dividend is fine.
    EXPECT_EQ(evaluate("0/5")->title, "0");
}

TEST(LauncherCalculatorTest, NonFiniteResultsGiveNoItem) {
    const std::string huge(400, '9');
    EXPECT_FALSE(evaluate(huge));
    EXPECT_FALSE(evaluate(huge + "-" + huge));
    // A number below the smallest double is zero, not an overflow.
    EXPECT_EQ(evaluate("0." + std::string(400, '0') + "1")->title, "0");
}

TEST(LauncherCalculatorTest, DeepNestingGivesNoItemInsteadOfOverflowingTheStack) {
    const auto nested = [](std::size_t depth, const std::string& open, const std::string& close) {
        std::string text;
        for (std::size_t i = 0; i < depth; ++i) text += open;
        text += "1";
        for (std::size_t i = 0; i < depth; ++i) text += close;
        return text;
    };
    const std::size_t bound = LauncherCalculator::kMaxNesting;
    // Up to the bound a parenthesis or a sign is a level; one more and the query is refused.
    EXPECT_EQ(evaluate(nested(bound - 1, "(", ")"))->title, "1");
    EXPECT_FALSE(evaluate(nested(bound, "(", ")")));
    EXPECT_EQ(evaluate(nested(bound - 1, "-", ""))->title, "-1");
    EXPECT_FALSE(evaluate(nested(bound, "-", "")));
    EXPECT_FALSE(evaluate(nested(bound, "+ ", "")));
    // Far deeper input, which would exhaust the stack of a parser without a bound.
    EXPECT_FALSE(evaluate(nested(1'000'000, "(", ")")));
    EXPECT_FALSE(evaluate(std::string(1'000'000, '-') + "1"));
    EXPECT_FALSE(evaluate(std::string(1'000'000, '(')));
}

TEST(LauncherCalculatorTest, LongFlatInputIsEvaluated) {
    // A million terms, digits and blanks: one pass each, no recursion per term.
    std::string sum = "0";
    for (int i = 0; i < 250'000; ++i) sum += " + 1";
    EXPECT_EQ(evaluate(sum)->title, "250000");
    std::string percents = "5";
    for (int i = 0; i < 200'000; ++i) percents += " %";
    EXPECT_EQ(evaluate(percents)->title, "0");
    EXPECT_EQ(evaluate(std::string(200'000, ' ') + "7" + std::string(200'000, ' '))->title, "7");
    EXPECT_EQ(evaluate("1" + std::string(300, '0') + "/1" + std::string(300, '0'))->title, "1");
}

TEST(LauncherCalculatorTest, FormatsWholeNumbersInFullAndFractionsToTenDigits) {
    const std::pair<double, const char*> cases[] = {
        {7, "7"},
        {-6, "-6"},
        {-0.0, "0"},
        {-2.7e-17, "0"},
        {0.0, "0"},
        {1e20, "100000000000000000000"},
        {-1e20, "-100000000000000000000"},
        {2.00000000001, "2"},  // closer to 2 than 1e-10
        {3.5, "3.5"},
        {-0.5, "-0.5"},
        {1.0 / 3, "0.3333333333"},
        {2.0 / 3, "0.6666666667"},
        {0.1 + 0.2, "0.3"},
        {0.129999999995, "0.13"},  // rounding up carries through the digits
        {123456.000000001, "123456.000000001"},
        // Halfway at the tenth digit: to the even digit, on the decimal value as written.
        {0.12345678905, "0.123456789"},
        {0.12345678915, "0.1234567892"},
        {2.00000000025, "2.0000000002"},
        {-2.00000000035, "-2.0000000004"},
        {0.123456789051, "0.1234567891"},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(format(value), text);
    }
    // The product of 10^11 and 10^9, typed: all 21 digits.
    EXPECT_EQ(evaluate("100000000000*1000000000")->title, "100000000000000000000");
    // A zero result never shows a sign, whether it came from the input or from rounding.
    EXPECT_EQ(evaluate("0*-1")->title, "0");
    EXPECT_EQ(evaluate("-0")->title, "0");
    EXPECT_EQ(evaluate("0.3-0.1-0.2")->title, "0");
}

// Builds a locale whose decimal point is a comma (LC_NUMERIC only) in a temporary folder and
// makes it the process's numeric locale for the test's duration.
class DecimalCommaLocale {
  public:
    explicit DecimalCommaLocale(const std::filesystem::path& folder) {
        const auto source = folder / "comma.src";
        std::ofstream(source) << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                 "grouping 3;3\nEND LC_NUMERIC\n";
        const std::string command = "localedef -c -f ANSI_X3.4-1968 -i '" + source.string() +
                                    "' '" + (folder / "xx_COMMA").string() + "' >/dev/null 2>&1";
        // localedef warns about the categories the source leaves out and says so in its status.
        [[maybe_unused]] const int status = std::system(command.c_str());
        if (!std::filesystem::exists(folder / "xx_COMMA" / "LC_NUMERIC")) return;
        const char* previousPath = std::getenv("LOCPATH");
        if (previousPath != nullptr) previousPath_ = previousPath;
        setenv("LOCPATH", folder.string().c_str(), 1);
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        active_ = std::setlocale(LC_NUMERIC, "xx_COMMA") != nullptr;
    }
    ~DecimalCommaLocale() {
        std::setlocale(LC_NUMERIC, previous_.c_str());
        if (previousPath_) {
            setenv("LOCPATH", previousPath_->c_str(), 1);
        } else {
            unsetenv("LOCPATH");
        }
    }
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool active() const { return active_; }

  private:
    std::string previous_ = "C";
    std::optional<std::string> previousPath_;
    bool active_ = false;
};

TEST(LauncherCalculatorTest, ADecimalCommaLocaleChangesNothing) {
    test::TemporaryFolder folder;
    const DecimalCommaLocale locale(folder.path());
    if (!locale.active()) GTEST_SKIP() << "localedef could not build a decimal-comma locale here";
    // The locale is in force: the C library now writes a comma.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 3.5);
    ASSERT_STREQ(printed, "3,5");

    EXPECT_EQ(evaluate("7/2")->title, "3.5");
    EXPECT_EQ(evaluate("1.5*2")->title, "3");
    EXPECT_EQ(evaluate("0.25+1")->title, "1.25");
    EXPECT_FALSE(evaluate("1,5"));
    EXPECT_EQ(format(1.0 / 3), "0.3333333333");
    EXPECT_EQ(format(-1e20), "-100000000000000000000");
}

}  // namespace
}  // namespace nuvek
