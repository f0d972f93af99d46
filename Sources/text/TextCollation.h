#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace nuvek {

// Localised, case-insensitive order of names, as a list shown to the user sorts them. The
// locale is the environment's, read once when the first collation is made; tests pin it with
// `forLocale`. Not shared between threads.
class TextCollation {
  public:
    // The user's locale (LC_ALL, LC_COLLATE, LANG), read once per process.
    TextCollation();
    // A fixed locale ("zh_CN", "en_US"): for tests and for the benchmarks.
    static TextCollation forLocale(std::string_view locale);
    // A locale setting: the fixed locale it names, or the user's when it is empty.
    static TextCollation forSetting(std::string_view locale);
    // The file manager's order of names: the same, with runs of digits compared by their value
    // ("2" before "10").
    static TextCollation numericForSetting(std::string_view locale);
    ~TextCollation();
    TextCollation(TextCollation&&) noexcept;
    TextCollation& operator=(TextCollation&&) noexcept;

    // Below 0, 0 or above 0, as `a` sorts before, with or after `b`.
    int compare(std::string_view a, std::string_view b) const;
    bool less(std::string_view a, std::string_view b) const { return compare(a, b) < 0; }
    // A byte string whose plain order is the collation's: for sorting many names.
    std::string sortKey(std::string_view text) const;

  private:
    struct Collator;
    explicit TextCollation(std::unique_ptr<Collator> collator);
    std::unique_ptr<Collator> collator_;
};

}  // namespace nuvek
