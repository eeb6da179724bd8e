// Reads and checks content/stickers.json.
#include "stickers.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

namespace kivo::content {

// Parses the JSON plan and returns it only if it agrees with the cast; the first problem met comes
// back as an error that names the file. A missing key or a wrong type throws inside nlohmann and
// is turned into such an error. The set of known stickers is built first, from the shared names
// and each token joined to each pose, because the list checks after it look names up there.
Result<StickerPlan> LoadStickerPlan(const std::filesystem::path& file, const Cast& cast) {
    std::ifstream in(file);
    if (!in) return Result<StickerPlan>::Error(file.string() + ": cannot be opened");
    StickerPlan plan;
    try {
        nlohmann::json root = nlohmann::json::parse(in);
        plan.characterStickers = root.at("characterStickers").get<std::vector<std::string>>();
        plan.sharedStickers = root.at("sharedStickers").get<std::vector<std::string>>();
        plan.defaultList = root.at("defaultList").get<std::vector<std::string>>();
        plan.markers = root.at("markers").get<std::map<std::string, std::vector<std::string>>>();
    } catch (const nlohmann::json::exception& e) {
        return Result<StickerPlan>::Error(file.string() + ": " + e.what());
    }
    std::set<std::string> stickers(plan.sharedStickers.begin(), plan.sharedStickers.end());
    std::set<std::string> tokens;
    for (const Character& c : cast.characters) {
        tokens.insert(c.token);
        for (const std::string& pose : plan.characterStickers) stickers.insert(c.token + "_" + pose);
    }
    // With an empty first, entry 0 may be any character's token; otherwise it must equal first.
    // Tokens are kept in a set of their own, so the loop starts at 1: token 'ana' with pose 'wave'
    // allows 'ana_wave' there.
    auto check = [&](const std::string& owner, const std::vector<std::string>& list,
                     const std::string& first) -> Status {
        if (list.empty() || (first.empty() ? !tokens.count(list[0]) : list[0] != first))
            return Status::Error(file.string() + ": " + owner + ": entry 0 must be the character's token");
        for (size_t i = 1; i < list.size(); ++i)
            if (!stickers.count(list[i]))
                return Status::Error(file.string() + ": " + owner + ": '" + list[i] + "' is no sticker");
        return Status::Ok();
    };
    Status ok = check("defaultList", plan.defaultList, "");
    if (!ok) return ok;
    for (const Marker& m : cast.Markers()) {
        auto it = plan.markers.find(m.name);
        if (it == plan.markers.end())
            return Result<StickerPlan>::Error(file.string() + ": marker " + m.name + " has no sticker list");
        ok = check(m.name, it->second, m.character->token);
        if (!ok) return ok;
    }
    // The loop above found a list for each cast marker, so a higher count here means lists under
    // names the cast lacks.
    if (plan.markers.size() != cast.Markers().size())
        return Result<StickerPlan>::Error(file.string() + ": lists for markers the cast does not have");
    return plan;
}

}  // namespace kivo::content
