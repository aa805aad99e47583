/*
 * Turns the JSON text of a skeleton file into SkeletonData. load reads the file into memory and
 * hands it to parse, which gives it to a reader made for that one call. The reader works through
 * atlas, bones, slots and skins, turning bone and slot names into indices and region names into
 * shared pointers. Errors go to json_.fail with a label for the element at fault. findSlot and
 * findRegion already serve the reader while the data is still being filled.
 */
#include "runtime/anim/SkeletonData.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "runtime/anim/AnimFileError.h"
#include "runtime/anim/AtlasPage.h"
#include "runtime/anim/AtlasRegion.h"
#include "runtime/anim/MeshAttachment.h"
#include "runtime/anim/RegionAttachment.h"
#include "runtime/anim/internal/AnimJson.h"
#include "runtime/core/Resources.h"
#include "runtime/ui/Material.h"
#include "runtime/ui/Texture.h"

namespace quarn::rt {

using detail::AnimJson;
using detail::Json;

// Builds SkeletonData from one file's JSON, checking every element as it goes.
class SkeletonFileReader {
public:
    SkeletonFileReader(const std::string& file, Resources* resources) : json_(file), resources_(resources) {}

    // The order of the steps matters: regions look up pages, slots look up bones, skins look up
    // slots and regions, and the final check needs both slots and skins. The data stays in the
    // reader until the end, so an exception on the way destroys the half-filled object and the
    // caller gets nothing.
    std::unique_ptr<SkeletonData> read(std::string_view text) {
        Json doc = json_.parse(text, SkeletonData::kFormat);
        json_.allowKeys(doc, "document", {"format", "atlas", "bones", "slots", "skins"});
        data_ = std::make_unique<SkeletonData>();
        readAtlas(json_.object(doc, "atlas", "document", false));
        readBones(json_.array(doc, "bones", "document", false));
        readSlots(json_.array(doc, "slots", "document", false));
        readSkins(json_.array(doc, "skins", "document", false));
        checkSetupAttachments();
        return std::move(data_);
    }

private:
    // Makes the label used in error messages: list "bones", index 2 and name "arm" give bones[2]
    // followed by the quoted name. With an empty name the index alone identifies the entry.
    static std::string named(const char* list, std::size_t i, const std::string& name) {
        return std::string(list) + "[" + std::to_string(i) + "]" + (name.empty() ? "" : " " + AnimJson::quoted(name));
    }
    // Runs before the entry has been checked, because its result goes into the label that the
    // checks report. It therefore accepts an entry that is no object, or whose name is absent or
    // no string, and returns an empty name.
    static std::string nameOf(const Json& entry) {
        auto it = entry.is_object() ? entry.find("name") : entry.end();
        return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
    }
    // Returns the same reference it was given, so a caller can check an entry and bind it in one
    // statement.
    const Json& entryObject(const Json& entry, const std::string& element) {
        if (!entry.is_object()) json_.fail(element, std::string("must be an object, not ") + AnimJson::typeName(entry));
        return entry;
    }
    // Names are compared exactly, and only with those in `seen`, which belongs to the caller;
    // uniqueness thus holds within one list. The lookups by name elsewhere in the reader rely on
    // it, since they expect at most one match.
    std::string uniqueName(const Json& entry, const std::string& element, std::vector<std::string>& seen) {
        std::string name = json_.string(entry, "name", element);
        if (name.empty()) json_.fail(element, "\"name\" must not be empty");
        for (const std::string& s : seen) {
            if (s == name) json_.fail(element, "the name " + AnimJson::quoted(name) + " is used twice");
        }
        seen.push_back(name);
        return name;
    }

    TextureWrap wrap(const Json& page, const char* key, const std::string& element) {
        const std::string w = json_.string(page, key, element, std::string("clampToEdge"));
        if (w == "clampToEdge") return TextureWrap::ClampToEdge;
        if (w == "repeat") return TextureWrap::Repeat;
        if (w == "mirroredRepeat") return TextureWrap::MirroredRepeat;
        // fail does not return, so no value has to follow for an unknown word.
        json_.fail(element, AnimJson::quoted(key) + " must be \"clampToEdge\", \"repeat\" or \"mirroredRepeat\"");
    }

