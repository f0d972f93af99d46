#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace nuvek {

// Unicode folding for search: the one place (with TextCollation) that reaches ICU. Its ICU
// objects are made once per instance, so make one per scan or per thread and never per name;
// an instance is not shared between threads.
class TextFolding {
  public:
    TextFolding();
    ~TextFolding();
    TextFolding(const TextFolding&) = delete;
    TextFolding& operator=(const TextFolding&) = delete;

    // Case, diacritics and width folded without a locale, then lower-cased; nothing dropped.
    std::string folded(std::string_view text) const;
    // `folded`, keeping only letters and numbers (Chinese included): the catalogue's form.
    std::string normalize(std::string_view text) const;
    // The folded pieces of a text: every character that is neither a letter nor a number
    // separates; empty pieces are dropped.
    std::vector<std::string> words(std::string_view text) const;
    // Chinese written in Latin letters (Mandarin), each syllable apart, so that the initials of
    // the words give one letter per syllable. Empty when the transform gives nothing.
    std::string latinForm(std::string_view text) const;
    // Unicode lower-casing without a locale (a non-ASCII capital included). Needs no ICU object
    // of its own, so callers that compare single names use it without an instance.
    static std::string lowercased(std::string_view text);

  private:
    struct Engines;
    std::unique_ptr<Engines> engines_;
};

}  // namespace nuvek
