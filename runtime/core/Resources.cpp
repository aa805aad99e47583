#include "runtime/core/Resources.h"

#include <algorithm>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/core/Log.h"

namespace quarn::rt {

namespace fs = std::filesystem;

Resources::Resources(std::string root) : root_(std::move(root)) {
    registerLoader(TextAsset::staticType(), {".txt", ".json", ".lua", ".xml", ".bytes"},
                   [](const std::string& full) -> std::unique_ptr<Object> {
                       std::ifstream in(full, std::ios::binary);
                       if (!in) return nullptr;
                       std::ostringstream ss;
                       ss << in.rdbuf();
                       return std::make_unique<TextAsset>(ss.str());
                   });
}

Resources::~Resources() = default;

void Resources::setRoot(std::string root) {
    root_ = std::move(root);
    // Keys hold the relative path without the root, so a kept entry would answer for the new
    // folder with the old folder's asset.
    cache_.clear();
}

void Resources::registerLoader(const TypeInfo& type, std::vector<std::string> extensions, Loader loader) {
    for (LoaderEntry& e : loaders_) {
        // One entry per type, matched by the TypeInfo's address. A replacement keeps its position,
        // which matters because findLoader() takes the first match among derived types.
        if (e.type == &type) {
            e.extensions = std::move(extensions);
            e.loader = std::move(loader);
            return;
        }
    }
    loaders_.push_back(LoaderEntry{&type, std::move(extensions), std::move(loader)});
}

const Resources::LoaderEntry* Resources::findLoader(const TypeInfo& type) const {
    // Exact type first, then a loader for a base type (asking for an Object loads whatever the file is).
    for (const LoaderEntry& e : loaders_) {
        if (e.type == &type) return &e;
    }
    for (const LoaderEntry& e : loaders_) {
        if (e.type->isA(type)) return &e;
    }
    return nullptr;
}

bool Resources::isSafeRelativePath(std::string_view path) noexcept {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    // The bound is inclusive so that an empty last segment, as in "a/", still ends the loop
    // normally. Whole segments are compared: "a/../b" is rejected at its second segment, while
    // "a..b" passes.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return path.find(':') == std::string_view::npos;  // no drive letters
}

namespace {
// True when `file`, with every link in it resolved, lies inside `root` (also resolved). The text of a path can
// stay inside the folder while a link in it leads out, so only the resolved path can tell.
bool resolvesInside(const fs::path& root, const fs::path& file) {
    std::error_code ec;
    fs::path realRoot = fs::canonical(root, ec);
    if (ec) return false;
    fs::path realFile = fs::canonical(file, ec);
    if (ec) return false;
    // Comparing component by component keeps a sibling with the same prefix out: for root
    // /data/res, the file /data/res2/x differs at "res2", though its text starts with the root's.
    auto r = realRoot.begin(), f = realFile.begin();
    for (; r != realRoot.end(); ++r, ++f) {
        if (f == realFile.end() || *r != *f) return false;
    }
    return true;
}
}  // namespace

std::optional<std::string> Resources::resolve(std::string_view path, const std::vector<std::string>& extensions) const {
    if (!isSafeRelativePath(path)) return std::nullopt;
    fs::path base = fs::path(root_) / fs::path(std::string(path));
    auto accept = [&](const fs::path& candidate) -> std::optional<std::string> {
        std::error_code ec;
        if (!fs::is_regular_file(candidate, ec)) return std::nullopt;
        if (!resolvesInside(root_, candidate)) {
            Log::warning("resource '" + std::string(path) + "' is refused: " + candidate.string() +
                         " leads outside the resource folder through a link");
            return std::nullopt;
        }
        return candidate.string();
    };
    // The path as given wins over the extensions. These are appended, not substituted:
    // "ui/title.v2" with ".txt" tries "ui/title.v2.txt".
    if (auto found = accept(base)) return found;
    for (const std::string& ext : extensions) {
        fs::path candidate = base;
        candidate += ext;
        if (auto found = accept(candidate)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::readText(std::string_view path) const {
    auto full = resolve(path, {".txt", ".json", ".lua", ".xml", ".bytes"});
    if (!full) return std::nullopt;
    std::ifstream in(*full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Object* Resources::load(std::string_view path, const TypeInfo& type) {
    std::string reason;
    Object* asset = tryLoad(path, type, reason);
    if (!asset) Log::warning("resource '" + std::string(path) + "' (" + type.name + "): " + reason);
    return asset;
}

Object* Resources::tryLoad(std::string_view path, const TypeInfo& type, std::string& reason) {
    // The type is part of the key, so one path asked for as two types gives two separate cached
    // assets.
    std::string key = std::string(type.name) + '\n' + std::string(path);
    if (auto it = cache_.find(key); it != cache_.end()) {
        // A cached object may have given up its id while its memory is still held here; such an
        // entry is dropped and the file loaded afresh.
        if (it->second && it->second->alive()) return it->second.get();
        cache_.erase(it);
    }
    const LoaderEntry* entry = findLoader(type);
    if (!entry) {
        reason = "no loader for resources of type " + std::string(type.name);
        return nullptr;
    }
    // resolve() makes the same check, but its empty result could not tell a refused path from a
    // missing file.
    if (!isSafeRelativePath(path)) {
        reason = "refused: not a relative path inside the resource root";
        return nullptr;
    }
    auto full = resolve(path, entry->extensions);
    if (!full) {
        std::string tried;
        for (const std::string& ext : entry->extensions) tried += (tried.empty() ? "" : ", ") + ext;
        reason = "missing: no such file under the resource folder '" + root_ + "'" +
                 (tried.empty() ? std::string() : " (also tried " + tried + ")");
        return nullptr;
    }
    std::unique_ptr<Object> asset;
    // A loader may fail by throwing or by returning null; both end as a reason and a null result,
    // with nothing cached.
    try {
        asset = entry->loader(*full);
    } catch (const std::exception& e) {
        reason = std::string("unreadable or not in a format it can be read in: ") + e.what();
        return nullptr;
    }
    if (!asset) {
        reason = "unreadable: '" + *full + "' could not be read";
        return nullptr;
    }
    // A name set by the loader is kept; otherwise "ui/title.txt" becomes "title".
    if (asset->name().empty()) asset->setName(fs::path(std::string(path)).stem().string());
    Object* raw = asset.get();
    cache_[key] = std::move(asset);
    return raw;
}

void Resources::registerPlaceholder(const TypeInfo& type, PlaceholderMaker make) {
    for (PlaceholderEntry& e : placeholders_) {
        if (e.type == &type) {
            e.make = std::move(make);
            e.made.reset();
            return;
        }
    }
    placeholders_.push_back(PlaceholderEntry{&type, std::move(make), nullptr});
}

Object* Resources::placeholderFor(std::string_view path, const TypeInfo& type, std::string_view reason) {
    for (PlaceholderEntry& e : placeholders_) {
        // Only the exact type matches here, with no fallback to derived types as in findLoader().
        if (e.type != &type) continue;
        if (!e.made || !e.made->alive()) e.made = e.make();
        std::string key = std::string(type.name) + '\n' + std::string(path);
        if (std::find(placeholderWarned_.begin(), placeholderWarned_.end(), key) == placeholderWarned_.end()) {
            placeholderWarned_.push_back(key);
            Log::warning("the " + std::string(type.name) + " '" + std::string(path) +
                         "' cannot be loaded from the resource folder" +
                         (reason.empty() ? std::string() : " (" + std::string(reason) + ")") +
                         "; it is drawn as a placeholder");
        }
        return e.made.get();
    }
    return nullptr;
}

// Destroying the assets releases their ids, so each Ref to them reads as empty. Placeholders are
// held elsewhere and stay.
void Resources::unloadUnused() { cache_.clear(); }

}  // namespace quarn::rt
