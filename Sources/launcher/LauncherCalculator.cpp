#include "launcher/LauncherCalculator.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "rules/Utf8Text.h"

namespace nuvek::LauncherCalculator {

namespace {

// The characters an expression may hold once normalised.
constexpr std::string_view kExpressionCharacters = "0123456789+-*/().% ";

struct Replacement {
    std::string_view from;
    std::string_view to;
};

// Operators and parentheses as a Chinese keyboard types them. Full-width digits, the full-width
// percent sign and full stop and the ideographic space stay and make the expression invalid.
constexpr std::array<Replacement, 8> kReplacements = {{
    {"\u00D7", "*"},
    {"\u00F7", "/"},
    {"\uFF0B", "+"},
    {"\uFF0D", "-"},
    {"\uFF0A", "*"},
    {"\uFF0F", "/"},
    {"\uFF08", "("},
    {"\uFF09", ")"},
}};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Only the ASCII characters of an expression, and at least one digit.
bool looksLikeExpression(std::string_view expression) {
    bool digit = false;
    for (char c : expression) {
        if (kExpressionCharacters.find(c) == std::string_view::npos) return false;
        digit = digit || isDigit(c);
    }
    return digit;
}

// Recursive descent over one normalised expression. Every level skips blanks before it looks at
// a character. Each failure, a near-zero divisor included, fails the whole evaluation.
class ExpressionParser {
  public:
    explicit ExpressionParser(std::string_view text) : text_(text) {}

    std::optional<double> parseExpression() {
        auto value = parseTerm();
        while (value) {
            skipBlanks();
            const char op = peek();
            if (op != '+' && op != '-') break;
            ++position_;
            const auto term = parseTerm();
            if (!term) return std::nullopt;
            *value = op == '+' ? *value + *term : *value - *term;
        }
        return value;
    }

    std::optional<double> parseTerm() {
        auto value = parseFactor();
        while (value) {
            skipBlanks();
            const char op = peek();
            if (op != '*' && op != '/') break;
            ++position_;
            const auto factor = parseFactor();
            if (!factor) return std::nullopt;
            if (op == '*') {
                *value *= *factor;
            } else {
                if (std::fabs(*factor) <= std::numeric_limits<double>::epsilon()) {
                    return std::nullopt;
                }
                *value /= *factor;
            }
        }
        return value;
    }

    std::optional<double> parseFactor() {
        // Each nesting level (a sign or a parenthesis) passes through here once.
        if (depth_ >= kMaxNesting) return std::nullopt;
        const DepthGuard guard(depth_);
        skipBlanks();
        const char c = peek();
        if (c == '+' || c == '-') {
            ++position_;
            const auto factor = parseFactor();
            if (!factor) return std::nullopt;
            return c == '-' ? -*factor : *factor;
        }
        std::optional<double> value;
        if (c == '(') {
            ++position_;
            value = parseExpression();
            if (!value) return std::nullopt;
            skipBlanks();
            if (peek() != ')') return std::nullopt;
            ++position_;
        } else {
            value = parseNumber();
            if (!value) return std::nullopt;
        }
        return withPercentSuffixes(*value);
    }

    // Blanks, then nothing: the whole text was read.
    bool atEnd() {
        skipBlanks();
        return position_ == text_.size();
    }

  private:
    struct DepthGuard {
        explicit DepthGuard(std::size_t& depth) : depth_(depth) { ++depth_; }
        ~DepthGuard() { --depth_; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        std::size_t& depth_;
    };

    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

    void skipBlanks() {
        while (peek() == ' ') ++position_;
    }

    // The longest run of digits with at most one full stop; "5." and ".5" are numbers, "." is not.
    std::optional<double> parseNumber() {
        const std::size_t start = position_;
        bool point = false;
        while (position_ < text_.size()) {
            const char c = text_[position_];
            if (c == '.' && !point) {
                point = true;
            } else if (!isDigit(c)) {
                break;
            }
            ++position_;
        }
        std::string_view run = text_.substr(start, position_ - start);
        if (run.empty() || run == ".") return std::nullopt;
        std::string digits;
        digits.reserve(run.size() + 1);
        if (run.front() == '.') digits += '0';
        if (run.back() == '.') run.remove_suffix(1);
        digits += run;
        double value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                                  value, std::chars_format::fixed);
        if (error == std::errc::result_out_of_range) {
            // Too large for a double is infinite (turned away by the finite test); too small is 0.
            const bool large = digits.find_first_not_of('0') < digits.find('.');
            return large ? std::numeric_limits<double>::infinity() : 0.0;
        }
        if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
        return value;
    }

