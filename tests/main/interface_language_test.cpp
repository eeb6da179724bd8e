// The interface language: taken from --language on the first start only, and written into every screen's
// language component when its layout is read.
#include "main/interface_language.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "host/layout_document.h"
#include "support/fakes.h"

namespace kivo::testing {
namespace {

TEST(InterfaceLanguage, TheFirstStartsFlagOrLocaleIsStoredAndLaterFlagsAreIgnoredWithANote) {
    struct Case {
        // Empty means nothing is stored yet, which is what makes a row a first start.
        std::optional<float> stored;
        const char* flag;
        const char* locale;
        // Empty means no choice was made, so the screens keep the language in their layouts.
        std::optional<int> language;
        float storedAfter;
        const char* note;
    };
    // On a first start the flag beats the locale: "id" with locale "en" stores 0. Once 1 is
    // stored, a differing flag only earns a note and a differing locale is passed over silently. A
    // stored 2 gives no language, yet it stays stored and the flag "en" does not replace it.
    const Case cases[] = {
        {std::nullopt, "", "", std::nullopt, -1, ""},
        {std::nullopt, "en", "", 1, 1, ""},
        {std::nullopt, "id", "en", 0, 0, ""},
        {std::nullopt, "", "en", 1, 1, ""},
        {std::nullopt, "", "id", 0, 0, ""},
        {1, "", "", 1, 1, ""},
        {1, "", "id", 1, 1, ""},
        {1, "id", "", 1, 1, "kivo: --language id ignored: the language chosen on the first start is en\n"},
        {2, "en", "", std::nullopt, 2,
         "kivo: the stored interface language 2 is neither id nor en; the screens keep their own\n"},
    };
    for (const Case& c : cases) {
        // Fresh for each row, so a language stored by one row cannot turn the next into a later
        // start.
        FakePreferences preferences;
        if (c.stored) preferences.SetFloat(kInterfaceLanguageKey, *c.stored);
        std::ostringstream notes;
        EXPECT_EQ(InterfaceLanguage(preferences, c.flag, c.locale, notes), c.language) << c.flag << c.locale;
        // The fallback -1 is no language's number, so reading it back in the first row proves that
        // nothing was written.
        EXPECT_EQ(preferences.GetFloat(kInterfaceLanguageKey, -1), c.storedAfter) << c.flag;
        EXPECT_EQ(notes.str(), c.note);
    }
    EXPECT_EQ(ParseLanguageFlag("ms").message(), "--language needs id or en, got 'ms'");
}

// A desktop set to English (LANG=en_US.UTF-8) starts in English; LC_ALL and LC_MESSAGES come first.
TEST(InterfaceLanguage, TheLocaleIsLcAllThenLcMessagesThenLang) {
    struct Case {
        std::map<std::string, std::string> environment;
        const char* language;
    };
    // The first variable that is set and not empty decides alone: LC_ALL=C.UTF-8 gives no language
    // although LC_MESSAGES says en_US, while an empty LC_ALL lets LANG through.
    const Case cases[] = {
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "id_ID.UTF-8"}}, "id"},
        {{{"LANG", "en_GB"}, {"LC_MESSAGES", "id_ID"}}, "id"},
        {{{"LANG", "id_ID"}, {"LC_MESSAGES", "en_US"}, {"LC_ALL", "C.UTF-8"}}, ""},
        {{{"LANG", "en_US"}, {"LC_ALL", ""}}, "en"},
        {{{"LANG", "fr_FR.UTF-8"}}, ""},
        {{{"LANG", "C"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        // Like getenv, gives null for an unset variable, which keeps it distinct from one set to
        // "". The pointer stays valid because the row owns the string.
        const auto lookUp = [&](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        std::string shown;
        for (const auto& [k, v] : c.environment) shown += k + "=" + v + " ";
        EXPECT_EQ(LocaleLanguage(lookUp), c.language) << shown;
    }
}

TEST(InterfaceLanguage, EveryLanguageComponentOfALayoutTakesTheChoiceAndNothingElseChanges) {
    MemoryScreenSource layouts;
    // Canvas has a 0 to overwrite, while the nested Inner lacks the field and must gain it.
    const std::string text = R"({"nodes": [
        {"name": "Canvas", "components": [{"type": "ChooseLanguage", "SelectedLanguage": 0}, {"type": "Label"}],
         "children": [{"name": "Inner", "components": [{"type": "ChooseLanguage"}]}]},
        {"name": "Other"}]})";
    layouts.Add("S", text);
    auto english = LanguageScreenSource(layouts, 1).Find("S");
    ASSERT_TRUE(english.ok()) << english.message();
    const auto& canvas = english->json["nodes"][0];
    EXPECT_EQ(canvas["components"][0]["SelectedLanguage"], 1);
    EXPECT_FALSE(canvas["components"][1].contains("SelectedLanguage"));
    EXPECT_EQ(canvas["children"][0]["components"][0]["SelectedLanguage"], 1);
    // Without a choice the layout passes through unchanged, Canvas's 0 included.
    EXPECT_EQ(LanguageScreenSource(layouts, std::nullopt).Find("S")->json, layouts.Find("S")->json);
    EXPECT_FALSE(LanguageScreenSource(layouts, 1).Find("Missing").ok());
}

}  // namespace
}  // namespace kivo::testing
