#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/core/Object.h"
#include "runtime/core/Ref.h"

namespace quarn::rt {

// Plain text (or bytes) loaded from a resource file.
class TextAsset final : public Object {
    QUARN_OBJECT(TextAsset, Object)
public:
    TextAsset() = default;
    explicit TextAsset(std::string text) : text_(std::move(text)) {}
    const std::string& text() const noexcept { return text_; }

private:
    std::string text_;
};

// Resources found by path under a resource root (sprites, textures, fonts, audio clips, text, prefab files).
// Paths are relative to the root and may not leave it. Loaders for asset types are registered by the modules
// that own the types; loaded assets are cached by path and type, and a missing or unreadable resource is an
// empty result (with a logged reason), never a crash.
class Resources {
public:
    // Builds an asset from a file's full path; returns null (after logging why) when it cannot.
    using Loader = std::function<std::unique_ptr<Object>(const std::string& fullPath)>;

    explicit Resources(std::string root = "resources");
    ~Resources();

    const std::string& root() const noexcept { return root_; }
    void setRoot(std::string root);

    // `extensions` are tried in order when the requested path has none (".png", ".ogg" ...).
    void registerLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader);

    // The asset, or null after one warning naming the path, the type and why (missing, unreadable, not in a
    // format it can be read in).
    Object* load(std::string_view path, const TypeInfo& type);
    // The same without the warning: `reason` says why when it returns null.
    Object* tryLoad(std::string_view path, const TypeInfo& type, std::string& reason);
    template <class T>
    T* load(std::string_view path) {
        return static_cast<T*>(load(path, T::staticType()));
    }

    // The full file path for a resource path, or nothing when the path is unsafe or no file exists.
    std::optional<std::string> resolve(std::string_view path, const std::vector<std::string>& extensions = {}) const;
    std::optional<std::string> readText(std::string_view path) const;
    // Rejects absolute paths and ".." segments: resource paths come from scripts and scene files.
    static bool isSafeRelativePath(std::string_view path) noexcept;

    // A stand-in for assets of `type` that cannot be loaded where a missing asset must still show (scene files'
    // sprites and textures draw as a visible placeholder instead of failing the scene).
    using PlaceholderMaker = std::function<std::unique_ptr<Object>()>;
    void registerPlaceholder(const TypeInfo& type, PlaceholderMaker make);
    // The placeholder for `path`, made once per type, with one warning naming the file (and `reason`, why it
    // could not be loaded) per path; null when the type has none.
    Object* placeholderFor(std::string_view path, const TypeInfo& type, std::string_view reason = {});

    void unloadUnused();  // drops cached assets nothing refers to (currently: all, since references are weak)
    std::size_t cachedCount() const noexcept { return cache_.size(); }

private:
    struct LoaderEntry {
        const TypeInfo* type;
        std::vector<std::string> extensions;
        Loader loader;
    };
    const LoaderEntry* findLoader(const TypeInfo& type) const;

    struct PlaceholderEntry {
        const TypeInfo* type;
        PlaceholderMaker make;
        std::unique_ptr<Object> made;
    };

    std::string root_;
    std::vector<LoaderEntry> loaders_;
    std::vector<PlaceholderEntry> placeholders_;
    std::vector<std::string> placeholderWarned_;
    std::unordered_map<std::string, std::unique_ptr<Object>> cache_;  // key: type name + '\n' + path
};

}  // namespace quarn::rt
