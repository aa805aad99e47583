#pragma once
// The shared description of a skeletal character, loaded from a skeleton file (format: docs/skeleton-files.md):
// its bones in setup pose, its slots in draw order, its skins of region and mesh attachments, and the atlas the
// attachments cut their pictures from (pages with their materials, and regions). Skeletons made from it
// (Skeleton) copy what they need, so the data may be unloaded while they live on.
//
// Loading checks the whole file; a file that cannot be used throws AnimFileError naming the file, the element and
// the reason, and nothing is made.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/anim/Skin.h"
#include "runtime/core/Object.h"

namespace quarn::rt {

class AtlasPage;
class AtlasRegion;
class Resources;

class SkeletonData final : public Object {
    QUARN_OBJECT(SkeletonData, Object)
public:
    static constexpr const char* kFormat = "quarn-skeleton";
    static constexpr const char* kDefaultSkin = "default";
    static constexpr const char* kDefaultShader = "Sprites/Default";

    struct BoneSetup {
        std::string name;
        int parent = -1;  // index of an earlier bone, or -1 for a root
        float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 1.0f, scaleY = 1.0f;
    };
    struct SlotSetup {
        std::string name;
        int bone = 0;
        std::string attachment;  // shown in setup pose; empty for none
    };

    SkeletonData();
    ~SkeletonData() override;
    SkeletonData(const SkeletonData&) = delete;

    // Reads a skeleton file. Page textures are resource paths, loaded through `resources`; without resources a
    // page that names a texture fails.
    static std::unique_ptr<SkeletonData> load(const std::string& path, Resources* resources);
    static std::unique_ptr<SkeletonData> parse(std::string_view text, const std::string& fileName,
                                               Resources* resources);

    const std::vector<BoneSetup>& bones() const noexcept { return bones_; }
    const std::vector<SlotSetup>& slots() const noexcept { return slots_; }
    const std::vector<Skin>& skins() const noexcept { return skins_; }
    const std::vector<std::shared_ptr<AtlasPage>>& pages() const noexcept { return pages_; }
    const std::vector<std::shared_ptr<AtlasRegion>>& regions() const noexcept { return regions_; }

    int findSlot(std::string_view name) const noexcept;
    const Skin* findSkin(std::string_view name) const noexcept;
    std::shared_ptr<AtlasRegion> findRegion(std::string_view name) const noexcept;

private:
    friend class SkeletonFileReader;

    std::vector<BoneSetup> bones_;
    std::vector<SlotSetup> slots_;
    std::vector<Skin> skins_;
    std::vector<std::shared_ptr<AtlasPage>> pages_;
    std::vector<std::shared_ptr<AtlasRegion>> regions_;
};

}  // namespace quarn::rt
