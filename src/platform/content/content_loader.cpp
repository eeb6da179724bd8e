// The manifest and the three kinds of asset file it lists.
#include "platform/content/content_loader.h"

#include <nlohmann/json.hpp>

#include "platform/content/content_file.h"
#include "platform/content/model_file.h"
#include "platform/content/sound_file.h"
#include "platform/content/sprite_sheet_file.h"

namespace kivo {
namespace {

// Asset names become file names: keep them plain, so a manifest cannot reach outside its folder.
bool PlainName(const std::string& name) {
    // Only a whole name of "." or ".." is refused, so "a..b" passes, while "../a" already fails on
    // its slash.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// The readers report what they find as values; this turns anything a library throws (out of memory, a
// filesystem error) into the same one line for the file, so the program refuses to start instead of aborting.
template <typename T, typename Read>
Result<T> Guarded(const std::string& file, Read read) {
    try {
        return read();
    } catch (const std::exception& e) {
        return Result<T>::Error(file + ": " + e.what());
    } catch (...) {
        // LoadContent catches only std::exception, so anything else a reader throws has to end
        // here.
        return Result<T>::Error(file + ": an unexpected failure while reading it");
    }
}

// A manifest that cannot be used ends the load at once, with nothing added. After that a failure
// only adds its line to `errors` and the loop goes on, so one run reports every bad entry.
Status LoadListed(const std::string& folder, Assets& assets) {
    const std::string manifestFile = folder + "/manifest.json";
    std::vector<std::string> sheets, models, clips;
    {
        auto manifest = ReadContentJson(manifestFile, "a content manifest");
        if (!manifest) {
            const bool missing = manifest.message() == manifestFile + ": missing";
            return Status::Error(manifest.message() +
                                 (missing ? " (the build generates it; see docs/content.md)" : ""));
        }
        try {
            // All three lists must be there, though each may be empty: `at` throws on a missing
            // key and `get` on a value of the wrong type, and both exceptions are caught below.
            sheets = manifest->at("spriteSheets").get<std::vector<std::string>>();
            models = manifest->at("models").get<std::vector<std::string>>();
            clips = manifest->at("clips").get<std::vector<std::string>>();
        } catch (const nlohmann::json::exception& e) {
            return Status::Error(manifestFile + ": not a content manifest (" + e.what() + ")");
        }
    }
    std::string errors;
    auto fail = [&](const std::string& line) { errors += (errors.empty() ? "" : "\n") + line; };
    auto add = [&](std::shared_ptr<Asset> asset, const std::string& file) {
        // Sheets, model parts and clips share one set of names, along with whatever `assets` held
        // before. The first to take a name keeps it, so the order of the three loops decides which
        // one is reported.
        if (assets.Has(asset->name()))
            return fail(file + ": the name '" + asset->name() + "' is taken already");
        assets.Add(std::move(asset));
    };
    for (const std::string& name : sheets) {
        if (!PlainName(name)) {
            fail(manifestFile + ": '" + name + "' is not a plain sheet name");
            continue;
        }
        // The path given to Guarded serves only to word the error; the reader gets the name and
        // the folder and finds the files itself.
        auto sheet = Guarded<std::shared_ptr<SpriteSheet>>(folder + "/sprites/" + name + ".json", [&] {
            return ReadSpriteSheet(name, folder + "/sprites");
        });
        if (sheet)
            add(*sheet, folder + "/sprites/" + name + ".json");
        else
            fail(sheet.message());
    }
    for (const std::string& name : models) {
        if (!PlainName(name)) {
            fail(manifestFile + ": '" + name + "' is not a plain model name");
            continue;
        }
        const std::string file = folder + "/models/" + name + ".glb";
        auto parts =
            Guarded<std::vector<std::shared_ptr<Asset>>>(file, [&] { return ReadModel(name, file); });
        if (!parts) {
            fail(parts.message());
            continue;
        }
        // A model yields one asset for each material and each node with a mesh. They are added one
        // by one, so a clash leaves out just that part and the others stay.
        for (auto& part : *parts) add(part, file);
    }
    for (const std::string& fileName : clips) {
        if (!PlainName(fileName)) {
            fail(manifestFile + ": '" + fileName + "' is not a plain sound file name");
            continue;
        }
        // The name loses only its last extension: "door.open.wav" becomes "door.open", and a name
        // without a dot stays whole, as rfind then gives npos. "door.wav" and "door.ogg" both
        // become "door", so the second is refused as taken.
        const std::string name = fileName.substr(0, fileName.rfind('.'));
        auto clip = Guarded<std::shared_ptr<AudioClip>>(
            folder + "/sounds/" + fileName, [&] { return ReadSound(name, folder + "/sounds/" + fileName); });
        if (clip)
            add(*clip, folder + "/sounds/" + fileName);
        else
            fail(clip.message());
    }
    return errors.empty() ? Status::Ok() : Status::Error(errors);
}

}  // namespace

Status LoadContent(const std::string& folder, Assets& assets) {
    // This catches what is thrown outside Guarded, such as a failed allocation while the manifest
    // is parsed or an error line is built. The error then names only the folder, and assets added
    // before it stay in `assets`.
    try {
        return LoadListed(folder, assets);
    } catch (const std::exception& e) {
        return Status::Error(folder + ": " + e.what());
    }
}

}  // namespace kivo