    void readAtlas(const Json& atlas) {
        json_.allowKeys(atlas, "atlas", {"pages", "regions"});
        std::vector<std::string> seen;
        const Json& pages = json_.array(atlas, "pages", "atlas", false);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string element = named("atlas.pages", i, nameOf(pages[i]));
            const Json& p = entryObject(pages[i], element);
            json_.allowKeys(p, element, {"name", "width", "height", "uWrap", "vWrap", "texture", "shader"});
            auto page = std::make_shared<AtlasPage>();
            page->name = uniqueName(p, element, seen);
            page->width = json_.integer(p, "width", element, 1);
            page->height = json_.integer(p, "height", element, 1);
            page->uWrap = wrap(p, "uWrap", element);
            page->vWrap = wrap(p, "vWrap", element);
            auto material = std::make_unique<Material>(
                json_.string(p, "shader", element, std::string(SkeletonData::kDefaultShader)));
            material->setName(page->name);
            // The resources are needed only when the key is present, so a file whose pages name no
            // texture can be read with a null resources pointer.
            if (json_.find(p, "texture")) material->setTexture(texture(json_.string(p, "texture", element), element));
            // The page takes ownership of the material here, so its name and texture are set
            // beforehand.
            page->setRendererObject(std::move(material));
            data_->pages_.push_back(std::move(page));
        }
        // Pages and regions are separate name spaces: a region may have the same name as a page.
        seen.clear();
        const Json& regions = json_.array(atlas, "regions", "atlas", false);
        for (std::size_t i = 0; i < regions.size(); ++i) {
            const std::string element = named("atlas.regions", i, nameOf(regions[i]));
            const Json& r = entryObject(regions[i], element);
            json_.allowKeys(r, element, {"name", "page", "x", "y", "width", "height", "rotated", "originalWidth",
                                         "originalHeight", "offsetX", "offsetY"});
            auto region = std::make_shared<AtlasRegion>();
            region->name = uniqueName(r, element, seen);
            const std::string pageName = json_.string(r, "page", element);
            // The pages were read just before, and their names are unique, so this finds one page
            // or none. The region shares ownership of the page it finds.
            for (const auto& page : data_->pages_) {
                if (page->name == pageName) region->page = page;
            }
            if (!region->page) json_.fail(element, "there is no page named " + AnimJson::quoted(pageName));
            region->x = json_.integer(r, "x", element, 0, 0);
            region->y = json_.integer(r, "y", element, 0, 0);
            region->width = json_.integer(r, "width", element, 1);
            region->height = json_.integer(r, "height", element, 1);
            region->rotated = json_.boolean(r, "rotated", element, false);
            // The packed width and height must be read before this point, as they are passed on as
            // limits for the original size.
            region->originalWidth = json_.integer(r, "originalWidth", element, region->width, region->width);
            region->originalHeight = json_.integer(r, "originalHeight", element, region->height, region->height);
            region->offsetX = json_.number(r, "offsetX", element, 0.0f);
            region->offsetY = json_.number(r, "offsetY", element, 0.0f);
            // A rotated region takes up its height across the page and its width down it. A
            // rotated 30 x 50 region at x = 80 reaches 80 + 50 = 130 and fails on a page 128 wide;
            // unrotated it reaches 110 and fits. The sums use long long because two large int
            // values could overflow an int.
            const long long right = static_cast<long long>(region->x) + (region->rotated ? region->height : region->width);
            const long long bottom = static_cast<long long>(region->y) + (region->rotated ? region->width : region->height);
            if (right > region->page->width || bottom > region->page->height)
                json_.fail(element, "the region reaches beyond its page (" + std::to_string(region->page->width) + " x " +
                                        std::to_string(region->page->height) + " pixels)");
            // Comes after page, position, size and the rotated flag are set and found to fit, and
            // before attachment() copies the region's u, v, u2 and v2 into a mesh.
            region->updateTextureRect();
            data_->regions_.push_back(std::move(region));
        }
    }

    // The path is checked before the resources are touched, so a refused path is reported as such
    // even when there are no resources, and it never reaches load. The result is never null,
    // because a failed load ends in fail.
    Texture* texture(const std::string& path, const std::string& element) {
        if (!Resources::isSafeRelativePath(path))
            json_.fail(element, "the texture path " + AnimJson::quoted(path) +
                                    " is refused: give a relative path inside the resource folder, without \"..\"");
        if (!resources_) json_.fail(element, "textures load through the engine's resources, and there are none here");
        Texture* t = resources_->load<Texture>(path);
        if (!t) json_.fail(element, "the texture " + AnimJson::quoted(path) + " could not be loaded");
        return t;
    }

