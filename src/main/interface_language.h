// The program's interface language: chosen with --language on the first start (without it, the desktop's
// locale's), stored as a program preference, and applied to every screen's language component when the
// screen's layout is read.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "host/layout.h"
#include "host/result.h"
#include "platform/desktop/desktop_folders.h"

namespace kivo {

class Preferences;

// The preference key; the app's own components never read it.
inline constexpr const char* kInterfaceLanguageKey = "InterfaceLanguage";

// "id" → 0 (Indonesian texts), "en" → 1 (the English set); anything else is an error naming the choices.
Result<int> ParseLanguageFlag(const std::string& flag);

// The language of the desktop's messages, as the C library picks it: the first of LC_ALL, LC_MESSAGES and
// LANG that is set and not empty; "id..." gives "id", "en..." gives "en", any other (C, POSIX, fr_FR) "".
std::string LocaleLanguage(const EnvironmentLookup& environment = ProcessEnvironment);

// The language the screens show: the stored choice when there is one (a flag given then is ignored, with a
// note on `notes`); otherwise the flag's, else the locale's (LocaleLanguage), which is stored; otherwise
// none, and the layouts' own stands.
std::optional<int> InterfaceLanguage(Preferences& preferences, const std::string& flag,
                                     const std::string& locale, std::ostream& notes);

// Reads layouts from another source and sets the language of every ChooseLanguage component in them, so
// the screen's texts and warning notes come up in that language from its first enabling on.
class LanguageScreenSource : public ScreenSource {
  public:
    LanguageScreenSource(const ScreenSource& layouts, std::optional<int> language)
        : layouts_(layouts), language_(language) {}
    Result<LayoutDocument> Find(const std::string& screen) const override;
    Result<std::vector<std::string>> Names() const override { return layouts_.Names(); }

  private:
    const ScreenSource& layouts_;
    std::optional<int> language_;
};

}  // namespace kivo
