#pragma once
// What a skeleton's slot shows: a picture on a quad (RegionAttachment) or on a free triangle mesh
// (MeshAttachment). Attachments belong to skins; a skeleton holds its own copies, so changing one changes that
// skeleton only.

#include <memory>
#include <string>

namespace quarn::rt {

enum class AttachmentType { Region, Mesh };

class Attachment {
public:
    virtual ~Attachment();

    const std::string& name() const noexcept { return name_; }
    virtual AttachmentType type() const noexcept = 0;
    bool isMesh() const noexcept { return type() == AttachmentType::Mesh; }
    // An independent copy (pictures and materials, which are shared, stay shared).
    virtual std::unique_ptr<Attachment> copy() const = 0;

protected:
    explicit Attachment(std::string name) : name_(std::move(name)) {}
    Attachment(const Attachment&) = default;
    Attachment& operator=(const Attachment&) = default;

private:
    std::string name_;
};

}  // namespace quarn::rt