    void readBones(const Json& bones) {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < bones.size(); ++i) {
            const std::string element = named("bones", i, nameOf(bones[i]));
            const Json& b = entryObject(bones[i], element);
            json_.allowKeys(b, element, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"});
            SkeletonData::BoneSetup bone;
            bone.name = uniqueName(b, element, seen);
            if (json_.find(b, "parent")) {
                const std::string parent = json_.string(b, "parent", element);
                // Only bones before this one are searched, which rules out cycles and a bone being
                // its own parent. Skeleton depends on this order twice: it takes the parent's
                // address while building, and it updates the bones in a single pass. With "root"
                // at 0 and "arm" at 1, "arm" gets parent 0; listed the other way round, the file
                // is refused.
                for (std::size_t j = 0; j < i; ++j) {
                    if (data_->bones_[j].name == parent) bone.parent = static_cast<int>(j);
                }
                // The index is still -1 if the search found nothing. A bone without the key skips
                // this block and keeps -1 as a root.
                if (bone.parent < 0)
                    json_.fail(element, "the parent " + AnimJson::quoted(parent) + " is not a bone listed before it");
            }
            bone.x = json_.number(b, "x", element, 0.0f);
            bone.y = json_.number(b, "y", element, 0.0f);
            bone.rotation = json_.number(b, "rotation", element, 0.0f);
            bone.scaleX = json_.number(b, "scaleX", element, 1.0f);
            bone.scaleY = json_.number(b, "scaleY", element, 1.0f);
            data_->bones_.push_back(std::move(bone));
        }
    }

    void readSlots(const Json& slots) {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const std::string element = named("slots", i, nameOf(slots[i]));
            const Json& s = entryObject(slots[i], element);
            json_.allowKeys(s, element, {"name", "bone", "attachment"});
            SkeletonData::SlotSetup slot;
            slot.name = uniqueName(s, element, seen);
            const std::string bone = json_.string(s, "bone", element);
            // The field starts as 0, which is a valid bone index, so it is set to -1 to tell a
            // failed search from a match on the first bone.
            slot.bone = -1;
            for (std::size_t j = 0; j < data_->bones_.size(); ++j) {
                if (data_->bones_[j].name == bone) slot.bone = static_cast<int>(j);
            }
            if (slot.bone < 0) json_.fail(element, "there is no bone named " + AnimJson::quoted(bone));
            // Cannot be checked yet, as the skins have not been read; checkSetupAttachments does
            // it at the end.
            slot.attachment = json_.string(s, "attachment", element, std::string());
            data_->slots_.push_back(std::move(slot));
        }
    }

    // Each skin maps slot names to objects of named attachments. The slot name is turned into its
    // index, and the attachment is stored under that index and its own name, the pair by which
    // Skeleton looks it up. A skin called "default" is not demanded here; Skeleton copes without
    // one.
    void readSkins(const Json& skins) {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < skins.size(); ++i) {
            const std::string element = named("skins", i, nameOf(skins[i]));
            const Json& s = entryObject(skins[i], element);
            json_.allowKeys(s, element, {"name", "attachments"});
            Skin skin(uniqueName(s, element, seen));
            const Json& bySlot = json_.object(s, "attachments", element, false);
            for (const auto& [slotName, attachments] : bySlot.items()) {
                const std::string slotElement = "skin " + AnimJson::quoted(skin.name()) + ", slot " +
                                                AnimJson::quoted(slotName);
                const int slot = data_->findSlot(slotName);
                if (slot < 0) json_.fail(slotElement, "there is no slot of that name");
                if (!attachments.is_object())
                    json_.fail(slotElement, "must be an object of attachment names and attachments");
                for (const auto& [name, a] : attachments.items()) {
                    const std::string aElement = slotElement + ", attachment " + AnimJson::quoted(name);
                    if (name.empty()) json_.fail(aElement, "an attachment needs a name");
                    skin.setAttachment(slot, name, attachment(name, entryObject(a, aElement), aElement));
                }
            }
            // The skin is moved into the list only once it is filled, so `skin` must not be used
            // after this.
            data_->skins_.push_back(std::move(skin));
        }
    }

    std::unique_ptr<Attachment> attachment(const std::string& name, const Json& a, const std::string& element) {
        const std::string type = json_.string(a, "type", element, std::string("region"));
        // The attachment's own name stands in for the region's name, so an entry "hat" with an
        // empty object becomes a region attachment showing the atlas region "hat".
        const std::string regionName = json_.string(a, "region", element, name);
        std::shared_ptr<AtlasRegion> region = data_->findRegion(regionName);
        if (!region) json_.fail(element, "there is no atlas region named " + AnimJson::quoted(regionName));
        if (type == "region") {
            // The allowed keys are checked only here because they depend on the type: "width" is
            // fine for a region and refused for a mesh.
            json_.allowKeys(a, element, {"type", "region", "x", "y", "rotation", "scaleX", "scaleY", "width", "height"});
            auto r = std::make_unique<RegionAttachment>(name);
            r->x = json_.number(a, "x", element, 0.0f);
            r->y = json_.number(a, "y", element, 0.0f);
            r->rotation = json_.number(a, "rotation", element, 0.0f);
            r->scaleX = json_.number(a, "scaleX", element, 1.0f);
            r->scaleY = json_.number(a, "scaleY", element, 1.0f);
            // The quad defaults to the original size, not the packed one, because
            // computeWorldVertices fits the packed part inside the original picture. An original
            // 100 wide gives a width of 100 units even if only 80 were packed.
            r->width = json_.number(a, "width", element, static_cast<float>(region->originalWidth));
            r->height = json_.number(a, "height", element, static_cast<float>(region->originalHeight));
            // Moved last, since the default sizes above still read from the region.
            r->region = std::move(region);
            return r;
        }
        if (type == "mesh") {
            json_.allowKeys(a, element, {"type", "region", "vertices", "uvs", "triangles"});
            std::vector<Vector2> positions = json_.points(a, "vertices", element);
            if (positions.size() < 3) json_.fail(element, "a mesh needs at least 3 vertices");
            std::vector<Vector2> uvs = json_.points(a, "uvs", element);
            if (uvs.size() != positions.size())
                json_.fail(element, "\"uvs\" must give one texture coordinate per vertex (" +
                                        std::to_string(positions.size()) + "), not " + std::to_string(uvs.size()));
            // The triangles are checked against the number of vertices, so this has to happen
            // before positions is moved into the mesh below.
            std::vector<std::uint32_t> triangles =
                json_.triangles(a, "triangles", element, static_cast<int>(positions.size()));
            auto m = std::make_unique<MeshAttachment>(name);
            // The rectangle is copied before the next line moves the region away; after that,
            // `region` is null and must not be read.
            m->setRegionRect(region->u, region->v, region->u2, region->v2);
            m->setRendererObject(std::move(region));
            m->setShape(std::move(positions), std::move(uvs), std::move(triangles));
            return m;
        }
        json_.fail(element, "\"type\" must be \"region\" or \"mesh\", not " + AnimJson::quoted(type));
    }

    // A setup attachment must exist for its slot in some skin, or the slot could never show it.
    void checkSetupAttachments() {
        for (std::size_t i = 0; i < data_->slots_.size(); ++i) {
            const SkeletonData::SlotSetup& slot = data_->slots_[i];
            if (slot.attachment.empty()) continue;
            bool found = false;
            // A match in one skin is enough, and it need not be the default one: an attachment
            // found only in a skin "red" passes, and its slot stays empty until that skin is
            // selected.
            for (const Skin& skin : data_->skins_) found |= skin.getAttachment(static_cast<int>(i), slot.attachment) != nullptr;
            if (!found)
                json_.fail(named("slots", i, slot.name),
                           "the attachment " + AnimJson::quoted(slot.attachment) + " is in no skin for this slot");
        }
    }

    AnimJson json_;
    // Not owned, and may be null; texture() is where that is checked.
    Resources* resources_;
    // The data being filled; read() creates it and moves it out to the caller at the end.
    std::unique_ptr<SkeletonData> data_;
};

