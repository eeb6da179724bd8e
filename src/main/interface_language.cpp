// The interface language preference and its layout override.
#include "main/interface_language.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "host/layout_document.h"
#include "host/services/preferences.h"

namespace kivo {

namespace {

// The position in this table is the language's number, both in the stored preference and in
// SelectedLanguage, so reordering the entries would switch the language of existing installations.
const char* const kFlags[] = {"id", "en"};

// Edits the node in place and then recurses into its children, so components at any depth are
// reached; a node without either array is left as it is.
void SetLanguage(nlohmann::json& node, int language) {
    if (!node.is_object()) return;
    if (auto components = node.find("components"); components != node.end() && components->is_array())
        for (auto& c : *components)
            if (c.is_object() && c.value("type", "") == "ChooseLanguage") c["SelectedLanguage"] = language;
    if (auto children = node.find("children"); children != node.end() && children->is_array())
        for (auto& child : *children) SetLanguage(child, language);
}

}  // namespace

Result<int> ParseLanguageFlag(const std::string& flag) {
    for (int i = 0; i < 2; ++i)
        if (flag == kFlags[i]) return i;
    return Result<int>::Error("--language needs id or en, got '" + flag + "'");
}

std::string LocaleLanguage(const EnvironmentLookup& environment) {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = environment(variable);
        if (!value || !*value) continue;
        const std::string locale = value;
        for (const char* language : kFlags)
            if (locale.compare(0, 2, language) == 0) return language;
        // The first variable that is set decides, even when its language is neither of the two:
        // LC_ALL=fr_FR with LANG=en_US gives "", not en.
        return "";
    }
    return "";
}

std::optional<int> InterfaceLanguage(Preferences& preferences, const std::string& flag,
                                     const std::string& locale, std::ostream& notes) {
    if (preferences.HasKey(kInterfaceLanguageKey)) {
        const float stored = preferences.GetFloat(kInterfaceLanguageKey, 0);
        // Tested before the cast to int, which would cut a stored 0.5 down to 0 and pass it off as
        // id.
        if (stored != 0 && stored != 1) {
            notes << "kivo: the stored interface language " << stored
                  << " is neither id nor en; the screens keep their own\n";
            return std::nullopt;
        }
        const int language = int(stored);
        if (!flag.empty() && flag != kFlags[language])
            notes << "kivo: --language " << flag << " ignored: the language chosen on the first start is "
                  << kFlags[language] << "\n";
        return language;
    }
    const std::string& chosen = flag.empty() ? locale : flag;
    if (chosen.empty()) return std::nullopt;
    auto language = ParseLanguageFlag(chosen);
    if (!language) return std::nullopt;
    // Reached only while no key is stored; from then on the branch above answers, and neither flag
    // nor locale changes the choice.
    preferences.SetFloat(kInterfaceLanguageKey, float(*language));
    return *language;
}

Result<LayoutDocument> LanguageScreenSource::Find(const std::string& screen) const {
    auto doc = layouts_.Find(screen);
    // With no language chosen, or when the lookup failed, the source's result is passed on
    // unchanged.
    if (!doc || !language_) return doc;
    if (auto nodes = doc->json.find("nodes"); nodes != doc->json.end() && nodes->is_array())
        for (auto& node : *nodes) SetLanguage(node, *language_);
    return doc;
}

}  // namespace kivo
