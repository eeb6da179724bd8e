// Named content that layouts refer to: materials, sound clips, sprite sheets and the like.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kivo {

class Asset {
  public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    const std::string& name() const { return name_; }
    // The kind named in error messages ("material", "audio clip", ...).
    virtual const char* kind() const = 0;

  private:
    std::string name_;
};

class AudioClip : public Asset {
  public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples)
        : Asset(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {}
    static constexpr const char* kKind = "audio clip";
    const char* kind() const override { return kKind; }
    int sampleRate() const { return sampleRate_; }
    const std::vector<float>& samples() const { return samples_; }
    float length() const { return sampleRate_ > 0 ? float(samples_.size()) / float(sampleRate_) : 0.f; }

  private:
    int sampleRate_;
    std::vector<float> samples_;
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color, Color) = default;
};

class Texture;

class Material : public Asset {
  public:
    Material(std::string name, Color color = {}) : Asset(std::move(name)), color(color) {}
    static constexpr const char* kKind = "material";
    const char* kind() const override { return kKind; }
    Color color;
    // The picture the material shows; none draws the colour alone.
    std::shared_ptr<Texture> mainTexture;
};

// Every asset of the program, by name; a name is unique across kinds.
class Assets {
  public:
    void Add(std::shared_ptr<Asset> asset) { byName_[asset->name()] = std::move(asset); }
    // Adds every asset of `other`, in place of those of the same name.
    void AddAll(const Assets& other) {
        for (const auto& [name, asset] : other.byName_) byName_[name] = asset;
    }
    template <typename T>
    std::shared_ptr<T> Find(const std::string& name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
    }
    bool Has(const std::string& name) const { return byName_.count(name) != 0; }

  private:
    std::map<std::string, std::shared_ptr<Asset>> byName_;
};

}  // namespace kivo
