#pragma once

#include <locale.h>

namespace nuvek {

// A UTF-8 character set for the calling thread only, while the object lives. libarchive turns
// entry names into the thread locale's character set; in the "C" locale every Chinese name would
// come out as question marks, whatever the process chose elsewhere.
class Utf8ThreadLocale {
  public:
    Utf8ThreadLocale() : utf8_(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{})) {
        if (utf8_) previous_ = ::uselocale(utf8_);
    }
    ~Utf8ThreadLocale() {
        if (!utf8_) return;
        ::uselocale(previous_);
        ::freelocale(utf8_);
    }
    Utf8ThreadLocale(const Utf8ThreadLocale&) = delete;
    Utf8ThreadLocale& operator=(const Utf8ThreadLocale&) = delete;

  private:
    locale_t utf8_;
    locale_t previous_ = LC_GLOBAL_LOCALE;
};

}  // namespace nuvek