    double withPercentSuffixes(double value) {
        for (;;) {
            std::size_t next = position_;
            while (next < text_.size() && text_[next] == ' ') ++next;
            if (next >= text_.size() || text_[next] != '%') return value;
            position_ = next + 1;
            value /= 100;
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t depth_ = 0;
};

// `shortest` (a plain decimal without exponent) at most ten fraction digits, ties to even on
// the decimal digits as written, trailing zeros and a bare point dropped: the value as a
// decimal formatter rounds it.
std::string roundedToTenFractionDigits(std::string_view shortest) {
    constexpr std::size_t kFractionDigits = 10;
    std::string sign;
    if (shortest.starts_with('-')) {
        sign = "-";
        shortest.remove_prefix(1);
    }
    const std::size_t point = shortest.find('.');
    std::string whole(shortest.substr(0, point));
    std::string fraction =
        point == std::string_view::npos ? "" : std::string(shortest.substr(point + 1));
    if (fraction.size() > kFractionDigits) {
        const char next = fraction[kFractionDigits];
        const bool beyondHalf =
            fraction.find_first_not_of('0', kFractionDigits + 1) != std::string::npos;
        const bool odd = (fraction[kFractionDigits - 1] - '0') % 2 == 1;
        const bool up = next > '5' || (next == '5' && (beyondHalf || odd));
        fraction.resize(kFractionDigits);
        if (up) {
            std::string digits = whole + fraction;
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) {
                digits.insert(digits.begin(), '1');
            } else {
                ++digits[i - 1];
            }
            whole = digits.substr(0, digits.size() - kFractionDigits);
            fraction = digits.substr(digits.size() - kFractionDigits);
        }
    }
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    return sign + whole + (fraction.empty() ? "" : "." + fraction);
}

}  // namespace

std::string normalizedExpression(std::string_view query) {
    std::string expression(trimWhitespace(query));
    for (const auto& [from, to] : kReplacements) {
        for (std::size_t at = expression.find(from); at != std::string::npos;
             at = expression.find(from, at + to.size())) {
            expression.replace(at, from.size(), to);
        }
    }
    return expression;
}

std::string format(double value) {
    // Room for every digit of the largest double, its sign and a point.
    std::array<char, 512> buffer{};
    if (std::fabs(value - std::round(value)) < 1e-10) {
        // What "%.0f" writes whatever the C locale says, except that a result that is zero reads
        // "0": "-0" from 0.3-0.1-0.2's rounding residue (or from 0*-1) is nothing a user means,
        // and it would be pasted as typed.
        if (std::round(value) == 0) value = 0;
        const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                           std::chars_format::fixed, 0);
        return std::string(buffer.data(), written.ptr);
    }
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                       std::chars_format::fixed);
    return roundedToTenFractionDigits(std::string_view(buffer.data(), written.ptr - buffer.data()));
}

std::optional<LauncherUtilityItem> evaluate(std::string_view query) {
    const std::string expression = normalizedExpression(query);
    if (!looksLikeExpression(expression)) return std::nullopt;
    ExpressionParser parser(expression);
    const auto value = parser.parseExpression();
    if (!value || !parser.atEnd() || !std::isfinite(*value)) return std::nullopt;
    const std::string result = format(*value);
    return LauncherUtilityItem{
        .id = "calculator-" + expression,
        .kind = LauncherUtilityKind::calculator,
        .title = result,
        .subtitle = expression + " = " + result,
        .actionTitle = "Return 复制结果",
        .value = result,
        .url = std::nullopt,
    };
}

}  // namespace nuvek::LauncherCalculator