SkeletonData::SkeletonData() = default;
SkeletonData::~SkeletonData() = default;

std::unique_ptr<SkeletonData> SkeletonData::load(const std::string& path, Resources* resources) {
    // Binary mode keeps the bytes as they are, without line-ending translation on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AnimFileError(path, "document", std::string("cannot read the file: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    // The path serves as the file name in errors. An empty file arrives here as empty text and is
    // left for the parser to judge.
    return parse(text.str(), path, resources);
}

// fileName only labels errors and no file is opened, so text from memory can be parsed under a
// name of choice.
std::unique_ptr<SkeletonData> SkeletonData::parse(std::string_view text, const std::string& fileName,
                                                  Resources* resources) {
    return SkeletonFileReader(fileName, resources).read(text);
}

// Returns the position in draw order, which is also the slot's key in the skins, or -1 if no slot
// has that name.
int SkeletonData::findSlot(std::string_view name) const noexcept {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// The pointer refers to an element of this object's own list, so it is valid only as long as the
// data lives.
const Skin* SkeletonData::findSkin(std::string_view name) const noexcept {
    for (const Skin& s : skins_) {
        if (s.name() == name) return &s;
    }
    return nullptr;
}

// Returns a shared pointer, so an attachment that keeps it holds the region alive after the data
// is gone. The result is null for an unknown name, which attachment() reports as an error.
std::shared_ptr<AtlasRegion> SkeletonData::findRegion(std::string_view name) const noexcept {
    for (const auto& r : regions_) {
        if (r->name == name) return r;
    }
    return nullptr;
}

}  // namespace quarn::rt
